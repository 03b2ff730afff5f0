// A power sensor that stops answering (a time-out, a lost connection) or answers with no
// number, and an analyser whose port-2 reading goes unanswered, during a level
// calibration or a compression calibration, through the test VISA library the program
// loads and the dialogs' own buttons: the measurement stops with the instrument message,
// the cause goes to the log, and the plan and the last calibration stay.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

#include <cmath>
#include <filesystem>
#include <limits>

#include "mixer/gui/compression_view.h"
#include "mixer/gui/conversion_loss_view.h"
#include "mixer/mixer_files_commands.h"
#include "mixer/tests/mixer_bench.h"
#include "mixer/tests/mixer_dialogs_rig.h"
#include "mixer/tests/mixer_rig.h"
#include "mixer/tests/simulated_mixer_rig.h"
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
  // The plan's levels, point by point.
  std::vector<double> RfVolts() const {
    std::vector<double> v;
    for (int k = 1; k <= dlg.plan.MixNumPoints; ++k) v.push_back(dlg.plan.MixPlan[static_cast<std::size_t>(k)].RFVolts);
    return v;
  }
  int Reads() const {
    int n = 0;
    for (const std::string& l : lib.Log()) n += l.rfind("viRead ", 0) == 0;
    return n;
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

// The dialogs' instruments chosen with the sensor reached through the system's VISA
// library (the test library the environment names).
void ChooseSensorThroughVisa(MixerDialogsRig& r) {
  r.rig.visaBackEnd = [] { return OpenVisa(SystemVisaLocations()); };
  r.rig.Apply(MixerDialogRig::kSynthLo, kKeysightU2000);
  ASSERT_EQ(r.rig.ext.ExtInstrReady, -1) << ::testing::PrintToString(r.rig.svc.prompter.MessageTexts());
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
    ASSERT_NO_FATAL_FAILURE(ChooseSensorThroughVisa(r));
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

// Replies that hold no level: each is a failed reading, never 0 dBm.
struct BadReply {
  const char* what;
  std::string bytes;
  uint32_t status;
  const char* cause;  // in the logged line
};
const BadReply kBadReplies[] = {
    {"garbage", "W\x01rx?\n", kVisaSuccess, R"(power sensor reply holds no number: "W\x01rx?\n" (6 bytes))"},
    {"empty", "", kVisaSuccess, R"(power sensor reply holds no number: "" (0 bytes))"},
    {"line feed", "\n", kVisaSuccess, R"(power sensor reply holds no number: "\n" (1 bytes))"},
    {"NAN", "NAN\n", kVisaSuccess, R"(power sensor reply holds no number: "NAN\n" (4 bytes))"},
    {"beyond a single", "1E39\n", kVisaSuccess, R"(power sensor reply holds no number: "1E39\n" (5 bytes))"},
    {"zero-byte max count", "", kVisaMaxCount,
     "viRead failed (VISA status 0x3FFF0006: max count reached) with no bytes: the reply would never end"},
    // The instruments' "not a number", and levels whose amplitude overflows or is zero.
    {"not a number", "9.91E37\n", kVisaSuccess, R"(power sensor reply holds no level: "9.91E37\n" (8 bytes))"},
    {"negative not a number", "-9.91E37\n", kVisaSuccess,
     R"(power sensor reply holds no level: "-9.91E37\n" (9 bytes))"},
    {"amplitude overflows", "4000\n", kVisaSuccess, R"(power sensor reply holds no level: "4000\n" (5 bytes))"},
};

TEST(SensorFailure, AReplyWithNoLevelFailsTheLevelCalibration) {
  TestApp();
  for (const BadReply& c : kBadReplies) {
    SCOPED_TRACE(c.what);
    LevelRig r;
    ASSERT_EQ(r.rig.ext.ExtInstrReady, -1) << ::testing::PrintToString(r.rig.svc.prompter.MessageTexts());

    // The first calibration gets the reply at once: none is done, the button stays plain.
    const int before = r.Reads();
    r.lib.CannedReads(0, c.bytes, c.status);
    r.Calibrate();
    EXPECT_EQ(r.rig.svc.prompter.MessageTexts(),
              (std::vector<std::string>{"Connect cable that connects to the RF port of the mixer to the power meter.",
                                        kMsgIoError}));
    EXPECT_FALSE(r.dlg.flags.MixLevelCalDone);
    EXPECT_NE(r.dlg.LevelCalButton.Colour, SchemeColour::ButtonOn);
    EXPECT_TRUE(Logged(r.rig.svc.log.lines, "Power meter reading failed: " + std::string(c.cause)))
        << ::testing::PrintToString(r.rig.svc.log.lines);
    // One read: the reading stops there (a read that never ends would ask again and again).
    EXPECT_EQ(r.Reads() - before, 1);
    EXPECT_EQ(r.RfVolts(), std::vector<double>(51, 0.0));

    // A good one, then one that gets the reply half-way at another level: the good
    // levels stay at every point, the calibration stays done.
    r.lib.CannedReads(-1, "", 0);
    r.Calibrate();
    ASSERT_TRUE(r.dlg.flags.MixLevelCalDone);
    const std::vector<double> good = r.RfVolts();
    ASSERT_NEAR(good[29], 0.5, 1e-6);
    r.lib.SetPower(DBmOf(0.25));
    r.lib.CannedReads(20, c.bytes, c.status);
    r.rig.svc.log.lines.clear();
    r.Calibrate();
    EXPECT_EQ(r.rig.svc.prompter.MessageTexts().back(), kMsgIoError);
    EXPECT_EQ(r.RfVolts(), good);
    EXPECT_TRUE(Logged(r.rig.svc.log.lines, c.cause)) << ::testing::PrintToString(r.rig.svc.log.lines);
    EXPECT_TRUE(r.dlg.flags.MixLevelCalDone);
    EXPECT_EQ(r.dlg.LevelCalButton.Colour, SchemeColour::ButtonOn);
  }
}

// The compression dialog with the sensor behind the loaded test library.
struct CompressionSensorRig {
  CompressionSensorRig() : env(kVisaLibraryVariable, lib.Path()) { lib.Attach("useries", kSensor, -5.0); }
  // The instruments chosen and the plan applied.
  void Start() {
    ASSERT_NO_FATAL_FAILURE(ChooseSensorThroughVisa(r));
    r.compDlg.Command1_Click();
    ASSERT_TRUE(r.compDlg.comp.CompPlanSet);
  }
  TestVisaLibrary lib;
  ScopedEnv env;
  MixerDialogsRig r;
};

TEST(SensorFailure, AReplyWithNoLevelFailsTheCompressionPowerCalibration) {
  TestApp();
  for (const BadReply& c : kBadReplies) {
    SCOPED_TRACE(c.what);
    CompressionSensorRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.Start());
    const TestVisaLibrary& lib = rig.lib;
    MixerDialogsRig& r = rig.r;
    lib.CannedReads(0, c.bytes, c.status);
    r.rig.svc.prompter.shown.clear();
    r.compDlg.Command2_Click();
    EXPECT_EQ(r.Messages(), std::vector<std::string>{kMsgIoError});
    EXPECT_TRUE(Logged(r.rig.svc.log.lines, c.cause)) << ::testing::PrintToString(r.rig.svc.log.lines);
    EXPECT_FALSE(r.compDlg.comp.CompPowerDone);
    EXPECT_NE(r.compDlg.Command2.Colour, SchemeColour::ButtonOn);
    EXPECT_EQ(r.compDlg.comp.MeterVolts, 0.0);
  }
}

// While the level calibration runs, the plan's Apply, the calibrate and measure buttons
// and the plan file load are off and refuse a click; a plan changed anyway ends the
// calibration not done.
TEST(SensorFailure, NoPlanChangeOrSecondStartWhileTheCalibrationRuns) {
  TestApp();
  LevelRig r;
  MixerFileCommands commands(r.rig.state, r.rig.ext, *r.rig.sel, {}, r.rig.svc.Get());
  ConversionLossFiles files(commands, r.dlg, r.cal, r.meas, r.level);
  r.view.UseFiles(files, &r.rig.svc.prompter);
  QAction* load = nullptr;
  for (QAction* a : r.view.FileMenu()->actions())
    if (a->text() == "Load cal and plan") load = a;
  ASSERT_TRUE(load);
  int reads = r.Reads();
  r.Calibrate();
  ASSERT_TRUE(r.dlg.flags.MixLevelCalDone);
  const int readsOfOne = r.Reads() - reads;
  const MixPlanState plan = r.dlg.plan;

  int yields = 0;
  std::vector<std::string> onDuring;  // what was on while the calibration ran
  r.rig.svc.pump.onYield = [&](long) {
    if (++yields != 5) return;
    for (QPushButton* b : r.view.findChildren<QPushButton*>())
      if (b->isEnabled() && b->text() != "Exit" && b->text() != "Help") onDuring.push_back(b->text().toStdString());
    if (load->isEnabled()) onDuring.push_back("Load cal and plan");
    // Clicks that get through anyway are refused.
    r.dlg.SetBox(1, "100");
    r.dlg.SetBox(2, "3000");
    r.dlg.SetBox(7, "21");
    r.dlg.Command2_Click();
    r.levelCal.Command11_Click();
    r.meas.Command8_Click();
    r.rig.svc.prompter.files.push_back(std::string("/nonexistent/mixer.cal"));
    files.Mixer_load_cal();
  };
  reads = r.Reads();
  r.Calibrate();
  r.rig.svc.pump.onYield = nullptr;
  EXPECT_EQ(onDuring, std::vector<std::string>{});
  // The file dialog was never asked for.
  EXPECT_EQ(r.rig.svc.prompter.files.size(), 1u);
  r.rig.svc.prompter.files.clear();
  EXPECT_EQ(r.Reads() - reads, readsOfOne);
  EXPECT_EQ(r.rig.svc.prompter.MessageTexts(),
            std::vector<std::string>{"Connect cable that connects to the RF port of the mixer to the power meter."});
  EXPECT_TRUE(r.dlg.flags.MixLevelCalDone);
  EXPECT_EQ(r.dlg.plan.MixNumPoints, 51);
  EXPECT_EQ(r.dlg.plan.MixPlan[1].RFFreq, plan.MixPlan[1].RFFreq);
  EXPECT_EQ(r.dlg.plan.MixPlan[51].LOFreq, plan.MixPlan[51].LOFreq);
  for (QPushButton* b : r.view.findChildren<QPushButton*>()) EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
  EXPECT_TRUE(load->isEnabled());

  // The plan changed under the calibration anyway: it ends not done.
  yields = 0;
  r.rig.svc.pump.onYield = [&](long) {
    if (++yields == 5) r.dlg.plan.MixPlan[30].RFFreq += 1e6;
  };
  r.Calibrate();
  r.rig.svc.pump.onYield = nullptr;
  ASSERT_FALSE(r.rig.svc.prompter.MessageTexts().empty());
  EXPECT_EQ(r.rig.svc.prompter.MessageTexts().back(), "Calibration process not complete.");
  EXPECT_FALSE(r.dlg.flags.MixLevelCalDone);
  EXPECT_NE(r.dlg.LevelCalButton.Colour, SchemeColour::ButtonOn);
  EXPECT_LT(r.Reads() - reads - readsOfOne, readsOfOne);
}

// A level calibration that meets a reply with no level after a good one: what "Save cal
// and plan" then writes, "Load cal and plan" reads back whole.
TEST(SensorFailure, ASavedCalAndPlanAlwaysLoadsBack) {
  TestApp();
  for (const char* reply : {"9.91E37\n", "-9.91E37\n"}) {
    SCOPED_TRACE(reply);
    LevelRig r;
    MixerFileCommands commands(r.rig.state, r.rig.ext, *r.rig.sel, {}, r.rig.svc.Get());
    ConversionLossFiles files(commands, r.dlg, r.cal, r.meas, r.level);
    r.Calibrate();
    ASSERT_TRUE(r.dlg.flags.MixLevelCalDone);
    r.lib.CannedReads(3, reply, kVisaSuccess);
    r.Calibrate();
    r.lib.CannedReads(-1, "", 0);
    const std::vector<double> kept = r.RfVolts();
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vorn_sensor_cal_" + std::to_string(::getpid()) + ".mix")).string();
    r.rig.svc.prompter.files.push_back(path);
    files.Mixer_save_cal();
    r.rig.svc.prompter.shown.clear();
    for (int k = 1; k <= 51; ++k) r.dlg.plan.MixPlan[static_cast<std::size_t>(k)].RFVolts = 0.0;
    r.rig.svc.prompter.files.push_back(path);
    files.Mixer_load_cal();
    std::filesystem::remove(path);
    for (const std::string& m : r.rig.svc.prompter.MessageTexts())
      EXPECT_EQ(m.find("Type mismatch"), std::string::npos) << m;
    const std::vector<double> loaded = r.RfVolts();
    for (std::size_t k = 0; k < kept.size(); ++k) {
      EXPECT_TRUE(std::isfinite(kept[k]) && kept[k] > 0.0) << k;
      EXPECT_NEAR(loaded[k], kept[k], 1e-6) << k;
    }
  }
  // A value that is no number however it got there: the file is not written.
  LevelRig r;
  MixerFileCommands commands(r.rig.state, r.rig.ext, *r.rig.sel, {}, r.rig.svc.Get());
  ConversionLossFiles files(commands, r.dlg, r.cal, r.meas, r.level);
  r.Calibrate();
  r.dlg.plan.MixPlan[7].RFVolts = std::numeric_limits<double>::infinity();
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vorn_sensor_inf_" + std::to_string(::getpid()) + ".mix")).string();
  std::filesystem::remove(path);
  r.rig.svc.prompter.files.push_back(path);
  r.rig.svc.prompter.shown.clear();
  files.Mixer_save_cal();
  EXPECT_FALSE(std::filesystem::exists(path));
  std::filesystem::remove(path);
  EXPECT_EQ(r.rig.svc.prompter.MessageTexts(), std::vector<std::string>{"Type mismatch"});
}

// A reply of two lines: the number ends at the first line end.
TEST(SensorFailure, ANumberEndsAtALineEnd) {
  TestApp();
  for (const char* reply : {"-10.5\n7\n", "-1.05E+01\n2\n", "-10.5\r\n7\r\n"}) {
    SCOPED_TRACE(reply);
    CompressionSensorRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.Start());
    MixerDialogsRig& r = rig.r;
    rig.lib.CannedReads(0, reply, kVisaSuccess);
    r.compDlg.Command2_Click();
    ASSERT_TRUE(r.compDlg.comp.CompPowerDone) << ::testing::PrintToString(r.Messages());
    EXPECT_NEAR(r.compDlg.comp.MeterVolts, std::sqrt(50.0 * std::pow(10.0, -1.05) * 0.001), 1e-9);
  }
}

