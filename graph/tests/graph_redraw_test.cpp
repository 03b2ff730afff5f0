/*
 * Runs whole redraws on an in-memory state and checks what they leave behind: pane records, pen
 * flags, mapped screen positions, markers, memory traces and printed texts. A test fills the
 * state, calls Redraw and reads the results back from the same state, so a second call starts from
 * what the first one left. Redraw(0) places the markers from their setup, while Redraw(-1) keeps
 * the points they have. The measured arrays count points from 0 but the trace, limit and memory
 * arrays count from 1; panes count from 0, while the limit, memory and plotted arrays count
 * channels from 1.
 */
#include "graph/graph_redraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "graph/graph_display.h"
#include "graph/pane_layout.h"
#include "graph/trace_plot.h"
#include "graph_test_support.h"
#include "instrument/numeric.h"
#include "sweep/display_channels.h"

namespace vorn {
namespace {

class RedrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::EnsureGuiApp();
    SetDisplayChannelDefaults(s.display);
    // The log grows over successive redraws. A test that expects a text to be absent must clear it
    // first.
    display.Canvas().SetPrintLog(&log);
    display.onRefresh = [this] { ++refreshes; };
  }
  bool Printed(const std::string& text) const {
    for (const PrintedText& p : log)
      if (p.text == text) return true;
    return false;
  }
  TestServices svc;
  VnaState s;
  // The display works on s, so s must be declared before it.
  GraphDisplay display{s, svc.Get(), 937, 529};
  std::vector<PrintedText> log;
  int refreshes = 0;
};

TEST_F(RedrawTest, LayoutTable) {
  struct Case {
    const char* layout;
    int divisions;
    int positions[4];  // -1: pane not drawn
  };
  // The rows run on one state, so each layout must also undo the one before: "one" after "all" has
  // to reset three panes. An empty name counts as "all" and is stored as such.
  const Case cases[] = {
      {"all", 10, {1, 3, 4, 6}},         {"one", 12, {0, -1, -1, -1}},  {"one-two", 10, {2, 5, -1, -1}},
      {"three-four", 10, {-1, -1, 2, 5}}, {"", 10, {1, 3, 4, 6}},
  };
  for (const Case& c : cases) {
    s.display.ChannelLayout = c.layout;
    display.Redraw(-1);
    EXPECT_EQ(s.graph.GridDivisions, c.divisions) << c.layout;
    EXPECT_EQ(s.display.ChannelLayout, *c.layout ? c.layout : "all");
    for (int p = 0; p < 4; ++p) {
      const PaneFormat& f = s.graph.PaneFormats[p];
      const bool drawn = c.positions[p] >= 0;
      // Flags in these records are -1 for true and 0 for false.
      EXPECT_EQ(f.InUse, drawn ? -1 : 0) << c.layout << " pane " << p;
      if (drawn) {
        EXPECT_EQ(f.Position, c.positions[p]) << c.layout << " pane " << p;
        EXPECT_EQ(s.graph.TracePens[p][0].TraceShown, -1);
        EXPECT_EQ(f.RefPosition, 4);  // the channel's own format
        EXPECT_EQ(f.ScalePerDiv, 10.0f);
      } else {
        EXPECT_EQ(f.RefPosition, 5) << c.layout << " pane " << p;  // the reset record
        EXPECT_EQ(f.ScalePerDiv, 1.0f);
        EXPECT_EQ(f.Units, "dB");
      }
      for (int t = 1; t <= 3; ++t) EXPECT_EQ(s.graph.TracePens[p][t].TraceShown, drawn ? 0 : s.graph.TracePens[p][t].TraceShown);
    }
    EXPECT_EQ(s.graph.FormatReversePass, -1);
    EXPECT_EQ(s.graph.TracesInitialised, -1);
  }
}

TEST_F(RedrawTest, UnknownLayoutDrawsNoPaneButStillFormats) {
  s.display.ChannelLayout = "two";
  // Index 49 is point 50. Shown as LogMag, 0.5 would give about -6.02 dB, so the 0.0 expected
  // below proves that no channel took the value.
  s.data.CorrS11Re[49] = 0.5;
  display.Redraw(-1);
  // Unlike an empty name, an unknown one is left as it stands and not replaced by "all".
  EXPECT_EQ(s.display.ChannelLayout, "two");
  for (const PaneFormat& f : s.graph.PaneFormats) EXPECT_EQ(f.InUse, 0);
  EXPECT_EQ(s.graph.TracesInitialised, 0);
  EXPECT_EQ(s.graph.FormatReversePass, -1);
  // The formatting shows the parameters on the channels of the layout: none here.
  EXPECT_EQ(s.graph.TraceValues(0, 0, 50, 0), 0.0);
  EXPECT_EQ(refreshes, 1);
}

