// The conversion-loss dialog as the program shows it: opened from the mixer chooser with
// its readings on the analyser link, its help windows, the graph scales, Exit; drawn
// offscreen after a run on the simulated bench (picture in test_output/).

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "mixer/gui/conversion_loss_view.h"
#include "mixer/gui/graph_scales_view.h"
#include "mixer/gui/mixer_windows.h"
#include "mixer/tests/mixer_bench.h"
#include "mixer/tests/mixer_rig.h"
#include "mixer/tests/simulated_mixer_rig.h"
#include "platform/tests/qt_test_app.h"
#include "platform/usb/sim_driver.h"
#include "sim/ecal_sim.h"

namespace vorn::test {
namespace {

void Save(QWidget& w, const char* name) {
  w.adjustSize();
  EXPECT_TRUE(SaveTestPicture(w, name));
}

QPushButton* ButtonOf(QWidget& w, const QString& text, int nth = 0) {
  for (auto* b : w.findChildren<QPushButton*>())
    if (b->text() == text && nth-- == 0) return b;
  return nullptr;
}

// The dialog's view over the simulated bench, its two graphs given to the view.
struct SimulatedDialog {
  bool app = (TestApp(), true);
  MixGraphWidget* g1 = new MixGraphWidget;
  MixGraphWidget* g2 = new MixGraphWidget;
  SimulatedMixerRig r{g1, g2};
  std::unique_ptr<ConversionLossView> view =
      r.host.ok() ? std::make_unique<ConversionLossView>(*r.dlg, *r.cal, *r.levelCal, *r.meas, g1, g2) : nullptr;
};

TEST(ConversionLossWindows, TheDialogAfterARunOnTheSimulatedBench) {
  SimulatedDialog d;
  ASSERT_TRUE(d.view) << "the simulated bench did not start";
  SimulatedMixerRig& r = d.r;
  ConversionLossView& view = *d.view;
  MixGraphWidget* g1 = d.g1;
  r.cal->Check2 = false;
  view.Sync();
  r.Run(false);
  view.Sync();
  ASSERT_EQ(g1->Points().size(), 21u);
  for (const auto& [x, y] : g1->Points()) EXPECT_NEAR(y, -7.0, kLossToleranceDb) << x;
  QStringList boxes;
  for (auto* e : view.findChildren<QLineEdit*>()) boxes << e->text();
  EXPECT_TRUE(boxes.contains("6010"));
  EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const QString& b) {
    return b.startsWith(" IF port return loss at last sweep point (mag and phase) =");
  }));
  Save(view, "mixer_conversion_loss_simulated.png");
}

// Frame 2's progress bar follows the calibration steps point by point while they measure:
// from 0 at each step's start up to the value of its last point.
TEST(ConversionLossWindows, TheCalibrationStepsAdvanceFrame2sProgressBar) {
  SimulatedDialog d;
  ASSERT_TRUE(d.view) << "the simulated bench did not start";
  SimulatedMixerRig& r = d.r;
  ConversionLossView& view = *d.view;
  QProgressBar* bar = nullptr;
  for (auto* frame : view.findChildren<QGroupBox*>())
    if (frame->title() == "2.Through loss and optional reflection calibration")
      bar = frame->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr) << "no progress bar in frame 2";
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->value(), 0);
  std::vector<int> shown;
  QObject::connect(bar, &QProgressBar::valueChanged, [&shown](int v) { shown.push_back(v); });
  r.cal->Check2 = false;
  view.Sync();
  r.Run(false);
  // Short/open, load and thru, 21 points each: 0, 4, 9, ..., 95, three times over.
  const int last = static_cast<int>(20.0 / 21 * 100);
  ASSERT_FALSE(shown.empty());
  int starts = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (i > 0 && shown[i] < shown[i - 1]) {
      EXPECT_EQ(shown[i - 1], last);
      EXPECT_EQ(shown[i], 0);
      ++starts;
    }
  }
  EXPECT_GE(starts, 2);
  EXPECT_EQ(shown.back(), last);
  EXPECT_EQ(bar->value(), r.cal->Progress);
  view.Sync();
  Save(view, "mixer_conversion_loss_progress.png");
}

