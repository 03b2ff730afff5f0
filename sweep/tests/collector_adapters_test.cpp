// The real parts behind the collectors' ports: readers over an in-memory point stream,
// the enhancement routines on the state, the formatter and the graph's redraw.

#include "sweep/collector_adapters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "instrument/low_freq_demod.h"
#include "sim/receiver_renderer.h"
#include "sweep/collectors.h"
#include "sweep/enhancements.h"
#include "sweep/tests/format_fixture.h"

namespace vorn {
namespace {

// A program state with the full collector stack over an in-memory stream.
struct AdapterRig : testing::FormatFixture {
  AdapterRig() {
    InitLowFreqFilter(s.rd.LowFreqFIR);
    s.factory.MiscCorrOff = true;
    for (int k = 0; k < kMaxPoints; ++k) {
      s.err.ErrRfRe[k] = s.err.ErrTfRe[k] = s.err.ErrRrRe[k] = s.err.ErrTrRe[k] = 1.0;
    }
  }
  void Plan(int points, double start, double step) {
    s.plan.NumPoints = points;
    s.plan.StartFreq = start;
    s.plan.StepFreq = step;
    freqs.clear();
    for (int i = 0; i < points; ++i) freqs.push_back(start + i * step);
    // The flags the plan upload makes.
    for (int i = 1; i <= points; ++i) s.planUpload.LowFreqPoint[i] = freqs[i - 1] <= 900e3 ? 1 : 0;
  }
  MemoryPointStream stream;
  PointReaders readers{s, stream, svc};
  MovingAverages averages;
  CollectorStack stack{s, svc, readers, MemoryQueue(stream), averages, fmt, graph};
  sim::ReceiverRenderer ren;
  std::vector<double> freqs;
};

TEST(CollectorAdapters, ReadersQueueAndLowFrequencyFlagsComeFromTheStreamAndThePlanUpload) {
  AdapterRig r;
  r.Plan(4, 600e3, 200e3);  // 600, 800, 1000, 1200 kHz
  ReaderPortAdapter port(r.readers, r.s, MemoryQueue(r.stream));
  EXPECT_TRUE(port.LowFreqPoint(0));
  EXPECT_TRUE(port.LowFreqPoint(1));
  EXPECT_FALSE(port.LowFreqPoint(2));
  EXPECT_FALSE(port.LowFreqPoint(-1));
  EXPECT_FALSE(port.LowFreqPoint(kMaxPoints + 5));
  r.ren.connection = sim::ConnectDevice([](double) { return sim::Attenuator(6); });
  r.stream.Reset(r.ren.RenderSweep(r.freqs, 0, false));
  EXPECT_EQ(port.USBQueueCount(), 2 * 512 + 2 * 32);
  for (int k = 0; k < 4; ++k) {
    double s11re, s11im, s21re, s21im;
    ASSERT_TRUE(port.ReadPointFwd(s11re, s11im, s21re, s21im, 0, port.LowFreqPoint(k)));
    EXPECT_NEAR(std::hypot(s21re, s21im), std::pow(10.0, -6.0 / 20), 1e-4) << k;
  }
  EXPECT_EQ(port.USBQueueCount(), 0);
  // A point that comes short reports false and writes nothing.
  r.stream.Reset(std::string(20, '\x01'));
  double v[8] = {3, 3, 3, 3, 3, 3, 3, 3};
  EXPECT_FALSE(port.ReadPointFwd(v[0], v[1], v[2], v[3], 0, false));
  r.stream.Reset(std::string(60, '\x01'));
  EXPECT_FALSE(port.ReadPointBoth(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], 0, false, 1));
  for (double x : v) EXPECT_EQ(x, 3);
}

// The demo data hold normal point records only: in demo mode a plan point at or below
// 900 kHz is started at the normal byte threshold and read as one 32-byte record per
// direction, never as four 128-byte blocks.
TEST(CollectorAdapters, InDemoModeLowFrequencyPlanPointsAreReadAsNormalPoints) {
  struct Case {
    const char* name;
    bool twoPort;
    long threshold;
    bool (*collect)(CollectorContext&);
  };
  for (const Case& t : {Case{"response", false, 16, CollectS21},
                        Case{"12-term", true, 32, CollectAll12Term}}) {
    SCOPED_TRACE(t.name);
    AdapterRig r;
    r.Plan(4, 600e3, 200e3);  // 600 and 800 kHz carry the upload's low-frequency flag
    r.s.run.InDemoMode = true;
    ReaderPortAdapter port(r.readers, r.s, MemoryQueue(r.stream));
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(port.LowFreqPoint(k)) << k;

    r.ren.connection = sim::ConnectDevice([](double) { return sim::Attenuator(6); });
    const std::vector<double> recorded(4, 1e9);  // normal records whatever the plan says
    r.stream.Reset(r.ren.RenderSweep(recorded, 0, t.twoPort));
    ASSERT_EQ(r.stream.Remaining(), 4u * (t.twoPort ? 64 : 32));
    long cap = t.threshold;
    CollectorStack stack{r.s,        r.svc,
                         r.readers,  [&] { return std::min<long>(cap, r.stream.Remaining()); },
                         r.averages, r.fmt,
                         r.graph};
    CollectorContext c = stack.Context();
    int& counter = t.twoPort ? r.s.run.PointCountAll : r.s.run.PointCountS21;
    ASSERT_TRUE(t.collect(c));
    EXPECT_EQ(counter, 1);  // the normal threshold started the flagged first point
    cap = 1 << 20;
    for (int call = 0; call < 10 && counter < 4; ++call) ASSERT_TRUE(t.collect(c));
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(r.stream.Remaining(), 0u);
    const double want = std::pow(10.0, -6.0 / 20);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(std::hypot(r.s.data.CorrS21Re[k], r.s.data.CorrS21Im[k]), want, 1e-4) << k;
      if (t.twoPort) {
        EXPECT_NEAR(std::hypot(r.s.data.CorrS12Re[k], r.s.data.CorrS12Im[k]), want, 1e-4) << k;
      }
    }
  }
}