TEST_F(RedrawTest, MemoryAndLimitTracesByChannel) {
  s.display.TraceDisplayMode = "Data+";
  s.limits.LimitsActive = true;
  const char* types[4] = {"LogMag", "Smith", "Polar linear", "Phase"};
  for (int c = 0; c < 4; ++c) {
    DisplayChannel& ch = s.display.DisplayChannels[c];
    ch.GraphType = types[c];
    ch.LimitsShown = true;
    ch.MemoryStored = true;
    ch.MemoryParameter = "S11";
    ch.ScalePerDiv = c == 2 ? 0.2 : 10;
  }
  // A memory trace is shown only where the stored parameter is the one the channel displays, so
  // pen 1 stays hidden on this pane alone.
  s.display.DisplayChannels[3].MemoryParameter = "S21";  // differs from its parameter
  // Channel 3 is pane 2, and limit 0 is drawn by pen 2, limit 1 by pen 3. The other limits are
  // left unset for the edge checks below.
  s.arrays.LimitValues(3, 10, 0) = 0.4f;
  display.Redraw(-1);
  // A reference, so the checks at the end see the flags of the second redraw.
  const auto& pens = s.graph.TracePens;
  EXPECT_EQ(pens[0][1].TraceShown, -1);
  EXPECT_EQ(pens[1][1].TraceShown, -1);
  EXPECT_EQ(pens[2][1].TraceShown, -1);
  EXPECT_EQ(pens[3][1].TraceShown, 0);
  for (int t : {2, 3}) {
    EXPECT_EQ(pens[0][t].TraceShown, -1);
    EXPECT_EQ(pens[1][t].TraceShown, 0) << "no limit lines on a Smith chart";
    EXPECT_EQ(pens[2][t].TraceShown, -1);
    EXPECT_EQ(pens[3][t].TraceShown, -1);
  }
  // On the polar pane the limit is mapped as the complex value (limit, 0).
  int32_t x = 0, y = 0;
  MapPolarPoint(s.graph, 2, 0.4, 0.0, x, y);
  EXPECT_EQ(s.graph.TraceScreenXY(2, 2, 10, 0), x);
  // A point without a limit runs along the rectangular pane's top edge.
  EXPECT_EQ(s.graph.TraceScreenXY(0, 2, 10, 1), s.graph.PaneFormats[0].Top);
  EXPECT_EQ(s.graph.TraceScreenXY(0, 3, 10, 1), s.graph.PaneFormats[0].Bottom);
  // Off the limits: hidden again at the next redraw.
  s.limits.LimitsActive = false;
  s.display.TraceDisplayMode = "Data";
  display.Redraw(-1);
  for (int p = 0; p < 4; ++p)
    for (int t = 1; t <= 3; ++t) EXPECT_EQ(pens[p][t].TraceShown, 0);
}

