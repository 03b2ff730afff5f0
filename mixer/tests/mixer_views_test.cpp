// The three windows drawn offscreen from their controllers; the pictures go to
// test_output/ for a look.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "mixer/gui/mixer_windows.h"
#include "mixer/tests/mixer_rig.h"
#include "platform/tests/qt_test_app.h"

namespace vorn::test {
namespace {

// The widget is never shown here, so adjustSize gives it the size its layout asks for before the
// picture is taken.
void Save(QWidget& w, const char* name) {
  w.adjustSize();
  EXPECT_TRUE(SaveTestPicture(w, name));
}

// Compares the whole caption, trailing blanks included, and gives the first match or null.
QPushButton* Button(QWidget& w, const QString& text) {
  for (auto* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

TEST(MixerViews, SelectInstrumentShowsTheControllersState) {
  // Qt needs an application object before any widget is built, so this call comes first in each
  // test.
  TestApp();
  MixerRig rig;
  // Both selections are made before the view exists, so the view has to take them from the
  // controller when it is built.
  rig.sel->LoIndex = 5;
  rig.sel->MeterIndex = kKeysightU2000;
  SelectInstrumentView view(*rig.sel);
  ASSERT_NE(Button(view, "Apply"), nullptr);
  Button(view, "Apply")->click();
  EXPECT_EQ(rig.ext.ExtInstrReady, -1);
  const auto lists = view.findChildren<QListWidget*>();
  ASSERT_EQ(lists.size(), 2);
  EXPECT_EQ(lists[0]->count(), 7);
  EXPECT_EQ(lists[1]->count(), 8);
  EXPECT_EQ(lists[0]->currentItem()->text(), "TTi TGR6000 (USB COM)");
  QStringList boxes;
  for (auto* e : view.findChildren<QLineEdit*>()) boxes << e->text();
  // This name and the USB address below belong to instruments on the rig's simulated buses.
  // Finding them in the boxes shows that the click reached the controller and that the view
  // refreshed afterwards.
  EXPECT_TRUE(boxes.contains("TGR6000 (USB COM port)"));
  EXPECT_TRUE(boxes.contains("USB0::0x2A8D::0x1918::MY00012345::0::INSTR"));
  EXPECT_TRUE(boxes.contains("1000.0"));
  EXPECT_EQ(Button(view, "Set")->toolTip(), "Click to set the LO source as shwon.");
  Save(view, "mixer_select_instrument.png");
}

TEST(MixerViews, ChooserAndCableWindow) {
  TestApp();
  MixerRig rig;
  MixerChooserController chooser(*rig.sel, rig.ext, rig.svc.Get());
  std::vector<MixerMeasurement> opened;
  chooser.OpenMeasurement = [&](MixerMeasurement m) { opened.push_back(m); };
  MixerChooserView cv(chooser);
  EXPECT_EQ(cv.windowTitle(), "Mixer measurements selection");
  Save(cv, "mixer_chooser.png");
  // The blanks at the end are part of the caption and must stay for the lookup to succeed.
  Button(cv, "3. Conversion loss output compression          ")->click();
  EXPECT_EQ(opened, std::vector<MixerMeasurement>{MixerMeasurement::Compression});

  IfCableController cable(*rig.sel);
  IfCableView view(cable);
  auto* box = view.findChild<QLineEdit*>();
  ASSERT_NE(box, nullptr);
  box->setText("0.456");
  // setText does not emit textEdited, which Qt reserves for edits by the user, so the signal is
  // sent by hand to let the controller hear of the new text.
  emit box->textEdited("0.456");
  Button(view, "Apply and Close")->click();
  EXPECT_EQ(rig.sel->Get_P2_CableLoss(), 0.456);
  // Only the display is rounded to two decimals; the stored loss keeps 0.456.
  EXPECT_EQ(box->text(), "0.46");
  Save(view, "mixer_if_cable.png");
}

TEST(MixerViews, ProgramWindowsAreCreatedOnceAndKept) {
  TestApp();
  VnaState state;
  TestServices svc;
  FixedReceiver rx;
  ProgramInstrumentLinks program(&rx);
  MixerWindows windows(state, svc.Get(), program.links);
  SelectInstrumentController& first = windows.Instruments();
  first.LoIndex = 6;
  // The address must be the same on a second request, otherwise the selection made through the
  // first reference would be lost.
  EXPECT_EQ(&windows.Instruments(), &first);
  EXPECT_EQ(first.LoList.size(), 7u);
  // Without a GPIB driver: the IO-library message.
  first.MeterIndex = kInternalMeter;
  first.Apply_Click();
  EXPECT_EQ(svc.prompter.MessageTexts().at(0), "Error communicating with instrument. Ensure IO library is installed.");
  // The cable window opens modally and its Apply hides it again.
  QTimer::singleShot(0, [] {
    // Queued before the window opens, because OpenIfCable blocks in its own event loop until the
    // window is hidden. The zero timer fires inside that loop and clicks the button; without it
    // the test would hang.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == "IF Cable length parameters")
        for (auto* b : w->findChildren<QPushButton*>()) b->click();
  });
  windows.OpenIfCable();
  EXPECT_EQ(first.Get_P2_CableLoss(), 0.0);
}

}  // namespace
}  // namespace vorn::test

#include "mixer/gui/conversion_loss_view.h"
#include "mixer/tests/mixer_bench.h"

namespace vorn::test {
namespace {

TEST(MixerViews, ConversionLossDialogAfterASimulatedRun) {
  TestApp();
  MixerRig rig;
  rig.Apply(0, kKeysightU2000);
  // 0.25 / 50 / 0.001 is 5, so the sensor reads about 6.99 dBm.
  rig.useries.powerDBm = 10.0 * std::log10(0.25 / 50.0 / 0.001);
  rig.useries.correctionSlopeDbPerOctave = 0.0;
  MixerBench bench;
  ConversionLossController dlg(rig.state, rig.ext, *rig.sel, rig.svc.Get());
  dlg.Form_Load();
  rig.ext.ExtInstrReady = -1;
  rig.ext.ExtInstrFound = {-1, -1};
  MixerCalibration cal(rig.state, dlg, bench, nullptr, rig.svc.Get());
  MixLevelCal level;
  // The graphs come before the view because the measurement and the level calibration hold
  // references to them; the view is given the same two widgets, so the curves checked below are
  // the ones it draws.
  auto* g1 = new MixGraphWidget;
  auto* g2 = new MixGraphWidget;
  ConversionLossMeasurement meas(rig.state, rig.ext, dlg, cal, level, *rig.sel, bench, *g1, *g2, rig.svc.Get());
  MixerLevelCalibration levelCal(rig.state, rig.ext, dlg, cal, level, meas, *rig.sel, bench, *g1, *g2,
                                 rig.svc.Get());
  ConversionLossView view(dlg, cal, levelCal, meas, g1, g2);
  Button(view, "Apply")->click();
  // The bench stands for a through connection during both calibrations and is switched back only
  // before Measure. The order matters, since the measurement relies on the calibrations made with
  // the through in place.
  bench.thru = true;
  Button(view, "Through")->click();
  cal.Apply_Click();
  Button(view, "Calibrate power level")->click();
  bench.thru = false;
  Button(view, "Measure")->click();
  // An ASSERT, so that the access to point 10 below cannot run past a shorter curve.
  ASSERT_EQ(g1->Points().size(), 51u);
  EXPECT_NEAR(g1->Points()[10].second, -6.5, 0.05);
  QStringList boxes;
  for (auto* e : view.findChildren<QLineEdit*>()) boxes << e->text();
  EXPECT_TRUE(boxes.contains("6010"));
  // No reflection calibration was made in this run, so the window says so in place of return loss
  // values.
  EXPECT_TRUE(boxes.contains("No return loss values (no reflection calibration)."));
  Save(view, "mixer_conversion_loss.png");
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

// The graph's x labels, whole and inside the widget at every width and range: the last
// one ends at the right edge instead of being cut off there, the inner ones stay centred
// under their grid lines.
TEST(MixerViews, GraphXLabelsAreWholeInsideTheWidget) {
  TestApp();
  // The ranges mix short and long numbers, a negative start and an exponent form, which give
  // labels of very different widths.
  struct Case {
    int width;
    double xMin, xMax;
  } cases[] = {{420, 0, 1000}, {420, 10, 3000}, {700, 1234.5678, 98765.4321}, {520, -1e-3, 2.5e9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " px, " + std::to_string(c.xMin) + " to " + std::to_string(c.xMax));
    MixGraphWidget g;
    g.resize(c.width, 300);
    g.Ranges(c.xMin, c.xMax, -10, 10);
    const auto labels = g.XLabels();
    ASSERT_EQ(labels.size(), 6u);
    const QFontMetricsF fm(g.LabelFont());
    // The plot starts at 60 and leaves 16 at the right. At a width of 420 it is 344 wide, with
    // grid lines every 68.8 from 60 to 404.
    const double left = 60, plot = c.width - 76;
    for (size_t i = 0; i < labels.size(); ++i) {
      const auto& l = labels[i];
      EXPECT_GE(l.rect.left(), 0) << l.text.toStdString();
      EXPECT_LE(l.rect.right(), c.width) << l.text.toStdString();
      EXPECT_GE(l.rect.width(), fm.horizontalAdvance(l.text)) << l.text.toStdString();
      // The first and last labels are left out because they may move inwards to stay inside the
      // widget. At a width of 420 a last label centred on 404 would be cut off once it is wider
      // than 32.
      if (i > 0 && i + 1 < labels.size()) {
        EXPECT_NEAR(l.rect.center().x(), left + plot * i / 5, 0.5);
      }
    }
    // Five significant digits: 98765.4321 becomes "98765" and 2.5e9 becomes "2.5e+09".
    EXPECT_EQ(labels.back().text, QString::number(c.xMax, 'g', 5));
  }
}

}  // namespace
}  // namespace vorn::test
