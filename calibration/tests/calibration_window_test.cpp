// The calibration dialog's view: the widgets follow the controller, a click goes to its
// handler, and pictures of the dialog for the S11 and a two-port type.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>

#include "calibration/gui/calibration_window.h"
#include "calibration/tests/cal_rig.h"
#include "platform/tests/qt_test_app.h"

namespace vorn {
namespace {

using cal_test::CalRig;

// Finds a child by the text it shows at that moment, so a button must be looked up under its new
// caption once a step is done: "Load" before the measurement, "Load *" after it.
template <class W>
W* Showing(QWidget& w, const QString& text) {
  return ChildShowing<W>(w, text);
}

// Writes the picture to /tmp on every run and also to the directory in VORN_KEEP_PICTURES when
// that is set. Only the width is checked, and it must exceed minWidth: with the default, 200 fails
// and 201 passes.
void SavePicture(QWidget& w, const char* name, int minWidth = 200) {
  const QImage image = w.grab().toImage();
  if (const char* keep = std::getenv("VORN_KEEP_PICTURES")) image.save(QString(keep) + "/" + name);
  image.save(QString::fromStdString(std::string("/tmp/") + name));
  EXPECT_GT(image.width(), minWidth);
}

TEST(CalibrationWindow, FollowsTheControllerAndForwardsClicks) {
  TestApp();
  CalRig rig;
  rig.ir.StartUp();
  rig.ir.state.kit.P1().Name = "N-male";
  CalibrationWindow window(*rig.cal, rig.ir.state.colours);
  rig.cal->Show();
  // The checks below read widgets, so the view first takes over the controller's state.
  window.Sync();
  auto* combo = window.findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 19);
  EXPECT_EQ(combo->currentText(), "101");
  ASSERT_NE(Showing<QLineEdit>(window, "N-male"), nullptr);
  // S11 chosen in the view: the transmission steps disabled.
  Showing<QRadioButton>(window, "S11")->click();
  // No Sync follows the click: the view has to refresh itself, or the button checks below would
  // see the old state.
  EXPECT_EQ(rig.cal->SelectedKind(), CalKind::S11);
  EXPECT_FALSE(Showing<QPushButton>(window, "Isolation")->isEnabled());
  EXPECT_TRUE(Showing<QPushButton>(window, "Load")->isEnabled());
  window.resize(window.sizeHint());
  SavePicture(window, "calibration_s11.png");
  // The two-kit type after a measured load.
  Showing<QRadioButton>(window, "Insertable DUT(2 cal kits)")->click();
  // Apply comes before the load step and must leave SweepSet true.
  Showing<QPushButton>(window, "Apply")->click();
  EXPECT_TRUE(rig.ir.state.run.SweepSet);
  Showing<QPushButton>(window, "Load")->click();
  ASSERT_NE(Showing<QPushButton>(window, "Load *"), nullptr);
  EXPECT_TRUE(Showing<QPushButton>(window, "Isolation")->isEnabled());
  SavePicture(window, "calibration_two_kits.png");
  // Close hides the dialog.
  window.show();
  Showing<QPushButton>(window, "Close")->click();
  EXPECT_EQ(rig.hides, 1);
}

}  // namespace
}  // namespace vorn

#include "calibration/gui/step_dialog_windows.h"

namespace vorn {
namespace {

TEST(StepDialogWindows, MeasureAndCloseThroughTheView) {
  TestApp();
  auto rig = cal_test::RigWithPlan();
  // Keeps Option7 from falling back to the two-kit type.
  rig->ir.state.kit.ThruDataAvail = true;
  rig->cal->Select(rig->cal->Option7);
  QtCalOtherSteps steps(*rig->cal, &rig->ir.ts.prompter, rig->ir.state.colours);
  StepDialogWindow& w = steps.Window(StepDialog::OpenCal);
  steps.Dialogs().Show(StepDialog::OpenCal);
  w.Sync();
  EXPECT_EQ(w.windowTitle(), "Open Calibration");
  Showing<QPushButton>(w, "Port 1 Open")->click();
  ASSERT_NE(Showing<QPushButton>(w, "Port 1 Open *"), nullptr);
  // Drops earlier messages so that the comparison below sees only the question asked by Close.
  rig->ClearMessages();
  // Only port 1 has been measured, so Close asks before leaving; the scripted No must keep the
  // dialog visible.
  rig->ir.ts.prompter.answers = {MsgResult::No};
  Showing<QPushButton>(w, "Close")->click();
  EXPECT_EQ(rig->Messages(), std::vector<std::string>{"Open cal not complete. Exit anyway?"});
  EXPECT_TRUE(steps.Dialogs().Visible(StepDialog::OpenCal));
  w.resize(w.sizeHint());
  SavePicture(w, "open_cal.png", 100);
}

}  // namespace
}  // namespace vorn
