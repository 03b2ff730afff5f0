// The isolation and compression dialogs on screen after a simulated run, and printed.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

#include "mixer/gui/compression_view.h"
#include "mixer/tests/mixer_dialogs_rig.h"
#include "platform/tests/qt_test_app.h"

namespace vorn::test {
namespace {

// Callers click the result directly, so the caption must match a button's text exactly, down to
// the three spaces in "RF to IF and   LO to IF".
QPushButton* Button(QWidget& w, const QString& text) {
  for (auto* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

using ViewRig = MixerDialogsRig;

void Save(QWidget& w, const char* name) {
  w.resize(w.sizeHint().expandedTo(QSize(1000, 480)));
  EXPECT_TRUE(SaveTestPicture(w, name));
}

TEST(MixerDialogViews, IsolationAfterASimulatedRunShowsItsTracesAndDoneSteps) {
  TestApp();
  ViewRig r;
  IsolationView view(r.isoDlg, r.isoFiles, r.isoGraph, &r.rig.svc.prompter);
  r.isoDlg.Text[1] = "100", r.isoDlg.Text[3] = "50", r.isoDlg.Text[4] = "2000";
  // The texts were written straight into the controller, so the view is synchronised before Apply
  // is clicked.
  view.Sync();
  Button(view, "Apply")->click();
  Button(view, "RF to IF")->click();
  Button(view, "LO to IF/RF")->click();
  // The calibrations leave their own scale; the measurement's is set as a user would.
  r.rig.svc.prompter.inputs = {"-60, -10"};
  // Consumes the answer queued just above, so the queue has to be filled before this call.
  r.isoDlg.Set_graph_scale_Click();
  // The calibrations above ran with the link the rig starts with; the mixer goes into the path
  // only now, for the measurements.
  r.setup.link = MixerSetupSim::Link::Mixer;
  Button(view, "RF to IF and   LO to IF")->click();
  r.setup.loLeakDb = -30;
  Button(view, "LO to RF")->click();
  EXPECT_TRUE(r.isoDlg.iso.ToIFMeasDone && r.isoDlg.iso.ToRFMeasDone);
  EXPECT_EQ(view.windowTitle(), "Mixer measurements 2 (port to port isolation)");
  EXPECT_EQ(r.isoGraph->Points().size(), 51u);
  Save(view, "mixer_isolation.png");
}

TEST(MixerDialogViews, CompressionAfterASimulatedRunShowsItsPoints) {
  TestApp();
  ViewRig r;
  r.setup.saturation = 0.08;
  CompressionView view(r.compDlg, r.compFiles, r.compGraph, &r.rig.svc.prompter);
  Button(view, "Apply")->click();
  // The caption alone does not settle which button is meant: one is clicked only if its parent
  // widget has no check box anywhere below it.
  for (QPushButton* b : view.findChildren<QPushButton*>())
    if (b->text() == "Calibrate" && b->parentWidget()->findChildren<QCheckBox*>().empty()) b->click();
  r.setup.link = MixerSetupSim::Link::Mixer;
  Button(view, "Measure")->click();
  ASSERT_TRUE(r.compDlg.comp.CompThruDone);
  // Every line edit is searched for the controller's result text, so the check holds wherever the
  // view places that box.
  std::vector<QString> shown;
  for (QLineEdit* e : view.findChildren<QLineEdit*>()) shown.push_back(e->text());
  EXPECT_NE(std::find(shown.begin(), shown.end(), QString::fromStdString(r.compDlg.Text[8])), shown.end());
  EXPECT_NE(r.compDlg.Text[8], "Not in range");
  Save(view, "mixer_compression.png");
}

// The printed page: one page, the window at 80 % of the page's width or height.
TEST(MixerDialogViews, PrintingTheWindowGivesOnePageAtEightyPercent) {
  TestApp();
  if (std::system("gs -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "no PostScript interpreter to look at the page";
  ViewRig r;
  IsolationView view(r.isoDlg, r.isoFiles, r.isoGraph, &r.rig.svc.prompter);
  view.resize(1000, 480);
  const std::string pdf = r.Path("print.pdf");
  QPrinter& printer = view.Printer().Printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  // With no margins the page's printable area is the whole rendered image, so the fractions
  // measured below are fractions of the page.
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  ASSERT_EQ(view.Printer().PrintWindow(), "");
  // Ghostscript replaces %d with the page number, counting from 1, so page2.png would appear only
  // if a second page had been printed.
  const std::string pages = r.Path("page%d.png");
  const std::string cmd = "gs -q -dBATCH -dNOPAUSE -sDEVICE=png16m -r36 -sOutputFile=" + pages + " " + pdf;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(r.Path("page1.png")));
  EXPECT_FALSE(std::filesystem::exists(r.Path("page2.png")));
  const QImage page(QString::fromStdString(r.Path("page1.png")));
  ASSERT_FALSE(page.isNull());
  // The bounds start inside out, so the first dark pixel sets all four; on a blank page right
  // stays -1 and the ASSERT_GE below stops the test.
  int left = page.width(), right = -1, top = page.height(), bottom = -1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 250) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, left);
  // Both edges are inclusive, hence the + 1. On an A4 page, about 298 pixels wide at 36 dpi, left
  // 30 and right 267 give 238 / 298, or 0.799.
  const double wide = (right - left + 1.0) / page.width(), tall = (bottom - top + 1.0) / page.height();
  // The window is wider than the page is in proportion: its width takes the 80 %.
  EXPECT_NEAR(std::max(wide, tall), 0.8, 0.02) << wide << " x " << tall;
  EXPECT_NEAR((left + right) / 2.0, page.width() / 2.0, 2.0);
}

}  // namespace
}  // namespace vorn::test