// The help windows: caption, labels (the first bold), a picture and "Close".
TEST(ConversionLossWindows, HelpWindows) {
  TestApp();
  struct Case {
    MixerHelp which;
    const char* caption;
    std::vector<QString> labels;
    const char* picture;
  } cases[] = {
      {MixerHelp::Overview, "Mixer measurement basic set up", {"Typical mixer test arrangement"}, "mixer_help_setup.png"},
      {MixerHelp::Mismatch,
       "Mixer measurement - mismatch calibratin",
       {"Use a single calibration kit to calibrate at both cable ends."},
       "mixer_help_mismatch.png"},
      {MixerHelp::LevelCal,
       "Mixer measurement - port 1 level calibratin",
       {"Connect port 1 RF test cable to the power meter as shown. ",
        "If using the VNA's power measurement capability connect the two cables together."},
       "mixer_help_level.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    MixerHelpWindow w(c.which);
    EXPECT_EQ(w.windowTitle(), c.caption);
    std::vector<QString> texts;
    bool picture = false;
    for (auto* l : w.findChildren<QLabel*>()) {
      if (!l->pixmap().isNull()) picture = true;
      else texts.push_back(l->text());
    }
    EXPECT_EQ(texts, c.labels);
    EXPECT_TRUE(picture);
    EXPECT_TRUE(w.findChildren<QLabel*>().front()->font().bold());
    w.show();
    ButtonOf(w, "Close")->click();
    EXPECT_FALSE(w.isVisible());
    Save(w, c.picture);
  }
}

// The build differences of the dialog: the library's build paints with the system's
// button colours, captions graph 1 "Con loss (dB)" and has no set-up picture.
TEST(ConversionLossWindows, ProgramAndLibraryBuilds) {
  TestApp();
  struct Case {
    BuildVariant variant;
    int32_t buttonColour, buttonOnColour;
    const char* graph1Caption;
    bool overviewHelp;
  } cases[] = {
      {BuildVariant::Program, 0x12345, 0x6789A, "Conversion loss (dB)", true},
      {BuildVariant::Library, kSystemColourButtonFace, kSystemColourButtonShadow, "Con loss (dB)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.graph1Caption);
    MixerRig rig(c.variant);
    rig.state.colours.ButtonColour = 0x12345;
    rig.state.colours.ButtonOnColour = 0x6789A;
    MixerBench bench;
    RecordingGraph g1, g2;
    MixLevelCal level;
    ConversionLossController dlg(rig.state, rig.ext, *rig.sel, rig.svc.Get());
    MixerCalibration cal(rig.state, dlg, bench, nullptr, rig.svc.Get());
    ConversionLossMeasurement meas(rig.state, rig.ext, dlg, cal, level, *rig.sel, bench, g1, g2, rig.svc.Get());
    dlg.Form_Load();
    meas.LoadGraphs();
    EXPECT_EQ(rig.state.colours.ButtonColour, c.buttonColour);
    EXPECT_EQ(rig.state.colours.ButtonOnColour, c.buttonOnColour);
    EXPECT_EQ(g1.xCaption, "Freq (MHz)");
    EXPECT_EQ(g1.yCaption, c.graph1Caption);
    EXPECT_EQ(g1.range, (std::array<double, 4>{0.3, 6000.3, -15, 10}));
    EXPECT_EQ(g2.yCaption, "Return loss (dB)");
    EXPECT_EQ(g2.range, (std::array<double, 4>{0.3, 6000.3, -25, 0}));
    EXPECT_EQ(g1.clears, 1);

    MixerLevelCalibration levelCal(rig.state, rig.ext, dlg, cal, level, meas, *rig.sel, bench, g1, g2,
                                   rig.svc.Get());
    auto* w1 = new MixGraphWidget;
    auto* w2 = new MixGraphWidget;
    ConversionLossView view(dlg, cal, levelCal, meas, w1, w2);
    std::vector<MixerHelp> asked;
    view.OpenHelp = [&](MixerHelp h) { asked.push_back(h); };
    for (int i = 0; i < 3; ++i) ButtonOf(view, "Help", i)->click();
    std::vector<MixerHelp> expected{MixerHelp::Mismatch, MixerHelp::LevelCal};
    if (c.overviewHelp) expected.insert(expected.begin(), MixerHelp::Overview);
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(ButtonOf(view, "Help")->toolTip(), "Click for set up information");
  }
}

// The program's windows on a simulated analyser: the chooser's first button opens the
// dialog (made once, loaded once); its menu opens the graph scales, its "Help" buttons
// their windows; Exit closes the LO source and hides the dialog and the chooser.
TEST(ConversionLossWindows, OpenedFromTheChooserAndClosedByExit) {
  TestApp();
  InstrumentRig ir;
  UsbLinkStream stream(*ir.link);
  PointReaders readers(ir.state, stream, ir.svc);
  sim::SynthObjectSim synth;
  InstrumentLinks links;
  links.makeSynth = [&synth]() -> std::unique_ptr<SynthObject> { return std::make_unique<MixerRig::SynthRef>(synth); };
  FixedReceiver port2;
  links.receiver = &port2;
  ir.state.tables.RXSensitivityData = MakeSensitivityBlock();
  MixerWindows windows(ir.state, ir.svc, links);
  windows.UseAnalyser({ir.uploader.get(), &stream, &readers, ir.link.get()});
  windows.Instruments().LoIndex = 4;
  windows.Instruments().MeterIndex = 7;
  windows.Instruments().Apply_Click();
  ASSERT_EQ(windows.Selection().ExtInstrReady, -1);

  // Each action is posted as its own event: a click that opens a nested modal window
  // does not return until that window closes, and the driver must run meanwhile.
  std::vector<std::string> seen;
  int step = 0;
  bool pending = false, chosen = false;
  auto post = [&](std::function<void()> action) {
    pending = true;
    QTimer::singleShot(0, [&pending, action] {
      pending = false;
      action();
    });
  };
  QTimer driver;
  driver.setInterval(0);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || pending) return;
    const std::string title = modal->windowTitle().toStdString();
    if (!(chosen && title == "Mixer measurements selection")) seen.push_back(title);
    if (title == "Mixer measurements selection") {
      if (chosen) return;  // the chooser closes itself once the dialog returns
      chosen = true;
      post([modal] { ButtonOf(*modal, "1. Conversion loss and RF and IF port match")->click(); });
    } else if (title == "Set up graph scales") {
      post([modal] {
        auto boxes = modal->findChildren<QLineEdit*>();
        boxes[0]->setText("-20");
        emit boxes[0]->textEdited("-20");
        ButtonOf(*modal, "Apply")->click();
        ButtonOf(*modal, "Exit")->click();
      });
    } else if (title == "Mixer measurements 1 (conversion loss and RF/IF port return loss)") {
      auto* view = static_cast<ConversionLossView*>(modal);
      const int s = step++;
      post([view, s] {
        if (s == 0)
          for (QAction* a : view->FileMenu()->actions())
            if (a->text() == "Set graphs vertical scales") a->trigger();
        if (s >= 1 && s <= 3) ButtonOf(*view, "Help", s - 1)->click();
        if (s == 4) ButtonOf(*view, "Exit")->click();
      });
    } else {
      post([modal] { ButtonOf(*modal, "Close")->click(); });  // a help window
    }
  });
  driver.start();
  windows.OpenMixerChooser();
  driver.stop();
  EXPECT_EQ(seen, (std::vector<std::string>{"Mixer measurements selection",
                                            "Mixer measurements 1 (conversion loss and RF/IF port return loss)",
                                            "Set up graph scales",
                                            "Mixer measurements 1 (conversion loss and RF/IF port return loss)",
                                            "Mixer measurement basic set up",
                                            "Mixer measurements 1 (conversion loss and RF/IF port return loss)",
                                            "Mixer measurement - mismatch calibratin",
                                            "Mixer measurements 1 (conversion loss and RF/IF port return loss)",
                                            "Mixer measurement - port 1 level calibratin",
                                            "Mixer measurements 1 (conversion loss and RF/IF port return loss)"}));
  MixerWindows::ConversionLossParts* parts = windows.ConversionLoss();
  ASSERT_NE(parts, nullptr);
  EXPECT_EQ(parts->dialog.graph.MixGraph1YMin, -20.0);
  EXPECT_FALSE(parts->dialog.Visible);
  // Exit closed the LO source; the dialog's load asked for the instruments again.
  EXPECT_EQ(synth.calls.back(), "CloseSigGen");
  EXPECT_EQ(windows.Selection().ExtInstrReady, 0);
  // The readings are the analyser's: the module adapter is in place for the steps.
  EXPECT_NE(parts->ecal, nullptr);
  // Opened again, the same dialog comes back with what it held.
  step = 4;
  seen.clear();
  driver.start();
  windows.OpenConversionLoss();
  driver.stop();
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(windows.ConversionLoss(), parts);
  EXPECT_EQ(parts->dialog.graph.MixGraph1YMin, -20.0);
}


