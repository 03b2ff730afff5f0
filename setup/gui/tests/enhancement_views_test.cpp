// The set-up windows offscreen: their widgets follow the controllers, a click runs the
// handler, and each window is grabbed to a picture.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "setup/gui/enhancement_view.h"
#include "setup/gui/td_views.h"

namespace vorn {
namespace {

// A QApplication must exist before any widget, and only one per process. It keeps using argc and
// argv after construction, so these are static as well.
QApplication& App() {
  static int argc = 1;
  static char name[] = "setup_gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// Matches the whole text exactly and returns the first hit or null, so a test can also look for a
// readout by its value.
template <class W>
W* Find(QWidget& root, const QString& text) {
  for (W* w : root.findChildren<W*>())
    if (w->text() == text) return w;
  return nullptr;
}

// mkpath also succeeds when the directory is already there, and the fixed name means that a later
// run overwrites the picture.
QString Picture(QWidget& w, const char* name) {
  const QString dir = QDir::tempPath() + "/vorn_setup_views";
  QDir().mkpath(dir);
  const QString path = dir + "/" + name;
  w.grab().save(path);
  return path;
}

struct EnhancementViews : ::testing::Test {
  // Runs before the test body, so the application exists when the first view is built.
  void SetUp() override { App(); }
  TestServices ts;
  Services svc = ts.Get();
  VnaState state;
};

TEST_F(EnhancementViews, EnhancementWindowAppliesTypedValues) {
  EnhancementController c{state, svc};
  c.Text1 = "50";
  EnhancementView v{c};
  c.Show();
  v.Sync();
  ASSERT_TRUE(v.isVisible());
  EXPECT_EQ(v.windowTitle(), "Enhancement Set Up");
  QLineEdit* averages = nullptr;
  for (QLineEdit* e : v.findChildren<QLineEdit*>())
    if (e->text() == "1" && e->toolTip() == "Enter number of averages to be used") averages = e;
  ASSERT_NE(averages, nullptr);
  averages->setText("300");
  // setText does not emit textEdited, so the signal is sent by hand to stand for the user's
  // typing.
  emit averages->textEdited("300");
  Find<QPushButton>(v, "Apply")->click();
  // 300 is above the range of 1 to 255, so Apply replaces it in the box as well as in the
  // settings.
  EXPECT_EQ(averages->text(), "255");
  EXPECT_EQ(state.settings.NumAveragesSet, 255);
  Find<QRadioButton>(v, "Velocity factor")->click();
  EXPECT_TRUE(c.Ref.Option4.Value);
  const QString png = Picture(v, "enhancement.png");
  EXPECT_FALSE(QPixmap(png).isNull());
  Find<QPushButton>(v, "Close")->click();
  EXPECT_FALSE(v.isVisible());
}

TEST_F(EnhancementViews, TimeDomainOptionsTypingSelectsEnteredTimes) {
  TdOptionsController c{state, svc};
  TdOptionsView v{c};
  c.Show();
  v.Sync();
  QRadioButton* entered = Find<QRadioButton>(v, "Enter T1, T2");
  ASSERT_NE(entered, nullptr);
  EXPECT_FALSE(entered->isChecked());
  QLineEdit* t1 = nullptr;
  // The box is recognised by its initial text, so it has to be found before anything is typed.
  for (QLineEdit* e : v.findChildren<QLineEdit*>())
    if (e->text() == "-5.000") t1 = e;
  ASSERT_NE(t1, nullptr);
  t1->setText("1");
  emit t1->textEdited("1");
  EXPECT_TRUE(entered->isChecked());
  EXPECT_FALSE(QPixmap(Picture(v, "td_options.png")).isNull());
}

TEST_F(EnhancementViews, TdrSweepCalculatorShowsItsReadouts) {
  TdrSweepController c{state, svc};
  TdrSweepView v{c};
  c.StartText = "10";
  v.Sync();
  Find<QPushButton>(v, "Calculate range")->click();
  // The range in ns, then in metres: 36.117 / 120.471 is about 0.2998 m per ns, the speed of light
  // in free space.
  EXPECT_NE(Find<QLabel>(v, "120.471"), nullptr);
  EXPECT_NE(Find<QLabel>(v, "36.117"), nullptr);
  EXPECT_FALSE(QPixmap(Picture(v, "tdr_sweep.png")).isNull());
}

}  // namespace
}  // namespace vorn
