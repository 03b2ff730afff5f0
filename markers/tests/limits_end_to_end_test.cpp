// A limit line entered in the dialog, a trace that crosses it: the limit test fails at
// the crossing point, the status panel says so and the graph rings the point.

#include <gtest/gtest.h>

#include <cmath>

#include "graph/graph_display.h"
#include "markers/limits_set_controller.h"
#include "platform/tests/qt_test_app.h"
#include "sweep/limit_test.h"

namespace vorn {
namespace {

// Pixels that differ between two pictures within a square around (x, y).
int DifferingPixels(const QImage& a, const QImage& b, int x, int y, int half) {
  int n = 0;
  for (int j = y - half; j <= y + half; ++j)
    for (int i = x - half; i <= x + half; ++i)
      if (a.valid(i, j) && a.pixel(i, j) != b.pixel(i, j)) ++n;
  return n;
}

TEST(LimitEndToEnd, DialogLimitFailsTheCrossingPointAndTheGraphRingsIt) {
  TestApp();
  VnaState s;
  TestServices ts;
  const Services svc = ts.Get();
  GraphDisplay display(s, svc, 900, 600);
  s.display.ChannelLayout = "one";
  s.display.DisplayChannels[0].IsActive = true;
  s.display.DisplayChannels[0].RefValue = 0;
  // |S11| -10 dB everywhere but at point 18 (about 1445 MHz), where it rises to -1 dB.
  for (int i = 1; i <= s.plan.NumPoints; ++i)
    s.data.CorrS11Re[static_cast<std::size_t>(i - 1)] = std::pow(10.0, (i == 18 ? -1.0 : -10.0) / 20.0);
  LimitsSetController limits(s, svc, display);
  limits.Show();
  limits.SetShowLimits(1, true);
  limits.Box(1, 1, LimitsSetController::Start).Caption = "1000";
  limits.Box(1, 1, LimitsSetController::Stop).Caption = "2000";
  limits.Box(1, 1, LimitsSetController::Upper).Caption = "-3";
  limits.Box(1, 1, LimitsSetController::Lower).Caption = "-20";
  limits.ApplyChannel(1);
  limits.SetEnableLimits(true);
  limits.SetAlarm(true);
  limits.Command1_Click();  // redraws: the data are formatted and the limit lines drawn
  ASSERT_TRUE(s.limits.LimitsActive);
  ASSERT_NEAR(s.arrays.PlottedValues(1, 18, 0), -1.0, 1e-6);

  LimitTest(s, svc, "ALL");
  EXPECT_TRUE(s.limits.LimitFailed);
  EXPECT_EQ(s.limits.ChannelFailPoint[0], 18);
  EXPECT_EQ(ts.status.Panel(3), "S11 fail, Ch  1");

  display.ClearPicture();
  display.DrawTracesAndMarkers();
  const QImage ringed = display.Picture().copy();
  s.limits.LimitFailed = false;
  display.ClearPicture();
  display.DrawTracesAndMarkers();
  const QImage plain = display.Picture().copy();
  const int x = s.graph.TraceScreenXY(0, 0, 18, 0), y = s.graph.TraceScreenXY(0, 0, 18, 1);
  EXPECT_GT(DifferingPixels(ringed, plain, x, y, 20), 20);
  const int x40 = s.graph.TraceScreenXY(0, 0, 40, 0), y40 = s.graph.TraceScreenXY(0, 0, 40, 1);
  EXPECT_EQ(DifferingPixels(ringed, plain, x40, y40, 20), 0);  // nowhere else
  ringed.save("/tmp/limit_ring.png");
}

}  // namespace
}  // namespace vorn
