// The display and memory set-up views forward the user's changes to their controllers.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/services.h"
#include "platform/tests/qt_test_app.h"
#include "setup/gui/setup_views.h"

namespace vorn {
namespace {

// Returns the first child of type W whose text equals the given one exactly, or null. The tests
// click the result directly, so the captions they pass must match the view's character for
// character.
template <class W>
W* Find(QWidget& w, const QString& text) {
  for (auto* b : w.findChildren<W*>())
    if (b->text() == text) return b;
  return nullptr;
}

TEST(SetupViews, DisplayListsAndApplyReachTheRecord) {
  TestApp();
  VnaState s;
  TestServices ts;
  DisplaySetupController c(s, ts.Get());
  c.Show();
  DisplaySetupView v(c);
  // With false the call returns while the window stays open, which leaves the test free to drive
  // the widgets itself.
  v.ShowDialog(false);
  EXPECT_TRUE(v.isVisible());
  auto lists = v.findChildren<QComboBox*>();
  ASSERT_EQ(lists.size(), 5u);
  lists[0]->setCurrentIndex(1);  // "Phase" sets the units to "deg"
  EXPECT_EQ(lists[2]->currentText(), "deg");
  Find<QRadioButton>(v, "ALL")->click();
  Find<QPushButton>(v, "Apply")->click();
  EXPECT_EQ(s.display.DisplayChannels[0].GraphType, "Phase");
  EXPECT_EQ(s.display.DisplayChannels[0].Units, "deg");
  EXPECT_EQ(s.display.ChannelLayout, "all");
  v.grab().save("/tmp/display_setup_view.png");
  Find<QPushButton>(v, "Close")->click();
  EXPECT_FALSE(v.isVisible());
  EXPECT_TRUE(ts.timer1.Enabled());
}

TEST(SetupViews, MemoryStoreButton) {
  TestApp();
  VnaState s;
  TestServices ts;
  MemorySetupController c(s, ts.Get());
  c.Show();
  MemorySetupView v(c);
  v.ShowDialog(false);
  // Show() ran Form_Load, whose SelectHold(0) ticks "Off".
  EXPECT_TRUE(Find<QRadioButton>(v, "Off")->isChecked());
  Find<QRadioButton>(v, "All")->click();
  Find<QPushButton>(v, "Store Data")->click();
  EXPECT_TRUE(s.display.MemoryPresent);
  // Index 3 is CH4, the last channel the "All" loop reaches, so a loop that stopped early would
  // show here.
  EXPECT_TRUE(s.display.DisplayChannels[3].MemoryStored);
}

}  // namespace
}  // namespace vorn