TEST(CollectorAdapters, ACollectorOnTheStackReportsAShortPoint) {
  AdapterRig r;
  r.Plan(3, 1e9, 1e8);
  r.ren.connection = sim::ConnectDevice([](double) { return sim::Attenuator(3); });
  std::string bytes = r.ren.RenderSweep(r.freqs, 0, true);
  bytes.resize(64 + 40);  // point 2 stops after 40 of its 64 bytes
  r.stream.Reset(bytes);
  CollectorContext c = r.stack.Context();
  EXPECT_TRUE(CollectAllTRL(c));  // one point per call at 3 points
  EXPECT_FALSE(CollectAllTRL(c));
  EXPECT_EQ(r.s.run.PointCountAll, 1);
  EXPECT_NEAR(std::hypot(r.s.data.CorrS21Re[0], r.s.data.CorrS21Im[0]), std::pow(10.0, -3.0 / 20),
              1e-5);
}

TEST(CollectorAdapters, EnhancementsActOnTheState) {
  AdapterRig r;
  r.Plan(11, 1e9, 1e8);
  EnhancementAdapter e(r.s);
  double re, im, wantRe, wantIm;
  e.RotateRefPlane(0.3, -0.4, 2e-10, re, im, 5);
  RotateRefPlane(r.s.plan, 0.3, -0.4, 2e-10, 5, wantRe, wantIm);
  EXPECT_EQ(re, wantRe);
  EXPECT_EQ(im, wantIm);
  // A 50-ohm load in a 75-ohm system.
  double o[8];
  e.RenormaliseZ0(50.0, 75.0, 0, 0, 0, 0, 0, 0, 0, 0, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
  EXPECT_NEAR(o[0], -0.2, 1e-12);
  EXPECT_NEAR(o[1], 0.0, 1e-12);
  // De-embedding a 6 dB pad on port 1 from S21 at index 2 only.
  EnhancementState& en = r.s.enh;
  en.Port1NetworkLoaded = true;
  for (int k = 0; k < 11; ++k) en.DeembedP1S21Re[k] = en.DeembedP1S12Re[k] = 0.5;
  r.s.data.CorrS21Re[2] = 0.25;
  r.s.data.CorrS21Re[3] = 0.25;
  e.DeembedS21(2);
  EXPECT_NEAR(r.s.data.CorrS21Re[2], 0.5, 1e-12);
  EXPECT_EQ(r.s.data.CorrS21Re[3], 0.25);
  r.s.data.CorrS11Re[4] = 0.1;
  r.s.data.CorrS21Re[4] = 0.25;
  e.DeembedS11S21(4);
  EXPECT_NEAR(r.s.data.CorrS11Re[4], 0.4, 1e-12);
  EXPECT_NEAR(r.s.data.CorrS21Re[4], 0.5, 1e-12);
  e.DeembedAll(4);
  e.DeembedS11(4);
  EXPECT_NEAR(r.s.data.CorrS11Re[4], 6.4, 1e-9);  // de-embedded twice more
}

TEST(CollectorAdapters, TraceFormatsOnTheChannelsAndRedrawsClearDrawRefresh) {
  AdapterRig r;
  r.Plan(11, 1e9, 1e8);
  r.s.display.ChannelLayout = "all";
  r.Show(1, "S21", "LogMag", "U");
  r.Show(2, "S11", "Smith", "U");
  r.Show(3, "S21", "Phase", "U");
  r.Show(4, "S12", "LinMag", "U");
  TraceAdapter t(r.fmt, r.graph);
  t.FormatPoint(0.0, 0.5, 3, "S21", 0);
  ASSERT_EQ(r.graph.mapped.size(), 2u);
  EXPECT_EQ(r.graph.mapped[0].channelIndex, 0);
  EXPECT_NEAR(r.graph.mapped[0].x, 20 * std::log10(0.5), 1e-5);
  EXPECT_EQ(r.graph.mapped[1].channelIndex, 2);
  EXPECT_NEAR(r.graph.mapped[1].x, 90.0, 1e-4);
  EXPECT_EQ(r.graph.mapped[0].point, 3);
  t.RedrawDuringSweep();
  EXPECT_EQ(r.graph.calls, "cdr");
  EXPECT_EQ(r.graph.draws, 1);
}

TEST(CollectorAdapters, AnOverloadBeepsThroughTheServices) {
  AdapterRig r;
  r.Plan(1, 1e9, 1e8);
  r.ren.drive = {9.0, 0.0};  // b3 above the overload level
  r.ren.connection = sim::ConnectDevice([](double) { return sim::Thru(); });
  r.stream.Reset(r.ren.RenderSweep(r.freqs, 0, false));
  double a, b, c, d;
  ASSERT_TRUE(r.readers.ReadPointFwd(a, b, c, d, 0, 0));
  EXPECT_EQ(r.ts.beeper.beeps, 1);
  ASSERT_FALSE(r.ts.status.writes.empty());
  EXPECT_EQ(r.ts.status.writes[0].text, "Port 2 Overload!");
}

}  // namespace
}  // namespace vorn
