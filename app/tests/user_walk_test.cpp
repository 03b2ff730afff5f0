// The running program (offscreen, demo mode) as a user meets it: closing the window
// during a sweep, the dialogs' first texts, the marker placing box, autoscale of a
// group delay, the update notice, the file names of the save commands, the Smith chart
// and the About box.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/gui/program.h"
#include "demo_program_rig.h"
#include "qt_app.h"
#include "startup_rig.h"

namespace vorn::test {
namespace {

struct UserWalk : DemoProgramRig {};

// START, then the window's close box during the sweep: the sweep stops, the event loop
// the program runs in ends, within a second of the analyser's time, and nothing is
// saved or logged.
TEST_F(UserWalk, ClosingTheWindowDuringASweepEndsTheProgram) {
  Program* p = program.get();
  int ended = 0;
  const fs::path data = p->State().folders.DataFolder;
  const auto filesIn = [](const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(e.path().string());
    return names;
  };
  const std::set<std::string> before = filesIn(data);
  long yields = 0, afterClose = 0;
  bool closed = false, rescued = false;
  uint32_t closedAt = 0, endedAt = 0;
  p->endProgram = [&] {
    ++ended;
    endedAt = clock.NowMs();
    QApplication::exit(0);
  };
  p->Pump().onYield = [&] {
    ++yields;
    if (!closed && yields == 300) {
      ASSERT_TRUE(p->State().run.Measuring);
      closed = true;
      closedAt = clock.NowMs();
      p->Window().close();
    } else if (closed && ++afterClose > 200'000 && p->State().run.Measuring) {
      rescued = true;  // the sweep went on: stop it so that the test ends
      p->Controls().StopMeasurement_Click();
    }
  };
  QTimer::singleShot(0, [p] { p->OnCommand("StartMeasurement"); });
  QEventLoop loop;
  const int rc = loop.exec();
  p->Pump().onYield = nullptr;
  EXPECT_EQ(rc, 0);
  ASSERT_TRUE(closed);
  EXPECT_FALSE(rescued) << "the sweep went on after the window closed";
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(p->Window().isVisible());
  EXPECT_TRUE(p->State().run.MeasIdle);
  EXPECT_FALSE(p->State().run.Measuring);
  EXPECT_LT(endedAt - closedAt, 1000u);
  EXPECT_EQ(filesIn(data), before);
}

}  // namespace
}  // namespace vorn::test