// A reply that arrives after its read timed out: the session is cleared before the next
// query, so the next calibration reads its own levels from the first point on.
TEST(SensorFailure, ALateReplyIsNotTakenForTheNextQuerysAnswer) {
  TestApp();
  LevelRig r;
  r.Calibrate();
  ASSERT_TRUE(r.dlg.flags.MixLevelCalDone);
  r.lib.SetPower(DBmOf(0.25));
  r.lib.LateReply(10);
  r.Calibrate();
  ASSERT_FALSE(r.rig.svc.prompter.MessageTexts().empty());
  EXPECT_EQ(r.rig.svc.prompter.MessageTexts().back(), kMsgIoError);
  EXPECT_TRUE(Logged(r.rig.svc.log.lines, "viRead failed (VISA status 0xBFFF0015: timeout)"));
  r.lib.SetPower(DBmOf(0.125));
  r.Calibrate();
  ASSERT_TRUE(r.dlg.flags.MixLevelCalDone);
  const std::vector<double> v = r.RfVolts();
  for (std::size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(v[k], 0.125, 1e-6) << k;
  EXPECT_TRUE(Logged(r.lib.Log(), "viClear")) << ::testing::PrintToString(r.lib.Log());
}

// After a failed calibration the graph shows the levels in force, in each sweep mode.
TEST(SensorFailure, AfterAFailureTheGraphShowsTheCalibrationInForce) {
  TestApp();
  struct Case {
    int option;  // 1 sweep, 2 var RF, 3 var LO
    const char* ifStop;
    bool ifGraph;
  } cases[] = {{1, "", false}, {2, "60", true}, {3, "60", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    LevelRig r;
    // Nothing in force: a failure leaves the graph empty.
    r.lib.FailReads(3, kVisaTimeout);
    r.Calibrate();
    EXPECT_TRUE(r.g2->Points().empty());
    EXPECT_TRUE(r.g1->Points().empty());
    r.lib.FailReads(-1, 0);

    r.dlg.Option_Click(c.option);
    if (c.option == 3) r.dlg.SetBox(3, "1000");
    r.dlg.SetBox(6, c.ifStop);
    r.dlg.SetBox(7, "21");
    r.dlg.Command2_Click();
    ASSERT_EQ(r.dlg.plan.MixNumPoints, 21) << ::testing::PrintToString(r.rig.svc.prompter.MessageTexts());
    r.Calibrate();
    ASSERT_TRUE(r.dlg.flags.MixLevelCalDone);
    const auto rf = r.g2->Points();
    const auto ifs = r.g1->Points();
    ASSERT_EQ(rf.size(), c.option == 3 ? 42u : 21u);
    ASSERT_EQ(ifs.size(), c.ifGraph ? 21u : 0u);

    r.lib.SetPower(DBmOf(0.25));
    r.lib.FailReads(7, kVisaTimeout);
    r.Calibrate();
    ASSERT_EQ(r.rig.svc.prompter.MessageTexts().back(), kMsgIoError);
    auto same = [](const std::vector<std::pair<double, double>>& got,
                   const std::vector<std::pair<double, double>>& want) {
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].first, want[i].first) << i;
        EXPECT_NEAR(got[i].second, want[i].second, 1e-4) << i;
      }
    };
    same(r.g2->Points(), rf);
    same(r.g1->Points(), ifs);
  }
}

