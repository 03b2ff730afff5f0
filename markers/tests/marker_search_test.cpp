// Peak and minimum search with the band walks, on a series-resonator transmission
// whose -3 dB and -6 dB frequencies are known in closed form.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "marker_fixture.h"
#include "markers/marker_tables.h"

namespace vorn::test {
namespace {

// Series R-L-C between two 50-ohm ports: S21 = 2 Z0 / (2 Z0 + Z).
struct Resonator {
  double R = 5.0, L = 2e-6, C = 1.2665e-12;  // f0 near 100 MHz
  std::complex<double> S21(double f) const {
    const double w = 2 * M_PI * f;
    const std::complex<double> z(R, w * L - 1.0 / (w * C));
    return 100.0 / (100.0 + z);
  }
  // Frequency below (-1) or above (+1) f0 where |S21| has fallen by `dB` from the peak:
  // |X| = (2 Z0 + R) sqrt(10^(dB / 10) - 1).
  double Edge(double dB, int side) const {
    const double x = (100.0 + R) * std::sqrt(std::pow(10.0, dB / 10.0) - 1.0);
    const double w = (side * x + std::sqrt(x * x + 4 * L / C)) / (2 * L);
    return w / (2 * M_PI);
  }
};

using Values = std::vector<double>;

struct SearchRig : MarkerRig {
  // A hand-made trace for the edge cases.
  explicit SearchRig(const Values& v, const std::string& type = "LogMag") {
    s.plan.NumPoints = static_cast<int>(v.size());
    s.display.DisplayChannels[0].GraphType = type;
    for (int i = 1; i <= s.plan.NumPoints; ++i) s.arrays.PlottedValues(1, i, 0) = v[i - 1];
    tools.markersSet.Form_Load();
  }
  SearchRig(const std::string& type, bool invert) {
    s.plan.NumPoints = 401;
    s.plan.StartFreq = 80e6;
    s.plan.StepFreq = 0.1e6;
    s.display.DisplayChannels[0].GraphType = type;
    for (int i = 1; i <= s.plan.NumPoints; ++i) {
      double mag = std::abs(res.S21(s.plan.FreqOfPoint(i)));
      if (invert) mag = 1.0 / mag;  // a notch: the minimum search's mirror image
      s.arrays.PlottedValues(1, i, 0) = type == "LogMag" ? 20 * std::log10(mag) : mag;
    }
    tools.markersSet.Form_Load();
  }
  int PointOf(double f) const { return static_cast<int>(std::lround((f - s.plan.StartFreq) / s.plan.StepFreq)) + 1; }
  Resonator res;
};

struct BandCase {
  const char* type;
  bool peak;
  int box;  // 9, 10, 11, 12
  double dB;
};

class BandSearch : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandSearch, PutsMarkersTwoAndThreeOnTheBandEdges) {
  const BandCase& c = GetParam();
  SearchRig rig(std::string(c.type), !c.peak);
  auto& d = rig.tools.markersSet;
  DialogControl* boxes[] = {&d.Check9, &d.Check10, &d.Check11, &d.Check12};
  d.SetBandCheck(*boxes[c.box - 9], true);
  c.peak ? d.Command3_Click() : d.Command4_Click();
  const auto& rows = rig.s.markers.MarkerSetup;
  const double f0 = 1.0 / (2 * M_PI * std::sqrt(rig.res.L * rig.res.C));
  EXPECT_NEAR(rows[0].Point, rig.PointOf(f0), 1);
  // The grid point nearest in value may sit one step from the nearest in frequency.
  EXPECT_NEAR(rows[1].Point, rig.PointOf(rig.res.Edge(c.dB, -1)), 1);
  EXPECT_NEAR(rows[2].Point, rig.PointOf(rig.res.Edge(c.dB, +1)), 1);
  EXPECT_TRUE(rows[1].Reference && rows[2].Active && !rows[0].Active);
  EXPECT_TRUE(rows[0].Shown && rows[1].Shown && rows[2].Shown);
  EXPECT_TRUE(d.ActiveOption[2].Value && d.RefCheck[1].Value);
  EXPECT_EQ(d.Text1.Caption, PointStimulusText(rig.s, rows[2].Point, false));
  EXPECT_EQ(rig.graph.redraws, std::vector<bool>{false});
  // Markers 2 and 3 bracket the extreme, the band widens with the offset.
  EXPECT_LT(rows[1].Point, rows[0].Point);
  EXPECT_GT(rows[2].Point, rows[0].Point);
}

const BandCase kBands[] = {
    {"LogMag", true, 9, 3.0},  {"LogMag", true, 10, 6.0},  {"LinMag", true, 9, 3.0},
    {"LinMag", true, 10, 6.0}, {"LogMag", false, 11, 3.0}, {"LinMag", false, 12, 6.0},
};
INSTANTIATE_TEST_SUITE_P(Resonator, BandSearch, ::testing::ValuesIn(kBands));


TEST(MarkerSearch, TiesKeepTheFirstExtremeAndTheFirstCandidateOutward) {
  {
    SearchRig rig(Values{-10, -2, 0, -5, 0, -1});
    rig.s.markers.MarkerSetup[1].Active = true;
    rig.tools.markersSet.Command3_Click();
    EXPECT_EQ(rig.s.markers.MarkerSetup[1].Point, 3);  // the first of the equal maxima
  }
  {
    // Points 2 and 4 are both 3 dB down: walking outward, the nearer one stays.
    SearchRig rig(Values{-3, -3, -3, 0, -3, -3, -3});
    rig.tools.markersSet.SetBandCheck(rig.tools.markersSet.Check9, true);
    rig.tools.markersSet.Command3_Click();
    const auto& r = rig.s.markers.MarkerSetup;
    EXPECT_EQ(r[0].Point, 4);
    EXPECT_EQ(r[1].Point, 3);
    EXPECT_EQ(r[2].Point, 5);
  }
  {
    // Peak band: a later point equal to the peak is never a candidate.
    SearchRig rig(Values{-20, 0, 0, -1, -20});
    rig.tools.markersSet.SetBandCheck(rig.tools.markersSet.Check9, true);
    rig.tools.markersSet.Command3_Click();
    EXPECT_EQ(rig.s.markers.MarkerSetup[2].Point, 4);
  }
  {
    // Minimum band: a later point equal to the minimum can be one.
    SearchRig rig(Values{20, 0, 0, 20});
    rig.tools.markersSet.SetBandCheck(rig.tools.markersSet.Check11, true);
    rig.tools.markersSet.Command4_Click();
    EXPECT_EQ(rig.s.markers.MarkerSetup[2].Point, 3);
  }
}

TEST(MarkerSearch, PeakAtTheEndsLeavesTheWalkOfThatSideEmpty) {
  {
    SearchRig rig(Values{0, -1, -3, -6, -9});
    rig.tools.markersSet.SetBandCheck(rig.tools.markersSet.Check9, true);
    rig.tools.markersSet.Command3_Click();
    const auto& r = rig.s.markers.MarkerSetup;
    EXPECT_EQ(r[0].Point, 1);
    EXPECT_EQ(r[1].Point, 0);  // the graph shows it at the centre point
    EXPECT_EQ(r[2].Point, 3);
    EXPECT_EQ(rig.s.markers.MarkerTable[0][1].Point, 3);  // centre of 5 points
  }
  {
    SearchRig rig(Values{-9, -6, -3, -1, 0});
    rig.tools.markersSet.SetBandCheck(rig.tools.markersSet.Check9, true);
    rig.tools.markersSet.Command3_Click();
    const auto& r = rig.s.markers.MarkerSetup;
    EXPECT_EQ(r[1].Point, 3);
    EXPECT_EQ(r[2].Point, 3);  // marker 3 keeps the lower walk's candidate
  }
  {
    // The walk ends after the first point beyond 1.5 x 3 dB, still examining it.
    SearchRig rig(Values{-3, -20, -2, 0});
    rig.tools.markersSet.SetBandCheck(rig.tools.markersSet.Check9, true);
    rig.tools.markersSet.Command3_Click();
    EXPECT_EQ(rig.s.markers.MarkerSetup[1].Point, 3);  // -2 is nearer than -20; -3 never seen
  }
}

TEST(MarkerSearch, BandOnOtherGraphKindsPutsOnlyTheExtremeOnMarkerOne) {
  SearchRig rig(Values{1, 5, 2}, "Phase");
  auto& d = rig.tools.markersSet;
  rig.s.markers.MarkerSetup[1].Point = 77;
  d.SetBandCheck(d.Check10, true);
  d.Command3_Click();
  EXPECT_EQ(rig.s.markers.MarkerSetup[0].Point, 2);
  EXPECT_FALSE(d.Check9.Value || d.Check10.Value);
  EXPECT_EQ(rig.graph.redraws.size(), 1u);
}

TEST(MarkerSearch, SmithComparesMagnitudeAndPolarTheRealPart) {
  for (const char* type : {"Smith", "Polar linear"}) {
    SearchRig rig(Values{0.5, 0.1, 0.2}, type);
    rig.s.arrays.PlottedValues(1, 2, 1) = 0.9;  // |0.1 + j0.9| is the largest magnitude
    rig.s.markers.MarkerSetup[0].Active = true;
    rig.tools.markersSet.Command3_Click();
    EXPECT_EQ(rig.s.markers.MarkerSetup[0].Point, std::string(type) == "Smith" ? 2 : 1) << type;
  }
}

TEST(MarkerSearch, TheThreeSilentStopsSkipTheRedraw) {
  {
    SearchRig rig(Values{0, 1, 0});
    for (auto& ch : rig.s.display.DisplayChannels) ch.IsActive = false;
    rig.s.markers.MarkerTable[0][2].Point = 9;
    rig.s.markers.MarkerSetup[0].Active = true;
    rig.tools.markersSet.Command3_Click();
    EXPECT_TRUE(rig.graph.redraws.empty());
    EXPECT_EQ(rig.s.markers.MarkerSetup[2].Point, 9);  // channel 1's points were taken
    EXPECT_TRUE(rig.s.markers.MarkersOn);
  }
  {
    SearchRig rig(Values{0, 1, 0});
    rig.s.markers.MarkerSetup[5].Active = true;  // marker 6 is not searched
    rig.tools.markersSet.Command3_Click();
    EXPECT_TRUE(rig.graph.redraws.empty());
    EXPECT_EQ(rig.s.markers.MarkerSetup[5].Point, 0);
  }
  {
    SearchRig rig(Values{0, 0, 0}, "LinMag");
    rig.tools.markersSet.SetBandCheck(rig.tools.markersSet.Check11, true);
    rig.tools.markersSet.Command4_Click();
    EXPECT_TRUE(rig.graph.redraws.empty());
    EXPECT_EQ(rig.s.markers.MarkerSetup[0].Point, 1);  // the extreme was stored
  }
}

TEST(MarkerSearch, MinimumSearchAlwaysShowsMarkerOne) {
  SearchRig rig(Values{3, 1, 2});
  rig.s.markers.MarkerSetup[3].Active = true;
  rig.tools.markersSet.Command4_Click();
  EXPECT_TRUE(rig.s.markers.MarkerSetup[0].Shown);
  EXPECT_EQ(rig.s.markers.MarkerSetup[3].Point, 2);
}

}  // namespace
}  // namespace vorn::test
