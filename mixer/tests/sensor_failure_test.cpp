// A power sensor that stops answering (a time-out, a lost connection) during a level
// calibration or a compression power calibration, through the test VISA library the
// program loads and the dialogs' own buttons: the measurement stops with the instrument
// message, the cause goes to the log, and the plan and the last calibration stay.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include <cmath>

#include "mixer/gui/compression_view.h"
#include "mixer/gui/conversion_loss_view.h"
#include "mixer/tests/mixer_bench.h"
#include "mixer/tests/mixer_dialogs_rig.h"
#include "mixer/tests/mixer_rig.h"
#include "mixer/tests/test_libraries.h"
#include "platform/tests/qt_test_app.h"
#include "platform/visa_system.h"

namespace vorn::test {
namespace {

constexpr const char* kSensor = "USB0::0x2A8D::0x1918::MY00012345::0::INSTR";
constexpr int kGeneratorLo = 0;  // the simulated USB generator, up to 15 GHz

QPushButton* Button(QWidget& w, const QString& text) {
  for (auto* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

double DBmOf(double volts) { return 10.0 * std::log10(volts * volts / 50.0 / 0.001); }

struct FailureCase {
  const char* what;
  uint32_t status;
  const char* cause;
};
const FailureCase kFailures[] = {
    {"time-out", kVisaTimeout, "viRead failed (VISA status 0xBFFF0015: timeout)"},
    {"lost sensor", kVisaConnectionLost, "viRead failed (VISA status 0xBFFF00A6: connection lost)"},
};

// The conversion-loss dialog on its view, the sensor behind the loaded test library.
struct LevelRig {
  LevelRig()
      : env(kVisaLibraryVariable, lib.Path()),
        dlg(rig.state, rig.ext, *rig.sel, rig.svc.Get()),
        cal(rig.state, dlg, bench, nullptr, rig.svc.Get()),
        meas(rig.state, rig.ext, dlg, cal, level, *rig.sel, bench, *g1, *g2, rig.svc.Get()),
        levelCal(rig.state, rig.ext, dlg, cal, level, meas, *rig.sel, bench, *g1, *g2, rig.svc.Get()),
        view(dlg, cal, levelCal, meas, g1, g2) {
    lib.Attach("useries", kSensor, DBmOf(0.5));
    rig.visaBackEnd = [] { return OpenVisa(SystemVisaLocations()); };
    dlg.Form_Load();
    rig.Apply(kGeneratorLo, kKeysightU2000);
    Button(view, "Apply")->click();
    bench.thru = true;
    Button(view, "Through")->click();
    cal.Apply_Click();
  }
  void Calibrate() {
    rig.svc.prompter.shown.clear();
    Button(view, "Calibrate power level")->click();
  }
  TestVisaLibrary lib;
  ScopedEnv env;
  MixerRig rig;
  MixerBench bench;
  MixLevelCal level;
  MixGraphWidget* g1 = new MixGraphWidget;
  MixGraphWidget* g2 = new MixGraphWidget;
  ConversionLossController dlg;
  MixerCalibration cal;
  ConversionLossMeasurement meas;
  MixerLevelCalibration levelCal;
  ConversionLossView view;
};

TEST(SensorFailure, LevelCalibrationStopsWithTheMessageAndKeepsTheLastLevels) {
  TestApp();
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.what);
    LevelRig r;
    ASSERT_TRUE(r.lib.ok());
    ASSERT_EQ(r.rig.ext.ExtInstrReady, -1) << ::testing::PrintToString(r.rig.svc.prompter.MessageTexts());
    ASSERT_TRUE(r.dlg.plan.MixPlanSet);

    // The first calibration fails at once: none is done.
    r.lib.FailReads(0, c.status);
    r.Calibrate();
    EXPECT_EQ(r.rig.svc.prompter.MessageTexts(),
              (std::vector<std::string>{"Connect cable that connects to the RF port of the mixer to the power meter.",
                                        kMsgIoError}));
    EXPECT_FALSE(r.dlg.flags.MixLevelCalDone);
    EXPECT_TRUE(Logged(r.rig.svc.log.lines, c.cause)) << ::testing::PrintToString(r.rig.svc.log.lines);

    // One that succeeds, then one whose sensor fails half-way at another level: the
    // levels of the good one stay at every point.
    r.lib.FailReads(-1, 0);
    r.Calibrate();
    ASSERT_TRUE(r.dlg.flags.MixLevelCalDone);
    ASSERT_NEAR(r.dlg.plan.MixPlan[30].RFVolts, 0.5, 1e-6);
    r.lib.SetPower(DBmOf(0.25));
    r.lib.FailReads(20, c.status);
    r.Calibrate();
    EXPECT_EQ(r.rig.svc.prompter.MessageTexts().back(), kMsgIoError);
    for (int k = 1; k <= r.dlg.plan.MixNumPoints; ++k) {
      EXPECT_NEAR(r.dlg.plan.MixPlan[static_cast<std::size_t>(k)].RFVolts, 0.5, 1e-6) << k;
      EXPECT_NEAR(r.dlg.plan.MixPlan[static_cast<std::size_t>(k)].IFVolts, 0.5, 1e-6) << k;
    }
    EXPECT_TRUE(r.dlg.flags.MixLevelCalDone);
    EXPECT_TRUE(r.dlg.flags.MixThruDone);
    EXPECT_EQ(r.dlg.plan.MixNumPoints, 51);
    EXPECT_TRUE(r.dlg.plan.MixPlanSet);

    // The sensor back: the measurement runs on the calibration that stayed.
    r.lib.FailReads(-1, 0);
    r.bench.thru = false;
    Button(r.view, "Measure")->click();
    EXPECT_NEAR(r.cal.terms.MixConvLossDB[10], -6.5, 0.05);
  }
}

TEST(SensorFailure, CompressionPowerCalibrationStopsAndTheDialogGoesOn) {
  TestApp();
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.what);
    TestVisaLibrary lib;
    ASSERT_TRUE(lib.ok());
    ScopedEnv env(kVisaLibraryVariable, lib.Path());
    lib.Attach("useries", kSensor, -5.0);
    MixerDialogsRig r;
    r.rig.visaBackEnd = [] { return OpenVisa(SystemVisaLocations()); };
    r.rig.Apply(MixerDialogRig::kSynthLo, kKeysightU2000);
    ASSERT_EQ(r.rig.ext.ExtInstrReady, -1) << ::testing::PrintToString(r.rig.svc.prompter.MessageTexts());
    CompressionView view(r.compDlg, r.compFiles, r.compGraph, &r.rig.svc.prompter);
    Button(view, "Apply")->click();
    ASSERT_TRUE(r.compDlg.comp.CompPlanSet);
    QPushButton* power = nullptr;
    QPushButton* through = nullptr;
    for (QPushButton* b : view.findChildren<QPushButton*>())
      if (b->text() == "Calibrate") (b->parentWidget()->findChildren<QCheckBox*>().empty() ? through : power) = b;
    ASSERT_TRUE(power && through);

    lib.FailReads(0, c.status);
    r.rig.svc.prompter.shown.clear();
    power->click();
    EXPECT_EQ(r.Messages(), std::vector<std::string>{kMsgIoError});
    EXPECT_TRUE(Logged(r.rig.svc.log.lines, c.cause)) << ::testing::PrintToString(r.rig.svc.log.lines);
    EXPECT_FALSE(r.compDlg.comp.CompPowerDone);
    EXPECT_TRUE(r.compDlg.comp.CompPlanSet);
    // Nothing is left locked: the buttons answer again.
    EXPECT_TRUE(r.compDlg.Command2.Enabled && r.compDlg.Command5.Enabled && r.compDlg.Command3.Enabled);
    EXPECT_TRUE(power->isEnabled());

    // With the sensor back the power calibration is done.
    lib.FailReads(-1, 0);
    power->click();
    EXPECT_TRUE(r.compDlg.comp.CompPowerDone);
    EXPECT_NEAR(r.compDlg.comp.MeterVolts, std::sqrt(50.0 * std::pow(10.0, -0.5) * 0.001), 1e-6);
    through->click();
    EXPECT_TRUE(r.compDlg.comp.CompThruDone);
  }
}

}  // namespace
}  // namespace vorn::test
