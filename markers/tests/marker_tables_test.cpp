// The accessors and the "Markers Set Up" dialog: Apply, the "Ref" boxes, On/Off and
// the dialog's filling from the tables.

#include <gtest/gtest.h>

#include "marker_fixture.h"
#include "markers/marker_tables.h"

namespace vorn::test {
namespace {

// The two accessors number slots differently. GetMarkerPoint(s, -1, 2) reads MarkerTable[0][2], so
// its slot counts from 0, while GetMarkerState(s, 2, 8) reads MarkerTable[1][7], so channel and
// slot count from 1. The point accessor pulls a stray channel to the nearest end of the table (9
// reads the fourth channel), whereas the state accessor answers 0 for channel 0 or slot 9.
TEST(MarkerAccessors, ChannelAndSlotOutsideTheTablesReadSafely) {
  VnaState s;
  s.markers.MarkerTable[0][2].Point = 17;
  s.markers.MarkerTable[3][2].Point = 40;
  s.markers.MarkerTable[1][7].State = 4;
  EXPECT_EQ(GetMarkerPoint(s, -1, 2), 17);  // a negative channel reads display channel 1
  EXPECT_EQ(GetMarkerPoint(s, 9, 2), 40);
  EXPECT_EQ(GetMarkerPoint(s, 0, 8), 0);
  EXPECT_EQ(GetMarkerState(s, 2, 8), 4);
  EXPECT_EQ(GetMarkerState(s, 0, 1), 0);
  EXPECT_EQ(GetMarkerState(s, 2, 9), 0);
}

// One row of the Apply test. The sweep is in Hz but the typed text is in MHz, so with start and
// step at 1e6 the text "42" means point 42. In the cap row "9500" would be offset 9499, inside the
// 10001 points, yet point 9001 is expected: the offset stops at 9000.
struct ApplyCase {
  const char* name;
  int points;
  double start, step;  // Hz
  const char* typed;   // MHz
  int expectPoint;
};

// Default-free plans so the arithmetic of each row can be read off.
const ApplyCase kApply[] = {
    {"below start", 101, 1e6, 1e6, "0.2", 1},
    {"far below start", 101, 1e6, 1e6, "-1e300", 1},
    {"above stop", 101, 1e6, 1e6, "500", 101},
    {"far above stop", 101, 1e6, 1e6, "1e300", 101},
    {"9000 cap", 10001, 1e6, 1e6, "9500", 9001},
    {"below the cap", 10001, 1e6, 1e6, "8000", 8000},
    {"half step rounds up", 101, 1e6, 1e6, "10.5", 11},
    {"just below half", 101, 1e6, 1e6, "10.4999", 10},
    {"exact point", 101, 1e6, 1e6, "42", 42},
    {"no number", 101, 1e6, 1e6, "abc", 1},
    {"CW step 0", 101, 1e6, 0.0, "50", 1},
    {"comma is no decimal point", 101, 1e6, 1e6, "10,9", 10},
};

class MarkerApply : public ::testing::TestWithParam<ApplyCase> {};

// The nearest point wins and a tie goes up: "10.5" is offset 9.5, which becomes 10 and so point
// 11, while "10.4999" stays at offset 9 and point 10. Text without a number ends on point 1, like
// a value below the start.
TEST_P(MarkerApply, TakesTheTypedStimulusToAPointInsideTheSweep) {
  const ApplyCase& c = GetParam();
  MarkerRig rig;
  rig.s.plan.NumPoints = c.points;
  rig.s.plan.StartFreq = c.start;
  rig.s.plan.StepFreq = c.step;
  auto& d = rig.tools.markersSet;
  d.Form_Load();
  // Options are selected by marker number from 1, so option 2 is checked below as MarkerSetup[1].
  d.SelectActiveOption(2);
  d.SelectDisplayOn(true);
  d.Text1.Caption = c.typed;
  d.Command2_Click();
  const auto& e = rig.s.markers.MarkerSetup[1];
  EXPECT_TRUE(e.Active);
  EXPECT_EQ(e.Point, c.expectPoint);
  // The box shows the point actually taken.
  EXPECT_EQ(d.Text1.Caption, PointStimulusText(rig.s, c.expectPoint, false));
  // Comparing the whole vector proves that one Apply asks for exactly one redraw, with the
  // argument false.
  EXPECT_EQ(rig.graph.redraws, std::vector<bool>{false});
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "9000 cap"
// becomes "9000_cap".
INSTANTIATE_TEST_SUITE_P(Cases, MarkerApply, ::testing::ValuesIn(kApply),
                         [](const auto& i) {
                           std::string n = i.param.name;
                           // The cast in the loop matters because isalnum is undefined for a
                           // negative char.
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(MarkerSetDialog, FormLoadWithoutActiveEntryShowsTheFirstPointAndApplyMakesMarkerOneActive) {
  MarkerRig rig;  // default plan: 300 kHz, 101 points
  auto& d = rig.tools.markersSet;
  d.Form_Load();
  EXPECT_TRUE(d.ActiveOption[0].Value);
  EXPECT_EQ(d.Text1.Caption, "0.3000");  // the sweep's start, not one step below it
  EXPECT_TRUE(d.Option2.Value);            // markers off
  d.SelectDisplayOn(true);
  // The text is applied just as Form_Load wrote it, so the start frequency has to survive the trip
  // through text and come back as point 1.
  d.Command2_Click();
  EXPECT_TRUE(rig.s.markers.MarkerSetup[0].Active);
  EXPECT_EQ(rig.s.markers.MarkerSetup[0].Point, 1);
  EXPECT_TRUE(rig.s.markers.MarkerSetup[0].Shown);  // the active marker's box gets ticked
}

// SetRefCheck takes the marker number from 1, while RefCheck is indexed from 0: SetRefCheck(5,
// true) ticks RefCheck[4] and takes the tick off RefCheck[1].
TEST(MarkerSetDialog, RefBoxesExcludeEachOtherAndTheActiveMarkersIsDisabledAndUnticked) {
  MarkerRig rig;
  auto& d = rig.tools.markersSet;
  d.Form_Load();
  d.SelectActiveOption(3);
  EXPECT_FALSE(d.RefCheck[2].Enabled);
  for (int k : {0, 1, 3, 4, 5, 6, 7}) EXPECT_TRUE(d.RefCheck[k].Enabled) << k;
  d.SetRefCheck(2, true);
  d.SetRefCheck(5, true);
  int ticked = 0;
  for (auto& r : d.RefCheck) ticked += r.Value;
  EXPECT_EQ(ticked, 1);
  EXPECT_TRUE(d.RefCheck[4].Value);
  d.SetRefCheck(5, false);  // unticking does nothing further
  d.SetRefCheck(3, true);   // forced on the active marker's box: Apply unticks it
  d.SelectDisplayOn(true);
  d.Command2_Click();
  // Box 5 was unticked by hand and box 3 belongs to the active marker, so no entry may be left as
  // reference after Apply.
  for (const auto& e : rig.s.markers.MarkerSetup) EXPECT_FALSE(e.Reference);
}

// Form_Load must not repair what it finds. The rule of one reference is enforced by clicks, so two
// references that came from a file both stay ticked until the user changes them.
TEST(MarkerSetDialog, FileLoadedCombinationsAreShownAsTheyAre) {
  MarkerRig rig;
  auto& m = rig.s.markers;
  m.MarkersOn = true;
  m.MarkerSetup[1].Reference = m.MarkerSetup[4].Reference = true;  // two references
  m.MarkerSetup[2].Active = m.MarkerSetup[6].Active = true;         // two active
  m.MarkerSetup[5].Shown = true;
  m.MarkerTable[0][6].Point = 33;
  auto& d = rig.tools.markersSet;
  d.Form_Load();
  EXPECT_TRUE(d.RefCheck[1].Value);
  EXPECT_TRUE(d.RefCheck[4].Value);
  EXPECT_TRUE(d.ActiveOption[6].Value);  // the last active entry selects
  EXPECT_TRUE(d.ShowCheck[5].Value);
  EXPECT_TRUE(d.Option1.Value);
  EXPECT_EQ(d.Text1.Caption, PointStimulusText(rig.s, 33, false));
  // Filling the dialog also writes to the state: the set-up entry of the selected marker takes its
  // point from channel 1's table.
  EXPECT_EQ(m.MarkerSetup[6].Point, 33);
}

// The ticks live in the dialog and Shown lives in the state. Off clears only the second, which is
// why the next On can bring markers 2 and 4 back.
TEST(MarkerSetDialog, OffClearsShownButKeepsTheTicksForTheNextOn) {
  MarkerRig rig;
  auto& d = rig.tools.markersSet;
  d.Form_Load();
  d.SelectDisplayOn(true);
  d.SetShowCheck(2, true);
  d.SetShowCheck(4, true);
  d.Text1.Caption = "100";
  d.Command2_Click();
  auto& m = rig.s.markers;
  EXPECT_TRUE(m.MarkersOn);
  // Marker 1 was never ticked by hand; it is shown because it is the active marker.
  EXPECT_TRUE(m.MarkerSetup[1].Shown && m.MarkerSetup[3].Shown && m.MarkerSetup[0].Shown);
  d.SelectDisplayOn(false);
  d.Command2_Click();
  EXPECT_FALSE(m.MarkersOn);
  for (const auto& e : m.MarkerSetup) EXPECT_FALSE(e.Shown);
  EXPECT_TRUE(d.ShowCheck[1].Value && d.ShowCheck[3].Value);
  d.SelectDisplayOn(true);
  d.Command2_Click();
  EXPECT_TRUE(m.MarkerSetup[1].Shown && m.MarkerSetup[3].Shown && m.MarkerSetup[0].Shown);
  EXPECT_FALSE(m.MarkerSetup[2].Shown);
}

// Marker 5 is not the active one, so its point cannot come from the typed text. The different
// value on channel 3 shows which channel's table is taken.
TEST(MarkerSetDialog, ApplySyncsTheSetUpPointsFromChannelOne) {
  MarkerRig rig;
  auto& m = rig.s.markers;
  m.MarkerTable[0][4].Point = 12;  // channel 1's record of marker 5
  m.MarkerTable[2][4].Point = 70;  // channel 3 does not count
  auto& d = rig.tools.markersSet;
  d.Form_Load();
  d.Command2_Click();
  EXPECT_EQ(m.MarkerSetup[4].Point, 12);
}

TEST(MarkerSetDialog, TimeDomainChannelShowsAndTakesNanoseconds) {
  MarkerRig rig;
  rig.s.display.DisplayChannels[0].GraphType = "TD";
  rig.s.td.TDStartNs = -5.0;
  rig.s.td.TDStepNs = 0.5;
  auto& d = rig.tools.markersSet;
  d.Form_Load();
  EXPECT_FALSE(d.Option13.Enabled);
  EXPECT_TRUE(d.Option14.Value && d.Option14.Enabled);
  d.SelectDisplayOn(true);
  d.Text1.Caption = "2.3";  // (2.3 + 5) / 0.5 = 14.6 -> point 16
  d.Command2_Click();
  EXPECT_EQ(rig.s.markers.MarkerSetup[0].Point, 16);
  // The box is rewritten from the point taken: point 16 lies at -5 + 15 x 0.5 = 2.5 ns, shown with
  // three decimals instead of the typed 2.3.
  EXPECT_EQ(d.Text1.Caption, "2.500");
}

// The boxes form two pairs, 9 with 10 and 11 with 12. Ticking one unticks its partner and leaves
// the other pair alone, so 10 and 11 can be ticked together.
TEST(MarkerSetDialog, BandBoxesPairUpAndCloseHidesAndGivesTheButtonBack) {
  MarkerRig rig;
  auto& d = rig.tools.markersSet;
  d.SetBandCheck(d.Check9, true);
  d.SetBandCheck(d.Check10, true);
  EXPECT_FALSE(d.Check9.Value);
  d.SetBandCheck(d.Check11, true);
  EXPECT_TRUE(d.Check10.Value && d.Check11.Value);
  d.SetBandCheck(d.Check12, true);
  EXPECT_FALSE(d.Check11.Value);
  d.Show();
  EXPECT_TRUE(d.Form.Visible);
  d.Command1_Click();
  EXPECT_FALSE(d.Form.Visible);
  // The order counts as well: the toolbar button goes on with Show and off with Close, once each.
  EXPECT_EQ(rig.calls, (std::vector<std::string>{"button on", "button off"}));
}

}  // namespace
}  // namespace vorn::test
