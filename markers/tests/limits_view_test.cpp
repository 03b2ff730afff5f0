// The limit view's tab widgets reach the controller.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "marker_fixture.h"
#include "markers/gui/limits_view.h"
#include "platform/tests/qt_test_app.h"

namespace vorn::test {
namespace {

TEST(LimitsView, ShowLimitsBoxesApplyAndApplyAndClose) {
  // Comes first because Qt needs its application object before a widget is built.
  TestApp();
  VnaState s;
  TestServices ts;
  RecordingGraphPort graph;
  LimitsSetController c(s, ts.Get(), graph);
  c.Show();
  LimitsSetView v(c, s);
  v.ShowDialog(false);
  ASSERT_EQ(v.Tabs()->count(), 4);
  EXPECT_EQ(v.Tabs()->tabText(3), "Channel 4");
  // Tab index 1 is channel 2. ShowLimitsCheck counts from 0 as well, but LimitValues below takes
  // the channel from 1.
  QWidget* page = v.Tabs()->widget(1);
  auto checks = page->findChildren<QCheckBox*>();
  ASSERT_EQ(checks.size(), 1u);
  checks[0]->click();
  EXPECT_EQ(s.limits.ShowLimitsCheck[1], 1);
  auto boxes = page->findChildren<QLineEdit*>();
  // Six segments of four boxes; indexes 0 to 3 are start, stop, upper and lower of segment 1.
  ASSERT_EQ(boxes.size(), 24u);
  for (auto [i, t] : {std::pair{0, "100"}, std::pair{1, "1000"}, std::pair{2, "3"}, std::pair{3, "-3"}}) {
    // In Qt, setText does not emit textEdited, which is kept for the user's typing, so the signal
    // is sent by hand.
    boxes[i]->setText(t);
    emit boxes[i]->textEdited(t);
  }
  for (auto* b : page->findChildren<QPushButton*>())
    if (b->text() == "Apply") b->click();
  // The snapped start has come back into the widget: 100 MHz became point 2.
  EXPECT_EQ(boxes[0]->text(), "85.2970");
  EXPECT_EQ(s.arrays.LimitValues(2, 2, 0), 3.0f);
  v.grab().save("/tmp/limits_view.png");
  for (auto* b : v.findChildren<QPushButton*>())
    if (b->text() == "Apply and Close") b->click();
  EXPECT_FALSE(v.isVisible());
}

}  // namespace
}  // namespace vorn::test