// The program's module adapter drives the simulated electronic module on the link's
// second slot: one click of "Short / Open" switches and closes it through all three steps.
TEST(ConversionLossWindows, TheModuleAdapterSwitchesTheSimulatedModule) {
  MixerRig rig;
  rig.state.ecal.UseEcal = true;
  rig.state.ecal.EcalMode = 1;
  sim::EcalSim module;
  SimDriver driver(rig.svc.clock);
  driver.Attach(module);
  UsbLink usb(rig.state, driver, rig.svc.Get());
  ModuleMixEcal ecal(rig.state, usb, rig.svc.Get());
  MixerBench bench;
  ConversionLossController dlg(rig.state, rig.ext, *rig.sel, rig.svc.Get());
  dlg.Form_Load();
  rig.Apply(0, kInternalMeter);
  dlg.SetBox(7, "5");
  dlg.Command2_Click();
  ASSERT_TRUE(dlg.plan.MixPlanSet);
  MixerCalibration cal(rig.state, dlg, bench, &ecal, rig.svc.Get());
  cal.Check2 = false;
  rig.svc.prompter.shown.clear();
  cal.ShortOpen_Click();
  EXPECT_TRUE(dlg.flags.MixShortDone && dlg.flags.MixLoadDone && dlg.flags.MixThruDone);
  // The connection hint once, no prompt to connect standards by hand.
  EXPECT_EQ(rig.svc.prompter.MessageTexts(),
            std::vector<std::string>{"Connect E-Cal port A to VNA's port 1 and (if needed) B to port 2 as required."});
  std::vector<std::string> switched;
  for (const std::string& c : module.log)
    if (c.size() == 2 && std::string("SOLT").find(c[0]) != std::string::npos) switched.push_back(c);
  EXPECT_EQ(switched, (std::vector<std::string>{"S\x01", "O\x02", "O\x01", "S\x02", "L\x01", "L\x02",
                                                 "T\x01", "T\x02"}));
  EXPECT_EQ(module.standardA, 'T');
}

}  // namespace
}  // namespace vorn::test