// Data+ with the hold on: after three sweeps the memory holds the pointwise maximum
// (Max) or minimum (Min) of the quantity shown; "Off" leaves it alone, "TD" too.
TEST_F(RedrawTest, TraceHoldAccumulatesOverSweeps) {
  // Codes for hold: 1 keeps the maximum, 2 the minimum, 0 is off.
  struct Case {
    const char* what;
    int hold;
    const char* graphType;
  };
  const Case cases[] = {{"Max LogMag", 1, "LogMag"}, {"Min LogMag", 2, "LogMag"}, {"Max Phase", 1, "Phase"},
                        {"Off", 0, "LogMag"},        {"TD", 1, "TD"}};
  const int n = 51;
  for (const Case& c : cases) {
    // Each case has its own state and display, so no memory trace carries over from the one
    // before. The fixed seed gives the cases the same numbers.
    VnaState st;
    SetDisplayChannelDefaults(st.display);
    TestServices sv;
    GraphDisplay d(st, sv.Get(), 600, 400);
    st.plan.NumPoints = n;
    st.display.TraceDisplayMode = "Data+";
    st.display.MemoryHold = c.hold;
    DisplayChannel& ch = st.display.DisplayChannels[0];
    ch.Parameter = "S21";
    ch.MemoryParameter = "S21";
    ch.MemoryStored = true;
    ch.GraphType = c.graphType;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> memRe(n + 1), memIm(n + 1), best(n + 1);
    // The quantity by which the hold compares points: degrees for Phase, dB otherwise. The TD case
    // computes it too, but its result is not used.
    auto q = [&](double re, double im) {
      return std::string(c.graphType) == "Phase" ? static_cast<double>(PhaseDeg(re, im)) : MagTodB(re, im);
    };
    for (int p = 1; p <= n; ++p) {
      memRe[p] = st.arrays.MemoryTrace(1, p, 0) = 0.3 * u(rng);
      memIm[p] = st.arrays.MemoryTrace(1, p, 1) = 0.3 * u(rng);
      best[p] = q(memRe[p], memIm[p]);
    }
    // The hold keeps the complex value of the winning sweep, not the maximum of each part. If
    // (0.3, 0.4) meets (0.45, 0), the magnitude 0.5 wins and both of its parts are stored.
    std::vector<std::pair<double, double>> winner(n + 1);
    for (int p = 1; p <= n; ++p) winner[p] = {memRe[p], memIm[p]};
    for (int sweep = 0; sweep < 3; ++sweep) {
      for (int p = 1; p <= n; ++p) {
        const double re = 0.5 * u(rng), im = 0.5 * u(rng);
        st.data.CorrS21Re[p - 1] = re;
        st.data.CorrS21Im[p - 1] = im;
        const double v = q(re, im);
        // A tie goes to the newer point, and the value and its complex pair must change together.
        if ((c.hold == 1 && v >= best[p]) || (c.hold == 2 && v <= best[p])) best[p] = v, winner[p] = {re, im};
      }
      // The hold advances once per redraw, so each sweep needs its own call before the next data
      // overwrites it.
      d.Redraw(-1);
    }
    const bool holds = c.hold != 0 && std::string(c.graphType) != "TD";
    int changed = 0;
    for (int p = 1; p <= n; ++p) {
      const std::pair<double, double> expect = holds ? winner[p] : std::pair{memRe[p], memIm[p]};
      // Compared exactly: the live parts must be copied as they are, since a value rebuilt from dB
      // or degrees would have lost digits or its phase.
      EXPECT_EQ(st.arrays.MemoryTrace(1, p, 0), expect.first) << c.what << " point " << p;
      EXPECT_EQ(st.arrays.MemoryTrace(1, p, 1), expect.second) << c.what << " point " << p;
      changed += st.arrays.MemoryTrace(1, p, 0) != memRe[p];
    }
    if (holds) {
      // At least 18 of the 51 points must differ from the starting memory; otherwise a hold that
      // did nothing could pass unnoticed.
      EXPECT_GT(changed, n / 3) << c.what;  // the hold really took live points
    }
  }
}

TEST_F(RedrawTest, SystemImpedanceNoteAndMarkerPlacing) {
  s.enh.ZoConversionOn = true;
  s.enh.SystemZo = 75.0f;
  s.markers.MarkersOn = true;
  s.markers.MarkerSetup[0] = {true, false, true, 30};
  s.display.DisplayChannels[0].IsActive = true;
  display.Redraw(0);
  EXPECT_TRUE(Printed("[Zo=75]"));
  EXPECT_TRUE(Printed("MARKERS"));
  EXPECT_TRUE(Printed("Marker  1"));
  EXPECT_EQ(s.graph.CanvasModeFlag, -1);
  MarkerRecord& r = s.markers.MarkerTable[0][0];
  EXPECT_EQ(r.Point, 30);
  EXPECT_EQ(r.State, 2);
  r.Point = 44;  // dragged
  // A marker the user has moved must survive a repaint; the Redraw(0) that follows brings it back
  // to point 30 of its setup.
  display.Redraw(-1);
  EXPECT_EQ(r.Point, 44);
  display.Redraw(0);
  EXPECT_EQ(r.Point, 30);
  // The earlier redraws logged the note, so the log must be emptied before its absence can be
  // checked.
  log.clear();
  s.enh.ZoConversionOn = false;
  display.Redraw(-1);
  EXPECT_FALSE(Printed("[Zo=75]"));
  // The note stays in the background; the marker layer is on top of it.
  EXPECT_EQ(refreshes, 4);  // one refresh per redraw
}

// The first redraw sets the data traces flat; later ones map the stored values.
TEST_F(RedrawTest, FirstRedrawSetsDataTracesFlatBeforeFormatting) {
  s.display.ChannelLayout = "one";
  // 0.1 is -20 dB. The value is already right after the first redraw, while the screen position is
  // still the flat one.
  for (int i = 0; i < 101; ++i) s.data.CorrS11Re[i] = 0.1;
  display.Redraw(-1);
  EXPECT_NEAR(s.graph.TraceValues(0, 0, 20, 0), -20.0, 1e-9);
  const int32_t y = s.graph.TraceScreenXY(0, 0, 20, 1);
  s.display.DisplayChannels[0].RefValue = -20;  // the trace now sits on the reference line
  display.Redraw(-1);
  EXPECT_NE(s.graph.TraceScreenXY(0, 0, 20, 1), y);
  // The reference line lies 4 of 12 divisions down. A division is 461/12, about 38.4 pixels, so
  // the line is at 44 + 153.7 = 197.7 before rounding.
  EXPECT_EQ(s.graph.TraceScreenXY(0, 0, 20, 1), NearestPixel(44 + 4 * 461 / 12.0));
}

