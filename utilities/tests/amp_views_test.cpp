/*
 * Runs the amplifier test dialogs on the simulated analyser and checks what reaches the screen, a
 * picture file and a PDF. The controllers do the work; a view shows new values after Sync, so the
 * tests press buttons on the controller, sync and then look at the widgets. The last test needs no
 * dialog and checks the conditions for opening one from the menu.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

#include "platform/qt/qt_aux_graph.h"
#include "utilities/gui/amp_test_views.h"
#include "controls/gui/dialog_print.h"
#include "controls/gui/tests/print_dialog_driver.h"
#include "platform/tests/qt_test_app.h"
#include "utilities/tests/amp_rig.h"

namespace vorn {
namespace {

// Made once and never destroyed: the printer dialog's parts must not outlive it at exit.
QApplication& App() { return TestApp(); }

QString PicturePath(const char* name) {
  return QString::fromStdString((std::filesystem::temp_directory_path() / name).string());
}

TEST(AmpViews, GainCompressionDialogShowsItsResultAndGraphAfterASimulatedRun) {
  // Qt needs the application object before the first widget is constructed, so this comes ahead of
  // the view.
  App();
  AmpRig r;
  GainCompressionView view(*r.gc);
  r.bench.padInDb = 10.0;
  r.gc->Text2 = "10";
  r.gc->Text1 = "1050";
  view.Sync();
  r.bench.throughConnected = true;
  r.gc->Calibrate_Click();
  r.bench.throughConnected = false;
  r.gc->Start_Click();
  view.Sync();
  view.resize(900, 420);
  view.show();
  QApplication::processEvents();
  EXPECT_EQ(view.Graph()->PointCount(0), 24);
  EXPECT_EQ(view.Graph()->PointCount(1), 24);
  const auto edits = view.findChildren<QLineEdit*>();
  bool shown = false;
  // Searches the edits by their text, so the check does not depend on which box holds the result.
  for (QLineEdit* e : edits) shown |= e->text().toStdString() == r.gc->Text4;
  EXPECT_TRUE(shown);
  const QImage picture = view.grab().toImage();
  EXPECT_TRUE(picture.save(PicturePath("vorn_gain_compression.png")));
  // Printing draws the dialog into a document.
  const QString pdf = PicturePath("vorn_gain_compression.pdf");
  // An empty string is the success answer; the size check below then rules out a file with next to
  // nothing in it.
  EXPECT_EQ(PrintDialogToPdf(view, pdf), "");
  EXPECT_GT(QFile(pdf).size(), 1000);
}

TEST(AmpViews, PrintFilesAreCheckedAndWrittenWhole) {
  App();
  AmpRig r;
  GainCompressionView view(*r.gc);
  view.Sync();
  ExpectPrintFilesKeptSafe(
      [&] {
        // Cleared before each print so that the text returned belongs to this attempt; empty means
        // nothing was said.
        r.Prompts().shown.clear();
        r.gc->Print_Click();
        const auto said = r.Messages();
        return said.empty() ? std::string() : said.back();
      },
      std::filesystem::temp_directory_path() / "vorn_amp_print_file");
}

TEST(AmpViews, AmPmDialogShowsItsReadoutAndGraphAfterASimulatedRun) {
  App();
  AmpRig r;
  AmPmView view(*r.am);
  r.bench.amp.amPmDegPerDb = 2.0;
  r.bench.padInDb = 10.0;
  r.am->Text2 = "10";
  r.am->Text6 = "-20";
  r.am->Text1 = "1030";
  r.bench.throughConnected = true;
  r.am->Calibrate_Click();
  r.bench.throughConnected = false;
  r.am->Start_Click();
  view.Sync();
  view.resize(900, 380);
  view.show();
  QApplication::processEvents();
  // One point for each of the 21 levels, and a readout equal to the 2 deg/dB set on the bench.
  EXPECT_EQ(view.Graph()->PointCount(0), 21);
  EXPECT_EQ(r.am->Text4, "2.00");
  EXPECT_TRUE(view.grab().toImage().save(PicturePath("vorn_am_pm.png")));
}

// A sweep counts as running if MeasIdle is false or Measuring is true, either alone being enough.
// Either CalS21 or CalS11S21 satisfies the calibration check. A refusal gives exactly one message,
// and permission gives none.
TEST(AmpViews, MenuChecksRefuseARunningSweepAndAMissingTransmissionCalibration) {
  struct Case {
    bool idle, measuring, s21, s11s21;
    std::string message;
  } cases[] = {{false, false, true, false, "Stop Sweep First"},
               {true, true, true, false, "Stop Sweep First"},
               {true, false, false, false, "No S21 Calibration"},
               {true, false, false, true, ""},
               {true, false, true, false, ""}};
  for (const Case& c : cases) {
    // Fresh state and prompter for each case, so messages do not carry over.
    VnaState s;
    ScriptedPrompter ask;
    s.run.MeasIdle = c.idle;
    s.run.Measuring = c.measuring;
    s.cal.CalS21 = c.s21;
    s.cal.CalS11S21 = c.s11s21;
    EXPECT_EQ(AmpTestMenuAllowed(s, ask, "P1dB Test"), c.message.empty());
    EXPECT_EQ(ask.MessageTexts(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  }
}

}  // namespace
}  // namespace vorn
