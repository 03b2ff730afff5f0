// The limit lines and the display and memory set-up in the running program (demo mode):
// a limit line entered in "Limit Lines Set Up" makes the limit test pass or fail the
// sweeps of the demonstration attenuator, the status panel and the graph show it; the
// display and memory dialogs open centred above their buttons.

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cmath>

#include "app/gui/main_window.h"
#include "demo_program_rig.h"
#include "markers/gui/limits_view.h"

namespace vorn::test {
namespace {

struct ProgramLimits : DemoProgramRig {
  static void Type(QLineEdit* box, const QString& text) {
    box->setText(text);
    emit box->textEdited(text);
  }
  template <class W>
  static W* Find(QWidget* in, const QString& text) {
    for (W* w : in->findChildren<W*>())
      if (w->text() == text) return w;
    return nullptr;
  }
};

TEST_F(ProgramLimits, ALimitLineFailsOrPassesTheSweepsOfTheDemoAttenuator) {
  VnaState& s = program->State();
  // The channel that shows S21 of the attenuator (flat -10 dB).
  int ch = 0;
  for (int c = 1; c <= 4; ++c)
    if (s.display.DisplayChannels[c - 1].Parameter == "S21" && s.display.DisplayChannels[c - 1].GraphType == "LogMag")
      ch = c;
  ASSERT_NE(ch, 0);
  const QString start = QString::number(s.plan.StartFreq / 1e6), stop = QString::number(s.plan.StopFreq / 1e6);
  struct Case {
    const char* upper;
    const char* lower;
    bool fails;
  };
  for (const Case& c : {Case{"-12", "-20", true}, Case{"0", "-20", false}, Case{"0", "-9", true}}) {
    SCOPED_TRACE(std::string(c.upper) + " .. " + c.lower);
    // Limit > Channel n > Segment 1 over the whole sweep, Show Limits, Apply; Alarm,
    // Enable Limits, Apply and Close.
    QWidget* dialog = Opens("LimiLines");
    if (!dialog) dialog = program->Window().findChild<LimitsSetView*>();
    ASSERT_NE(dialog, nullptr);
    auto* tabs = dialog->findChild<QTabWidget*>();
    tabs->setCurrentIndex(ch - 1);
    QWidget* page = tabs->widget(ch - 1);
    QGroupBox* segment = nullptr;
    for (QGroupBox* g : page->findChildren<QGroupBox*>())
      if (g->title() == "Segment 1") segment = g;
    ASSERT_NE(segment, nullptr);
    const auto boxes = segment->findChildren<QLineEdit*>();
    ASSERT_EQ(boxes.size(), 4);
    Type(boxes[0], start);
    Type(boxes[1], stop);
    Type(boxes[2], c.upper);
    Type(boxes[3], c.lower);
    QCheckBox* show = Find<QCheckBox>(page, "Show Limits");
    if (!show->isChecked()) show->click();
    Find<QPushButton>(page, "Apply")->click();
    for (const char* box : {"Alarm", "Enable Limits"})
      if (QCheckBox* b = Find<QCheckBox>(dialog, box); !b->isChecked()) b->click();
    Find<QPushButton>(dialog, "Apply and Close")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(s.limits.LimitsActive);
    EXPECT_FLOAT_EQ(s.arrays.LimitValues(ch, s.plan.NumPoints / 2, 0), std::stof(c.upper));

    ASSERT_GE(MeasureSweeps(*program, 2), 2);
    EXPECT_EQ(s.limits.LimitFailed, c.fails);
    EXPECT_EQ(s.limits.ChannelLimitFail[static_cast<size_t>(ch - 1)], c.fails);
    const std::string panel = program->Window().Status().Panel(3);
    if (c.fails)
      EXPECT_EQ(panel, "S21 fail, Ch  " + std::to_string(ch));
    else
      EXPECT_EQ(panel.find("fail"), std::string::npos) << panel;
    fs::create_directories("test_output");
    program->Window().grab().save(QString("test_output/limit_test_%1_%2.png").arg(c.upper).arg(c.lower));
  }
}

// At their first opening; the main window moved so that both fit the screen above the
// buttons (the offscreen screen is 800 pixels square). Closed and opened again they stay
// where the user left them.
TEST_F(ProgramLimits, DisplayAndMemoryOpenCentredAboveTheirButtons) {
  program->Window().move(-300, -200);
  for (const char* command : {"SetDisplay", "SetMemory"}) {
    SCOPED_TRACE(command);
    QWidget* dialog = Opens(command);
    ASSERT_NE(dialog, nullptr);
    const QWidget* button = program->Window().Control(command);
    const QPoint at = button->mapToGlobal(QPoint(0, 0));
    const QRect f = dialog->frameGeometry();
    ASSERT_TRUE(dialog->screen()->availableGeometry().contains(f));
    EXPECT_NEAR(f.center().x(), at.x() + button->width() / 2, 4);
    EXPECT_NEAR(f.bottom() + 1, at.y(), 4);
    dialog->move(f.topLeft() + QPoint(30, 20));
    const QPoint moved = dialog->pos();
    dialog->close();
    ASSERT_EQ(Opens(command), dialog);
    EXPECT_EQ(dialog->pos(), moved);
    dialog->close();
  }
}

}  // namespace
}  // namespace vorn::test
