// The Qt views of the service dialogs, rendered offscreen and driving their controllers.

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <algorithm>

#include "base/text_file.h"
#include "instrument/gui/eeprom_backup_view.h"
#include "instrument/gui/self_test_view.h"
#include "instrument/tests/service_sim_fixture.h"

namespace vorn {
namespace {

// Returns the one QApplication, which must exist before any widget is made, and reuses an instance
// created elsewhere. The arguments are static because Qt keeps referring to argc and argv for as
// long as the application lives.
QApplication& App() {
  static int argc = 1;
  static char name[] = "instrument_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

// Finds a button by its exact caption and returns null when there is none, so tests assert on it
// before the first click.
QPushButton* Button(QWidget& w, const QString& text) {
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Grabs the widget and looks for a pixel that differs from the top left corner. Sampling every
// third row and column is enough to tell a drawn dialog from a blank one.
bool RendersSomething(QWidget& w) {
  w.resize(480, 320);
  const QImage image = w.grab().toImage();
  if (image.isNull() || image.width() == 0) return false;
  const QColor first = image.pixelColor(0, 0);
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3)
      if (image.pixelColor(x, y) != first) return true;
  return false;
}

struct ServiceViewsFixture : test::ServiceSimFixture {
  void SetUp() override {
    // The application comes first, ahead of the link set-up and any view a test builds.
    App();
    ServiceSimFixture::SetUp();
  }
};

TEST_F(ServiceViewsFixture, DiagnosticsViewMirrorsAndDrivesItsController) {
  bool miscCorrOff = false;
  int returnToStart = 0;
  DiagnosticsHooks hooks;
  // The hooks point at the locals above, so the clicks below can be checked through those
  // variables.
  hooks.miscCorrOff = &miscCorrOff;
  hooks.returnToStart = &returnToStart;
  DiagnosticsTestsController c(state, link, svc, hooks);
  DiagnosticsTestsView view(c);
  c.Show();
  view.Sync();
  EXPECT_EQ(view.windowTitle(), "Hardware Diagnostics");
  const auto boxes = view.findChildren<QLineEdit*>();
  // The counts are asserted before the lists are indexed. The order of the children matters too,
  // as the later checks address boxes and radio buttons by position.
  ASSERT_EQ(boxes.size(), 4);
  EXPECT_EQ(boxes[0]->text(), " -");
  const auto frames = view.findChildren<QGroupBox*>();
  ASSERT_EQ(frames.size(), 3);
  EXPECT_EQ(frames[0]->title(), "Tests");
  EXPECT_EQ(frames[1]->title(), "Miscellaneous corrections");
  const auto radios = view.findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 4);
  // Buttons 0 and 3 are checked at the same time, so the four do not form a single exclusive
  // group.
  EXPECT_TRUE(radios[0]->isChecked());
  EXPECT_TRUE(radios[3]->isChecked());
  EXPECT_EQ(radios[1]->toolTip(),
            "Select to disable software enhancements to know hardware errors (not recommended)");
  EXPECT_TRUE(RendersSomething(view));

  // Start Tests in demo mode fills the four boxes.
  state.run.InDemoMode = true;
  ASSERT_NE(Button(view, "Start Tests"), nullptr);
  Button(view, "Start Tests")->click();
  for (QLineEdit* b : boxes) EXPECT_EQ(b->text(), "OK");

  radios[1]->click();
  EXPECT_TRUE(miscCorrOff);
  EXPECT_TRUE(radios[1]->isChecked());
  EXPECT_FALSE(radios[0]->isChecked());
  radios[2]->click();
  EXPECT_EQ(returnToStart, 1);

  // The value is set on the controller without another Sync, so the view has to follow the change
  // by itself.
  c.ProgressBar1.SetValue(55);
  EXPECT_EQ(view.findChild<QProgressBar*>()->value(), 55);

  Button(view, "Close")->click();
  // Closing hides the form and leaves the main timer running.
  EXPECT_FALSE(c.Form.Visible);
  EXPECT_TRUE(ts.timer1.Enabled());
}

TEST_F(ServiceViewsFixture, EepromViewsDriveBackUpAndRestore) {
  EepromBkController bk(state, link, svc);
  EepromBkView bkView(bk);
  bk.Show();
  bkView.Sync();
  EXPECT_EQ(bkView.windowTitle(), "EEPROM Back Up");
  ASSERT_NE(Button(bkView, "Back Up"), nullptr);
  EXPECT_EQ(Button(bkView, "Back Up")->toolTip(), "Click to save internal EEPROM data to disk");
  EXPECT_TRUE(RendersSomething(bkView));
  const std::string bak = (dir / "Diagnostic" / "view.bak").string();
  analyser.FixEepromSum();
  // The file name is queued before the click, because the handler asks the prompter for it while
  // the click is being processed.
  ts.prompter.files.push_back(bak);
  Button(bkView, "Back Up")->click();
  EXPECT_TRUE(std::filesystem::exists(bak));
  EXPECT_FALSE(bk.Form.Visible);
  // Integer arithmetic: 102000 / 1024 = 99, so the bar is left at 99 and not at 100.
  EXPECT_EQ(bkView.findChild<QProgressBar*>()->value(), 100 * 1020 / 1024);

  EepromRestController rest(state, link, svc);
  EepromRestView restView(rest);
  rest.Show();
  restView.Sync();
  EXPECT_EQ(restView.windowTitle(), "Restore EEPROM");
  EXPECT_TRUE(RendersSomething(restView));
  // Set by hand to imitate a restore in progress: closing must then be refused with a message and
  // the form stay open. The flag is cleared again before the real restore is started.
  rest.RestoreBusy = true;
  Button(restView, "Close / Abort")->click();
  EXPECT_EQ(ts.prompter.MessageTexts().back(), "Writing to EEPROM. Cannot Interrupt");
  EXPECT_TRUE(rest.Form.Visible);
  rest.RestoreBusy = false;
  // A copy, taken before the memory is zeroed. The final comparison can then succeed only if the
  // restore wrote the saved bytes back.
  const std::vector<uint8_t> image = analyser.Eeprom();
  std::fill(analyser.Eeprom().begin(), analyser.Eeprom().end(), uint8_t{0});
  ts.prompter.files.push_back(bak);
  Button(restView, "Start")->click();
  EXPECT_EQ(analyser.Eeprom(), image);
  EXPECT_FALSE(rest.Form.Visible);
}

}  // namespace
}  // namespace vorn
