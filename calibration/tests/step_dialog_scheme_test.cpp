// The window colours on the step dialogs: the short/open and load dialogs change only
// their two measure buttons (a measured step's highlight included); the open and
// through dialogs take the colours throughout.

#include <gtest/gtest.h>

#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>

#include "calibration/gui/step_dialog_windows.h"
#include "calibration/tests/cal_rig.h"
#include "controls/gui/colour_value.h"
#include "platform/tests/qt_test_app.h"

namespace vorn {
namespace {

// Windows and frames are compared by the palette's Window role, push buttons by its Button role,
// so the colours are read without rendering anything.
QColor Back(const QWidget* w) { return w->palette().color(QPalette::Window); }
QColor Face(const QWidget* w) { return w->palette().color(QPalette::Button); }

QPushButton* Button(QWidget& w, const QString& text) { return ChildShowing<QPushButton>(w, text); }

TEST(StepDialogScheme, ShortOpenAndLoadChangeOnlyTheirMeasureButtons) {
  TestApp();
  auto rig = cal_test::RigWithPlan();
  rig->ir.state.kit.ThruDataAvail = true;
  rig->cal->Select(rig->cal->Option7);
  ColourRoles& roles = rig->ir.state.colours;
  QtCalOtherSteps steps(*rig->cal, &rig->ir.ts.prompter, roles);

  struct Case {
    StepDialog dialog;
    const char* firstButton;  // measured before the colours change (null: none)
    bool wholeWindow;
  };
  for (const Case& c : {Case{StepDialog::ShortCal, "Port 1 Short, Port 2 Open", false},
                        Case{StepDialog::MatchCal, "Port 1 Load, Port 2 Short", false},
                        Case{StepDialog::OpenCal, nullptr, true}, Case{StepDialog::ThruCalForm, nullptr, true}}) {
    // roles refers to the state shared by all the cases, so the colours set by the previous case
    // have to be cleared before this dialog is shown.
    roles = ColourRoles{};
    StepDialogWindow& w = steps.Window(c.dialog);
    SCOPED_TRACE(w.windowTitle().toStdString());
    steps.Dialogs().Show(c.dialog);
    w.Sync();
    if (c.firstButton) {
      QPushButton* first = Button(w, c.firstButton);
      ASSERT_NE(first, nullptr);
      first->click();
      ASSERT_EQ(first->text(), QString(c.firstButton) + " *");
      ASSERT_EQ(Face(first), ColourValueToQColor(roles.ButtonOnColour)) << "a measured step is lit";
    }
    auto* frame = w.findChild<QGroupBox*>();
    QPushButton* close = Button(w, "Close");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(close, nullptr);
    // Taken after the measurement but before the colours change: these are the values the
    // short/open and load dialogs must keep.
    const QColor windowBefore = Back(&w), frameBefore = Back(frame), closeBefore = Face(close);

    // The three values differ from one another, so a part painted with the wrong role shows up.
    roles.BackColour = 0x00B4E6C8;
    roles.ButtonColour = 0x0080C0FF;
    roles.ButtonOnColour = 0x000000FF;
    steps.ApplyScheme(c.dialog);

    const QColor back = ColourValueToQColor(roles.BackColour), button = ColourValueToQColor(roles.ButtonColour);
    // This includes the button just measured, which must change from the highlight to the plain
    // ButtonColour. The close button lies outside the frame and is checked separately below.
    for (QPushButton* b : frame->findChildren<QPushButton*>()) EXPECT_EQ(Face(b), button) << b->text().toStdString();
    const StepDialogButtons& model = steps.Dialogs().Buttons(c.dialog);
    EXPECT_EQ(model.Command1.Colour, SchemeColour::Button) << "shown plain again at the next opening";
    EXPECT_EQ(Back(&w), c.wholeWindow ? back : windowBefore);
    EXPECT_EQ(Back(frame), c.wholeWindow ? back : frameBefore);
    EXPECT_EQ(Face(close), c.wholeWindow ? button : closeBefore);
    // The same steps object serves all four cases, so each dialog is closed before the next one is
    // shown.
    steps.Dialogs().Form_QueryUnload(c.dialog);

    if (c.dialog == StepDialog::ShortCal) {
      // The picture is for looking at: the test checks that it was saved, not what it shows. The
      // path is relative to the working directory, and mkpath succeeds if the directory already
      // exists.
      w.resize(w.sizeHint());
      QDir().mkpath("test_output");
      EXPECT_TRUE(w.grab().toImage().save("test_output/short_open_cal_scheme.png"));
    }
  }
}

}  // namespace
}  // namespace vorn