// The redraw formats a parameter once even where the channel order brings it round
// again: formatting every channel's pass as often as the order names it (the full
// sequence of eight passes) must leave every mapped position and shown value as the
// redraw left them.
TEST_F(RedrawTest, ARepeatedFormattingPassWouldChangeNothing) {
  struct Layout {
    const char* params[4];
    const char* types[4];
  };
  // The second layout shows S21 on two channels, so one pass has to serve two different formats.
  const Layout layouts[] = {
      {{"S11", "S21", "S12", "S22"}, {"LogMag", "Group Delay", "Phase", "Smith"}},
      {{"S21", "S21", "S11", "S12"}, {"LogMag", "Phase", "SWR", "Polar linear"}},
  };
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-0.9, 0.9);
  const int n = 301;
  s.plan.NumPoints = n;
  // Group Delay needs a frequency step to divide the phase change by.
  s.plan.StartFreq = 1e6;
  s.plan.StepFreq = 1e7;
  for (int i = 0; i < n; ++i) {
    s.data.CorrS11Re[i] = u(rng), s.data.CorrS11Im[i] = u(rng);
    s.data.CorrS21Re[i] = u(rng), s.data.CorrS21Im[i] = u(rng);
    s.data.CorrS12Re[i] = u(rng), s.data.CorrS12Im[i] = u(rng);
    s.data.CorrS22Re[i] = u(rng), s.data.CorrS22Im[i] = u(rng);
  }
  // Smoothing and group delay draw on neighbouring points, so they are where a second pass over
  // finished values could do harm.
  s.smoothing.SmoothOn = true;
  s.smoothing.SmoothingPercent = 5;
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.params[0]);
    for (int c = 0; c < 4; ++c) {
      s.display.DisplayChannels[c].Parameter = l.params[c];
      s.display.DisplayChannels[c].GraphType = l.types[c];
    }
    display.Redraw(-1);
    // Takes five numbers per channel and point: both screen coordinates, the shown value and the
    // plotted pair. Traces are indexed by pane, hence c - 1, but PlottedValues by channel.
    auto snapshot = [&] {
      std::vector<double> v;
      for (int c = 1; c <= 4; ++c)
        for (int p = 1; p <= n; ++p) {
          v.push_back(s.graph.TraceScreenXY(c - 1, 0, p, 0));
          v.push_back(s.graph.TraceScreenXY(c - 1, 0, p, 1));
          v.push_back(s.graph.TraceValues(c - 1, 0, p, 0));
          v.push_back(s.arrays.PlottedValues(c, p, 0));
          v.push_back(s.arrays.PlottedValues(c, p, 1));
        }
      return v;
    };
    const std::vector<double> once = snapshot();
    TraceFormatter& f = display.Formatter();
    // The forward passes, S11 and S21, run with the flag at 0 and the reverse passes with -1. The
    // flag must end at -1, as a redraw leaves it.
    s.graph.FormatReversePass = 0;
    for (int c = 1; c <= 4; ++c) {
      // A channel that does not show S11 counts as S21 here, so the first layout gives S11, S21,
      // S21, S21 and S21 is formatted three times.
      const bool s11 = s.display.DisplayChannels[c - 1].Parameter == "S11";
      for (int p = 1; p <= n; ++p) {
        // A local copy, so the stored imaginary part stays the same whatever the call does with
        // its argument.
        double im = s11 ? s.data.CorrS11Im[p - 1] : s.data.CorrS21Im[p - 1];
        f.FormatPoint(s11 ? s.data.CorrS11Re[p - 1] : s.data.CorrS21Re[p - 1], im, p, s11 ? "S11" : "S21", 0);
      }
    }
    s.graph.FormatReversePass = -1;
    for (int c = 1; c <= 4; ++c) {
      // The same rule for the reverse side: the first layout gives S12, S12, S12, S22, the second
      // S12 four times.
      const bool s22 = s.display.DisplayChannels[c - 1].Parameter == "S22";
      for (int p = 1; p <= n; ++p) {
        double im = s22 ? s.data.CorrS22Im[p - 1] : s.data.CorrS12Im[p - 1];
        f.FormatPoint(s22 ? s.data.CorrS22Re[p - 1] : s.data.CorrS12Re[p - 1], im, p, s22 ? "S22" : "S12", 0);
      }
    }
    // Exact equality, with no tolerance: even a rounding difference from a repeated pass would
    // show.
    EXPECT_EQ(snapshot(), once);
  }
}

}  // namespace
}  // namespace vorn