// The internal meter on the simulated analyser, which falls silent: a reading it does
// not answer fails the compression through calibration and the level calibration.
struct SilentAnalyserRig : SimulatedMixerRig {
  SilentAnalyserRig() : comp(ir.state, ext, *sel, readings, compGraph, svc) {
    // A smooth receiver table (not scaled to the simulated receiver), so every good reading
    // is a finite level that differs from point to point.
    ir.state.tables.RXSensitivityData = MakeSensitivityBlock();
    sel->MeterIndex = kInternalMeter;
    sel->Apply_Click();
    comp.Form_Load();
  }
  void Silent(bool on) { ir.driver.SetSilent(ir.sim, on); }
  const std::vector<std::string>& Log() const { return ir.ts.log.lines; }
  TraceGraph compGraph;
  CompressionController comp;
};

TEST(SensorFailure, AnUnansweredInternalReadingFailsTheCalibrations) {
  SilentAnalyserRig r;
  ASSERT_EQ(r.ext.ExtInstrReady, -1) << ::testing::PrintToString(r.prompter.shown);
  ASSERT_EQ(r.sel->MeterFoundText, "Internal");
  // Port 1 to port 2 through the cables.
  r.bench.fitted = sim::MixerSetupSim::Fitted::Cables;
  r.bench.cables = sim::ConnectDevice([](double) { return sim::Thru(); });

  // Compression: a good through calibration, then one with the analyser silent.
  r.comp.Text[4] = "-17";
  r.comp.Text[5] = "+3";
  r.comp.Command1_Click();
  ASSERT_TRUE(r.comp.comp.CompPlanSet);
  r.comp.SetSkip(true);
  r.comp.Command5_Click();
  ASSERT_TRUE(r.comp.comp.CompThruDone);
  const auto goodPlan = r.comp.comp.CompPlan;
  ASSERT_GT(goodPlan[1].RFVolts, 1e-4);
  r.comp.comp.CompThruDone = false;
  r.comp.Command5.Colour = SchemeColour::Button;
  r.prompter.shown.clear();
  r.Silent(true);
  r.comp.Command5_Click();
  r.Silent(false);
  EXPECT_FALSE(r.comp.comp.CompThruDone);
  EXPECT_NE(r.comp.Command5.Colour, SchemeColour::ButtonOn);
  EXPECT_EQ(r.prompter.shown.back(), kMsgIoError);
  for (int i = 1; i <= r.comp.comp.CompNumLevels; ++i)
    EXPECT_EQ(r.comp.comp.CompPlan[static_cast<std::size_t>(i)].RFVolts, goodPlan[static_cast<std::size_t>(i)].RFVolts)
        << i;
  EXPECT_TRUE(Logged(r.Log(), "Power meter reading failed: internal power meter: the analyser did not answer"))
      << ::testing::PrintToString(r.Log());

  // Level calibration: a good one, then one with the analyser silent.
  r.dlg->SetBox(7, "21");
  r.dlg->Command2_Click();
  ASSERT_TRUE(r.dlg->plan.MixPlanSet);
  r.cal->Check2 = true;
  r.levelCal->Command11_Click();
  ASSERT_TRUE(r.dlg->flags.MixLevelCalDone);
  std::vector<double> good;
  for (int k = 1; k <= 21; ++k) good.push_back(r.dlg->plan.MixPlan[static_cast<std::size_t>(k)].RFVolts);
  ASSERT_GT(good[10], 1e-4) << ::testing::PrintToString(good) << ::testing::PrintToString(r.prompter.shown);
  r.prompter.shown.clear();
  r.ir.ts.log.lines.clear();
  r.Silent(true);
  r.levelCal->Command11_Click();
  r.Silent(false);
  EXPECT_EQ(r.prompter.shown.back(), kMsgIoError);
  for (const std::string& m : r.prompter.shown)
    EXPECT_NE(m, "Warning, at least one measured level outside expected limits.");
  for (int k = 1; k <= 21; ++k)
    EXPECT_EQ(r.dlg->plan.MixPlan[static_cast<std::size_t>(k)].RFVolts, good[static_cast<std::size_t>(k - 1)]) << k;
  EXPECT_TRUE(r.dlg->flags.MixLevelCalDone);
  EXPECT_TRUE(Logged(r.Log(), "internal power meter: the analyser did not answer"))
      << ::testing::PrintToString(r.Log());
}

}  // namespace
}  // namespace vorn::test
