/*
 * Checks the Qt status bar, progress bar and timer wrappers against the real widgets and event
 * loop. The status bar and progress wrappers are given a widget the test owns, so each value can
 * be compared on both sides. The timer tests depend on RunUntil, since a Qt timer fires only while
 * an event loop runs.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

#include "platform/qt/qt_progress.h"
#include "platform/qt/qt_status_bar.h"
#include "platform/qt/qt_timer.h"
#include "platform/tests/qt_test_app.h"

namespace vorn {
namespace {

class QtWidgetsTest : public ::testing::Test {
protected:
  void SetUp() override { TestApp(); }
  // Runs the event loop until `done` or a safety limit (the timers here are 1 ms).
  static void RunUntil(const std::function<bool()>& done, int limitMs = 2000) {
    QEventLoop loop;
    // Two timers drive the loop: poll tests the condition about every millisecond, and limit ends
    // the wait if it never becomes true. The caller can't tell which one ended it, so the tests
    // check their result afterwards.
    QTimer poll, limit;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (done()) loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, [&] { loop.quit(); });
    poll.start(1);
    limit.setSingleShot(true);
    limit.start(limitMs);
    loop.exec();
  }
};

TEST_F(QtWidgetsTest, StatusBarHasElevenPanels) {
  QStatusBar bar;
  QtStatusBar status(&bar);
  // Panels count from 1 to 11. Outside that range Label gives null, SetPanel does nothing and
  // Panel gives an empty string.
  for (int i = 1; i <= 11; ++i) {
    ASSERT_NE(status.Label(i), nullptr);
    EXPECT_EQ(status.Label(i)->parent(), &bar);
    EXPECT_EQ(status.Panel(i), "");
  }
  EXPECT_EQ(status.Label(0), nullptr);
  EXPECT_EQ(status.Label(12), nullptr);
  EXPECT_EQ(bar.findChildren<QLabel*>().size(), 11);

  status.SetPanel(3, "12 Term Cal (TRL) ");
  status.SetPanel(6, " CW");
  // The literal is split because C is a hex digit: written together, \xB0C would be read as a
  // single escape.
  status.SetPanel(10, "41.5 \xB0" "C");  // 8-bit text keeps its bytes
  status.SetPanel(0, "lost");
  status.SetPanel(12, "lost");
  EXPECT_EQ(status.Panel(3), "12 Term Cal (TRL) ");
  EXPECT_EQ(status.Label(3)->text(), QStringLiteral("12 Term Cal (TRL) "));
  EXPECT_EQ(status.Panel(6), " CW");
  EXPECT_EQ(status.Panel(10), "41.5 \xB0" "C");
  EXPECT_EQ(status.Label(10)->text(), QString::fromUtf8("41.5 \xC2\xB0" "C"));
  EXPECT_EQ(status.Panel(0), "");
  EXPECT_EQ(status.Panel(12), "");
  status.Refresh();
}

TEST_F(QtWidgetsTest, ProgressHoldsValuesInItsRange) {
  QProgressBar bar;
  QtProgress progress(&bar);
  EXPECT_EQ(progress.Value(), 0);
  EXPECT_EQ(bar.maximum(), 100);
  // Values outside 0 to 100 are held at the nearer end, so 150 gives 100 and -5 gives 0.
  const struct {
    int in, out;
  } cases[] = {{50, 50}, {100, 100}, {150, 100}, {-5, 0}, {0, 0}};
  for (const auto& c : cases) {
    progress.SetValue(c.in);
    EXPECT_EQ(progress.Value(), c.out);
    EXPECT_EQ(bar.value(), c.out);
  }
  progress.SetValue(80);
  // Narrowing the range pulls the current value along: 80 becomes 50.
  progress.SetRange(0, 50);
  EXPECT_EQ(progress.Value(), 50);
  progress.SetVisible(false);
  EXPECT_TRUE(bar.isHidden());
  progress.SetVisible(true);
  EXPECT_FALSE(bar.isHidden());
}

// A shown bar stepped through its range paints when the event loop runs, not at every
// step, and then shows the last value.
TEST_F(QtWidgetsTest, ProgressPaintsWhenTheEventLoopRuns) {
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      // False lets the event go on to the bar, so counting does not stop the painting.
      return false;
    }
  } counter;
  QProgressBar bar;
  bar.setTextVisible(true);
  QtProgress progress(&bar);
  bar.show();
  // Works off the paints caused by showing the bar before the counter is installed, so that they
  // are not counted.
  QCoreApplication::processEvents();
  bar.installEventFilter(&counter);
  for (int v = 1; v <= 100; ++v) progress.SetValue(v);
  EXPECT_EQ(counter.paints, 0);
  QCoreApplication::processEvents();
  EXPECT_GE(counter.paints, 1);
  EXPECT_LE(counter.paints, 2);
  EXPECT_EQ(bar.value(), 100);
  EXPECT_EQ(bar.text(), "100%");
}

TEST_F(QtWidgetsTest, TimerCountsOnlyWhenEnabledWithAnInterval) {
  int ticks = 0;
  QtTimer t([&] { ++ticks; });
  EXPECT_FALSE(t.Enabled());
  t.SetEnabled(true);
  EXPECT_TRUE(t.Enabled());
  // Enabled and running are separate states: the timer runs only when it is enabled and its
  // interval is above 0.
  EXPECT_FALSE(t.Running());  // interval 0
  t.SetInterval(1);
  EXPECT_EQ(t.Interval(), 1u);
  EXPECT_TRUE(t.Running());
  RunUntil([&] { return ticks >= 3; });
  EXPECT_GE(ticks, 3);
  t.SetEnabled(false);
  EXPECT_FALSE(t.Running());
  int stopped = ticks;
  // The condition is never true, so this waits out the full 20 ms, enough for a 1 ms timer to show
  // that it still ticks.
  RunUntil([] { return false; }, 20);
  EXPECT_EQ(ticks, stopped);
  t.SetInterval(0);
  t.SetEnabled(true);
  EXPECT_FALSE(t.Running());
}

TEST_F(QtWidgetsTest, TimerHandlerNeverRunsInsideItselfAndMayStopItsTimer) {
  int depth = 0, maxDepth = 0, ticks = 0;
  QtTimer t;
  t.SetTick([&] {
    ++ticks;
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    // Yield to the event loop the way a long handler does.
    RunUntil([] { return false; }, 15);
    --depth;
    if (ticks == 2) t.SetEnabled(false);
  });
  t.SetInterval(1);
  t.SetEnabled(true);
  RunUntil([&] { return !t.Enabled(); });
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(maxDepth, 1);
}

}  // namespace
}  // namespace vorn
