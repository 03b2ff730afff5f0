// The "Save on trigger utility" window offscreen: edits reach the controller before its
// handlers run, the graph shows the plot, and closing only hides the window.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <cstdlib>

#include "platform/tests/qt_test_app.h"
#include "trigger_capture/gui/save_on_trigger_view.h"

namespace vorn {
namespace {

QPushButton* Button(QWidget& w, const QString& text) {
  for (auto* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

TEST(SaveOnTriggerViewTest, PlotsWhatTheWidgetsSay) {
  TestApp();
  VnaState state;
  TestServices ts;
  Services svc = ts.Get();
  state.cal.Cal12Term = true;
  ChartAuxGraph graph;
  SaveOnTriggerController c(state, svc, graph, nullptr);
  SaveOnTriggerView view(c, graph);
  c.Show();
  view.Sync();
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(view.windowTitle(), "Save on trigger utility");

  // Four sweeps of 101 points, S11 and S21.
  CaptureSet& set = c.MutableSet();
  set.CaptStartFreq = 100e6;
  set.CaptStepFreq = 10e6;
  set.CaptNumPoints = 101;
  set.CaptStopFreq = 1100e6;
  for (int s = 1; s <= 4; ++s)
    for (int p = 1; p <= 101; ++p) {
      const double db = -2.0 * s - 5.0 * std::sin(p / 15.0);
      set.Put(CaptPart::S21Re, p, s, std::pow(10.0, db / 20.0), 101, 4);
      set.Put(CaptPart::S11Re, p, s, std::pow(10.0, (db - 15.0) / 20.0), 101, 4);
    }
  state.sot.SaveonTrigCount = 4;
  view.Sync();

  // The plot panel's S11 (the first of the two) ticked, sweeps 1 to 3 typed.
  for (auto* box : view.findChildren<QCheckBox*>())
    if (box->text() == "S11") {
      box->setChecked(true);
      break;
    }
  view.findChildren<QPlainTextEdit*>().front()->setPlainText("1-3");
  ASSERT_NE(Button(view, "Plot"), nullptr);
  Button(view, "Plot")->click();
  EXPECT_TRUE(ts.prompter.shown.empty());
  EXPECT_EQ(graph.View()->chart()->series().size(), 6);  // S11 and S21 of three sweeps
  EXPECT_EQ(c.Panel.sweepList, "1-3");
  EXPECT_EQ(c.Panel.plotParams[0], 1);
  EXPECT_EQ(c.Panel.saveParams[0], 0) << "the save panel's S11 is a box of its own";

  view.resize(1100, 620);
  const char* out = std::getenv("VORN_PICTURES");
  if (out != nullptr) view.grab().save(QString(out) + "/sot_view.png");

  // The target typed in the window is applied; closing hides the window only.
  for (auto* edit : view.findChildren<QLineEdit*>())
    if (edit->text() == "16") edit->setText("5");
  Button(view, "Apply target")->click();
  EXPECT_EQ(state.sot.SaveonTrigTarget, 5);
  view.close();
  EXPECT_FALSE(view.isVisible());
  EXPECT_FALSE(c.Form.Visible);
  EXPECT_EQ(c.Set().CaptNumPoints, 101) << "the capture stays";
}

}  // namespace
}  // namespace vorn
