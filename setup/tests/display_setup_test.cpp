// "Display Set Up": the Apply refusals, a passing Apply, Autoscale and the restore.

#include <gtest/gtest.h>

#include "base/text_number.h"
#include "platform/services.h"
#include "setup/display_setup.h"

namespace vorn {
namespace {

// The members are built in declaration order: the services come from ts, and the controller takes
// the state and the services, so both must precede it. The links write their calls to a list,
// which lets tests check the order and also that nothing was called.
struct DisplayRig {
  VnaState s;
  TestServices ts;
  Services svc = ts.Get();
  DisplaySetupController d{s, svc};
  std::vector<std::string> calls;
  DisplayRig() {
    d.links.RedrawGraph = [this] { calls.push_back("redraw"); };
    d.links.UpdateActiveChannelLabels = [this] { calls.push_back("labels"); };
    d.links.ShowRefPlane = [this](int u, const std::string& t) { calls.push_back("ref plane " + std::to_string(u) + " " + t); };
    d.Form_Load();
  }
  // The units come last because selecting a different graph type puts that graph's default units
  // in the list. The names are list texts, which can differ from the stored type: "Smith (S11,
  // S22)" is stored as "Smith". ASSERT_TRUE leaves only this helper on failure; the calling test
  // goes on.
  void Pick(const std::string& graph, const std::string& par, const std::string& units) {
    for (std::size_t i = 0; i < d.ListGraphType.Items.size(); ++i)
      if (d.ListGraphType.Items[i] == graph) d.SelectGraphType(static_cast<int>(i));
    for (std::size_t i = 0; i < d.ListParameters.Items.size(); ++i)
      if (d.ListParameters.Items[i] == par) d.SelectParameter(static_cast<int>(i));
    ASSERT_TRUE(d.ListUnits.Select(units));
  }
};

// Thirteen rows cover the seven distinct messages. Each row expects exactly one message, so a row
// should break only the rule it is meant to show. For example, the duplicate TD row uses 1024
// points, because an odd count would also fall under the sweep point rule.
TEST(DisplayApply, TheSevenRefusalsRestoreTheStoredChannel) {
  struct {
    const char *graph, *par, *units, *sens;
    // layout and active are 0-based list indices, while editCh counts from 1. Layout 3 is
    // "three-four", so active 0, which is channel 1, is not on screen and is refused.
    int layout, active, editCh, points;
    const char* otherTD;  // GraphType of channel 3
    const char* message;
  } cases[] = {
      {"Smith (S11, S22)", "S21", "U", "1", 0, 0, 1, 101, "LogMag", "Smith only available with Reflection Parameter"},
      {"SWR", "S12", "U", "1", 0, 0, 1, 101, "LogMag", "SWR only available with Reflection Parameter"},
      {"TD", "S11", "U", "1", 0, 0, 2, 1024, "TD", "TD only allowed on one channel"},
      {"TD", "S11", "U", "1", 0, 0, 2, 401, "LogMag", "Warning: TD Only with calibration using even number of Sweep points"},
      {"LogMag", "S11", "dB", "abc", 0, 0, 1, 101, "LogMag", "Invalid Y-axis Scale"},
      {"LogMag", "S11", "dB", "-2", 0, 0, 1, 101, "LogMag", "Invalid Y-axis Scale"},
      {"LogMag", "S11", "mU", "1", 0, 0, 1, 101, "LogMag", "Invalid Units Selection"},
      {"Phase", "S21", "dB", "1", 0, 0, 1, 101, "LogMag", "Invalid Units Selection"},
      {"Group Delay", "S21", "U", "1", 0, 0, 1, 101, "LogMag", "Invalid Units Selection"},
      {"LinMag", "S21", "dB", "1", 0, 0, 1, 101, "LogMag", "Invalid Units Selection"},
      {"LogMag", "S11", "dB", "1", 3, 0, 1, 101, "LogMag", "Active channel must be Displayed"},
      {"LogMag", "S11", "dB", "1", 1, 1, 1, 101, "LogMag", "Active channel must be Displayed"},
      {"LogMag", "S11", "dB", "1", 2, 2, 1, 101, "LogMag", "Active channel must be Displayed"},
  };
  for (auto c : cases) {
    DisplayRig rig;
    rig.s.plan.NumPoints = c.points;
    rig.s.display.DisplayChannels[2].GraphType = c.otherTD;
    // -7 marks the stored setting. The test types 33 over it, so seeing "-7" again proves that the
    // input was reloaded from the state and not just left alone.
    rig.s.display.DisplayChannels[c.editCh - 1].RefValue = -7;
    rig.d.SelectChannel(c.editCh);
    rig.Pick(c.graph, c.par, c.units);
    rig.d.SensInput.Caption = c.sens;
    rig.d.REFinput.Caption = "33";
    rig.d.SelectLayout(c.layout);
    rig.d.ActChSel.ListIndex = c.active;
    // A copy, not a reference: a reference would follow any change made by Apply, and the
    // comparison below would always pass.
    const DisplayChannel before = rig.s.display.DisplayChannels[c.editCh - 1];
    rig.d.ApplyDisplay_Click();
    EXPECT_EQ(rig.ts.prompter.MessageTexts(), std::vector<std::string>{c.message}) << c.graph << " " << c.units;
    const DisplayChannel& after = rig.s.display.DisplayChannels[c.editCh - 1];
    EXPECT_EQ(after.GraphType, before.GraphType);
    EXPECT_EQ(after.Units, before.Units);
    EXPECT_EQ(rig.d.REFinput.Caption, "-7");  // the stored setting shown again
    EXPECT_TRUE(rig.calls.empty());
  }
}

// A reference or sensitivity with more than 15 whole digits is no scale a pane can print
// ("1e309" reads as the largest double, whose 309 digits would cover the graph): refused
// as any invalid scale, the stored channel kept.
TEST(DisplayApply, ScalesNoPaneCanPrintAreRefused) {
  // The rows sit on both sides of each limit: 999999999999999 has 15 digits and passes, 1e15 has
  // 16 and is refused. At the small end, LogMag takes 0.001 but not 0.0009, and the polar graph
  // takes 0.01 but not 0.005.
  struct {
    const char *graph, *units, *sens, *ref;
    bool refused;
  } cases[] = {
      {"LogMag", "dB", "1e309", "0", true},
      {"LogMag", "dB", "1", "1e309", true},
      {"LogMag", "dB", "1", "-1e309", true},
      {"LogMag", "dB", "1e15", "0", true},
      {"LogMag", "dB", "1", "-1e15", true},
      {"Smith (S11, S22)", "U", "1e309", "0", true},  // Smith needs no sensitivity, but stores it
      {"LogMag", "dB", "999999999999999", "-999999999999999", false},
      {"Group Delay", "ps", "5e14", "1e14", false},
      // A sensitivity below the last place its header text shows would read "0.00".
      {"LogMag", "dB", "1e-300", "0", true},
      {"LogMag", "dB", "1e-320", "0", true},
      {"LogMag", "dB", "0.0009", "0", true},
      {"LogMag", "dB", "0.001", "0", false},
      {"Polar linear", "U", "0.005", "0", true},  // the polar title shows two places
      {"Polar linear", "U", "0.01", "0", false},
      {"Smith (S11, S22)", "U", "1e-300", "0", false},  // Smith shows no sensitivity
  };
  for (auto c : cases) {
    SCOPED_TRACE(std::string(c.sens) + " " + c.ref);
    DisplayRig rig;
    // Values that no row enters, so a refused Apply that still wrote one of the two fields would
    // be noticed.
    rig.s.display.DisplayChannels[0].RefValue = -7;
    rig.s.display.DisplayChannels[0].ScalePerDiv = 10;
    rig.d.SelectChannel(1);
    rig.Pick(c.graph, "S11", c.units);
    rig.d.SensInput.Caption = c.sens;
    rig.d.REFinput.Caption = c.ref;
    rig.d.ApplyDisplay_Click();
    const DisplayChannel& after = rig.s.display.DisplayChannels[0];
    if (c.refused) {
      EXPECT_EQ(rig.ts.prompter.MessageTexts(), std::vector<std::string>{"Invalid Y-axis Scale"});
      EXPECT_EQ(after.RefValue, -7);
      EXPECT_EQ(after.ScalePerDiv, 10);
      EXPECT_TRUE(rig.calls.empty());
    } else {
      EXPECT_TRUE(rig.ts.prompter.MessageTexts().empty());
      // Both sides come from the same text read by Val, so an exact comparison of doubles works
      // here.
      EXPECT_EQ(after.ScalePerDiv, Val(c.sens));
      EXPECT_EQ(after.RefValue, Val(c.ref));
    }
  }
}

// Changes every setting of channel 4 in one Apply and checks the stored record, the reference
// plane, the active channel and the order of the callbacks. The second rig then shows the looser
// rules for Smith.
TEST(DisplayApply, StoresTheChannelLayoutAndActiveChannel) {
  DisplayRig rig;
  rig.s.enh.RefPlaneLengthS21 = 0.02;
  rig.s.enh.RefPlaneDelayS21 = 1e-10;
  rig.s.enh.RefPlaneLossS21 = 0.7;
  // A memory taken for S11 while the mode shows memory: changing the channel to S21 brings up the
  // warning. Unlike the refusals, this message does not stop the Apply.
  rig.s.display.TraceDisplayMode = "Data+";
  rig.s.display.DisplayChannels[3].MemoryStored = true;
  rig.s.display.DisplayChannels[3].MemoryParameter = "S11";
  rig.d.SelectChannel(4);
  rig.Pick("Phase", "S21", "deg");
  rig.d.SensInput.Caption = "45";
  // The unit text after the number is ignored; -90 is stored.
  rig.d.REFinput.Caption = "-90 deg";
  rig.d.ListRefPos.ListIndex = 2;
  // Layout 3 shows channels three and four, so the active index 3, which is channel 4, passes the
  // check that the active channel is displayed.
  rig.d.SelectLayout(3);
  rig.d.ActChSel.ListIndex = 3;
  rig.d.ApplyDisplay_Click();
  EXPECT_EQ(rig.ts.prompter.MessageTexts(),
            std::vector<std::string>{"Warning: Parameter changed, memory trace cannot be displayed."});
  const DisplayChannel& r = rig.s.display.DisplayChannels[3];
  EXPECT_EQ(r.GraphType, "Phase");
  EXPECT_EQ(r.Units, "deg");
  EXPECT_EQ(r.Parameter, "S21");
  EXPECT_DOUBLE_EQ(r.ScalePerDiv, 45);
  EXPECT_DOUBLE_EQ(r.RefValue, -90);
  EXPECT_EQ(r.RefPosition, 2);
  EXPECT_EQ(rig.s.display.ChannelLayout, "three-four");
  EXPECT_EQ(rig.s.display.ActiveChannel, 4);
  EXPECT_TRUE(r.IsActive);
  EXPECT_FALSE(rig.s.display.DisplayChannels[0].IsActive);
  // Compared at float precision, which a length held as a float would need; 0.02 has no exact
  // binary form.
  EXPECT_FLOAT_EQ(rig.s.enh.RefPlaneLength, 0.02f);
  EXPECT_DOUBLE_EQ(rig.s.enh.RefPlaneLossDb, 0.0);  // the loss is not taken here
  // The active channel measures S21, so the S21 length is the one taken over: 0.02 arrives as the
  // text "20". The reference plane is shown first, then the labels, and the redraw comes last.
  EXPECT_EQ(rig.calls, (std::vector<std::string>{"ref plane 1 20", "labels", "redraw"}));
  EXPECT_EQ(ActiveChannelLabel(rig.s.display), "Ch 4, measuring S21");
  // Smith takes any units and a scale of 0.
  DisplayRig smith;
  smith.Pick("Smith (S11, S22)", "S22", "deg");
  // "x" holds no number and is stored as 0. The same kind of text on a LogMag graph is refused as
  // an invalid scale.
  smith.d.SensInput.Caption = "x";
  smith.d.ApplyDisplay_Click();
  EXPECT_TRUE(smith.ts.prompter.MessageTexts().empty());
  EXPECT_EQ(smith.s.display.DisplayChannels[0].GraphType, "Smith");
  EXPECT_DOUBLE_EQ(smith.s.display.DisplayChannels[0].ScalePerDiv, 0);
}

// The expected scale is 12 % of the span before rounding, and the reference is the midpoint. For
// -20..-10 that gives 1.2 and -15. When the scale is too large or too small for the unit, both
// move together: 0..10000 mU gives 1200 and 5000, shown as 1.2 U and 5 U.
TEST(DisplayAutoscale, ScaleReferenceAndUnits) {
  struct {
    double lo, hi;
    const char* units;
    const char *sens, *ref, *shownUnits;
  } cases[] = {
      {-20, -10, "dB", "1.20", "-15.00", "dB"},
      {0.50, 0.52, "U", "2.00", "510.00", "mU"},
      {-100, 60, "dB", "19.00", "-20.00", "dB"},   // 19.2 -> 19; -20 -> -20
      {1.5, 2.2, "ns", "80.00", "1850.00", "ps"},     // 0.08 ns per division
      {0.001, 0.002, "us", "0.01", "2000.00", "ps"},  // scale rounds to 0: us -> ns -> ps, floor 0.01
      {2000, 4000, "mU", "240.00", "3000.00", "mU"},  // 240 is not above 999: no move
      {0, 10000, "mU", "1.20", "5.00", "U"},
      {0, 1e7, "ps", "1.20", "5.00", "us"},           // ps -> ns -> us
      {-20, -10, "deg", "1.20", "-15.00", "deg"},
  };
  for (auto c : cases) {
    DisplayRig rig;
    // The units are set in the record and in the list alike, so that the stored channel and the
    // dialog agree before the autoscale.
    rig.s.display.DisplayChannels[0].Units = c.units;
    rig.d.ListUnits.Select(c.units);
    // A straight ramp from lo at point 1 to hi at the last point, so the extremes lie at the two
    // ends and a loop that skipped either would give another scale.
    for (int i = 1; i <= rig.s.plan.NumPoints; ++i)
      rig.s.arrays.PlottedValues(1, i, 0) = c.lo + (c.hi - c.lo) * (i - 1) / (rig.s.plan.NumPoints - 1);
    rig.d.SelectAutoscale_Click();
    EXPECT_EQ(rig.d.SensInput.Caption, c.sens) << c.lo;
    EXPECT_EQ(rig.d.REFinput.Caption, c.ref) << c.lo;
    EXPECT_EQ(rig.d.ListUnits.Text(), c.shownUnits) << c.lo;
    EXPECT_EQ(rig.s.display.DisplayChannels[0].RefPosition, 5);
    EXPECT_EQ(rig.d.ListRefPos.ListIndex, 5);
  }
  // With a span of zero there is no scale to derive. The input text and the reference position
  // stay as they were, where a successful autoscale sets the position to 5.
  DisplayRig flat;
  flat.d.SensInput.Caption = "keep";
  flat.d.SelectAutoscale_Click();  // every value 0
  EXPECT_EQ(flat.d.SensInput.Caption, "keep");
  EXPECT_EQ(flat.s.display.DisplayChannels[0].RefPosition, 4);
}

// One rig runs through the whole test, so each step depends on the selection and the messages left
// by the one before it.
TEST(DisplayRestore, DefaultUnitsOfAChangedGraphAndTheConvertCheck) {
  DisplayRig rig;
  DisplayChannel& r = rig.s.display.DisplayChannels[1];
  r.GraphType = "Group Delay";
  r.Units = "ps";
  // Loading the channel moves the graph list to "Group Delay", and that change puts the default
  // "ns" over the stored "ps". The second call finds the graph already selected and so shows the
  // stored units.
  rig.d.SelectChannel(2);
  EXPECT_EQ(rig.d.ListUnits.Text(), "ns");  // the graph selection changed
  rig.d.SelectChannel(2);
  EXPECT_EQ(rig.d.ListUnits.Text(), "ps");  // already selected: the stored units stay
  r.GraphType = "Real";
  r.Units = "U";
  rig.d.SelectChannel(2);
  EXPECT_TRUE(rig.d.Check2.Enabled);
  // Ticking the box as a user would brings up the message; it is the only one expected in this
  // test.
  rig.d.SetCheck2(true);
  EXPECT_EQ(rig.ts.prompter.MessageTexts(),
            std::vector<std::string>{"Main panel marker readout will be Resistance (ohms) and Conductance (mho)"});
  EXPECT_EQ(rig.ts.prompter.shown[0].title, "Display setup");
  // Index 2 is channel 3, in the flags and in the channel array alike.
  rig.s.display.MarkerReadoutConvert[2] = true;
  rig.s.display.DisplayChannels[2].GraphType = "LinMag";
  rig.s.display.DisplayChannels[2].Units = "U";
  rig.d.SelectChannel(1);
  rig.d.SelectChannel(3);  // ticked by the switch: no message
  EXPECT_TRUE(rig.d.Check2.Value);
  // The prompter keeps its earlier messages, so a count of 1 means the switch to channel 3 added
  // none.
  EXPECT_EQ(rig.ts.prompter.MessageTexts().size(), 1u);
  rig.s.display.DisplayChannels[0].RefPosition = 11;  // dragged on the single pane
  rig.d.SelectChannel(1);
  // A stored position of 11 is shown as index 9.
  EXPECT_EQ(rig.d.ListRefPos.ListIndex, 9);
}

}  // namespace
}  // namespace vorn
