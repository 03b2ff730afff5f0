/*
 * Drives a PhaseMeterController against a simulated analyser, with no hardware and no waiting:
 * each test sets the two receiver inputs, calls the timer handler itself, and reads back the
 * texts, the command bytes or the settings file. PhaseRig wires the simulator, the fake timer and
 * a private settings folder to the controller. Its Open() has to run before a reading is ticked,
 * and after a settings file that the opening should pick up has been written. The last two tests
 * put the Qt view on top of the same rig.
 */
#include "utilities/phase_meter_controller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "base/text_file.h"
#include "instrument/tests/instrument_rig.h"
#include "sim/amplifier_model.h"
#include "sim/phase_meter_signals.h"
#include "utilities/gui/phase_meter_view.h"

namespace vorn {
namespace {

using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// Turns a level and an angle into the complex value the simulated receiver delivers: -20 dBm
// becomes magnitude 0.1 and -10 dBm about 0.316. The result holds only with the sensitivity table
// that PhaseRig writes.
sim::Cplx AtDbm(double dBm, double deg) {
  // Sensitivity 1000 and no offset: a receiver value v reads 20 log10(|v|) dBm.
  return std::polar(std::pow(10.0, dBm / 20.0), deg * 3.14159265358979 / 180.0);
}

// The ports handed to the controller are raw pointers into rig and timer, so meter is declared
// last: members are destroyed in reverse order and the controller goes first.
struct PhaseRig {
  PhaseRig() {
    // Per process too: the test runner may run tests in parallel processes.
    folder = fs::temp_directory_path() / ("vorn_phm_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    // Process ids get reused, so a folder of an earlier run may still exist. Its settings file
    // would otherwise be read by Open() in place of the defaults.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // These are the sensitivity and offset AtDbm counts on. They are written, and the EEPROM sum
    // brought up to date, before StartUp runs.
    rig.sim.WriteEeprom(1150, sim::SensitivityTableBytes(1000.0, 0.0));
    rig.sim.FixEepromSum();
    rig.StartUp();
    sim::AttachPhaseMeterSignals(rig.sim, inputs);
    PhaseMeterPorts p;
    p.state = &rig.state;
    p.link = rig.link.get();
    p.plan = rig.uploader.get();
    p.settings = rig.settings.get();
    p.svc = rig.svc;
    p.readingTimer = &timer;
    p.settingsFolder = folder;
    meter = std::make_unique<PhaseMeterController>(p);
    meter->Form_Load();
  }
  // Opens the meter as a user would, then gives the simulated inputs the bandwidth index the
  // opening settled on. The log is emptied so that Commands() reports only what follows the
  // opening.
  void Open() {
    meter->PhaseMeterInitialise();
    inputs.bwIndex = rig.state.settings.PhMBandwidthIndex;
    rig.sim.ClearCommands();
  }
  // Returns each command joined with its argument bytes and empties the log, so a second call
  // shows only what was sent since the first.
  Strings Commands() {
    Strings out;
    for (const auto& c : rig.sim.Commands()) out.push_back(c.command + c.args);
    rig.sim.ClearCommands();
    return out;
  }
  std::string SettingsFile() const {
    std::string bytes;
    ReadWholeFile(folder / kPhaseMeterSettingsName, bytes);
    return bytes;
  }

  // Shared by all rigs of the process, so two rigs alive in one test, as in the settings test, get
  // separate folders.
  static inline int counter = 0;
  InstrumentRig rig;
  sim::PhaseMeterSignals inputs;
  FakeTimer timer;
  fs::path folder;
  std::unique_ptr<PhaseMeterController> meter;
};

// The phase is port 2 minus port 1, wrapped: 170 - (-170) = 340 shows as -20. With RefMinusPort1
// another 180 is added, giving 160, and -90 against 90 gives 360, shown as 0. In dBV a level reads
// 13.01 lower than in dBm, so -20 becomes -33.01, while the ratio stays 10. The decimals depend on
// the bandwidth index: one at 0 and 6, two at 7, three at 10.
TEST(PhaseMeter, ReadingTickShowsPhaseDifferenceLevelsAndRatio) {
  struct Case {
    double phase1, phase2;
    bool minusPort1;
    int bw;
    bool dBm;
    std::string phase, port1, port2, ratio;
  } cases[] = {
      {-170, 170, false, 6, false, "-20.0", "-33.0", "-23.0", "10.0"},
      {-170, 170, true, 6, false, "160.0", "-33.0", "-23.0", "10.0"},
      {0, 0, true, 6, true, "180.0", "-20.0", "-10.0", "10.0"},
      {-90, 90, true, 0, true, "0.0", "-20.0", "-10.0", "10.0"},
      {-170, 170, false, 10, true, "-20.000", "-20.000", "-10.000", "10.000"},
      {-170, 170, false, 7, false, "-20.00", "-33.01", "-23.01", "10.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    PhaseRig r;
    r.Open();
    r.meter->BandwidthListIndex = c.bw;
    r.meter->Set_Click();
    // The simulated inputs do not follow Set_Click by themselves, so their index is moved along
    // with the controller's before the tick.
    r.inputs.bwIndex = c.bw;
    r.inputs.port1 = AtDbm(-20.0, c.phase1);
    r.inputs.port2 = AtDbm(-10.0, c.phase2);
    // Both flags of each option pair are written, because the test sets the fields directly and
    // has no option buttons to clear the opposite one.
    r.meter->RefMinusPort1 = c.minusPort1;
    r.meter->RefPort1 = !c.minusPort1;
    r.meter->UnitsDbm = c.dBm;
    r.meter->UnitsDbV = !c.dBm;
    r.meter->Timer1_Timer();
    EXPECT_EQ(r.meter->PhaseText, c.phase);
    EXPECT_EQ(r.meter->Port1Text, c.port1);
    EXPECT_EQ(r.meter->Port2Text, c.port2);
    EXPECT_EQ(r.meter->RatioText, c.ratio);
  }
}

// A request to normalise must survive ticks that bring no usable reading, first with the signal
// absent and then with a reply cut short, and be served by the first good one.
TEST(PhaseMeter, NoSignalOrShortReplyShowsNoSignalAndKeepsRequests) {
  PhaseRig r;
  r.Open();
  r.inputs.present = false;
  r.meter->Normalise_Click();
  r.meter->Timer1_Timer();
  EXPECT_EQ(r.meter->PhaseText, "No signal");
  EXPECT_EQ(r.meter->Port1Text, " --");
  EXPECT_TRUE(r.meter->NormaliseRequest);
  EXPECT_EQ(r.inputs.readings, 0);
  r.inputs.present = true;
  r.inputs.shortReply = 20;
  r.meter->Timer1_Timer();
  EXPECT_EQ(r.meter->PhaseText, "No signal");
  EXPECT_TRUE(r.meter->NormaliseRequest);
  // The first tick with a signal takes the reference and saves it.
  r.inputs.shortReply = -1;
  r.inputs.port1 = AtDbm(-20.0, 10.0);
  r.inputs.port2 = AtDbm(-20.0, 55.0);
  r.meter->RefMinusPort1 = true;
  r.meter->Timer1_Timer();
  // Port 2 leads by 55 - 10 = 45 degrees, so the stored offset is -45 and the difference becomes
  // 0. RefMinusPort1 then adds its 180, which is why a freshly normalised reading shows 180.0
  // here.
  EXPECT_EQ(r.meter->PhaseText, "180.0");
  EXPECT_FALSE(r.meter->NormaliseRequest);
  EXPECT_EQ(r.meter->NormaliseCaption, "Normalise*");
  EXPECT_NEAR(r.meter->PhaseOffset, -45.0, 0.05);
  PhaseMeterSettings saved;
  ASSERT_TRUE(ParsePhaseMeterSettings(r.SettingsFile(), saved));
  EXPECT_NEAR(saved.phaseOffset, r.meter->PhaseOffset, 1e-9);  // 15 digits in the file
}

TEST(PhaseMeter, CalibrateTakesTheSwappedPortOneReading) {
  PhaseRig r;
  r.Open();
  r.inputs.port1 = AtDbm(-20.0, 0.0);
  r.inputs.port2 = AtDbm(-10.0, 0.0);
  // The tick's own reading, then the calibration's first; the swap comes before the second.
  r.inputs.afterReading = [](sim::PhaseMeterSignals& s) {
    if (s.readings == 2) s.port1 = AtDbm(-10.4, 0.0);
  };
  r.meter->Calibrate_Click();
  r.meter->Timer1_Timer();
  // Port 2 read -10.0 dBm before the swap and port 1 reads -10.4 dBm after it, so port 1 needs
  // -10.0 - (-10.4) = 0.4 dB added.
  EXPECT_NEAR(r.meter->Port1Correction, 0.4f, 0.01f);
  EXPECT_EQ(r.meter->CalibrateCaption, "Calibrate*");
  EXPECT_FALSE(r.meter->CalibrateRequest);
  EXPECT_EQ(r.rig.ts.prompter.MessageTexts(),
            (Strings{"Connect signals to port 1 and port 2 and click OK to continue.",
                     "Now reverse swap port 1 and port 2 connections and click OK to continue."}));
  PhaseMeterSettings saved;
  ASSERT_TRUE(ParsePhaseMeterSettings(r.SettingsFile(), saved));
  EXPECT_EQ(saved.port1Correction, r.meter->Port1Correction);
}

TEST(PhaseMeter, TuningParksTheSourceAndClampsTheFrequency) {
  struct Case {
    std::string box;
    int sensIndex;
    double loHz;  // the record's receiver offset is f - 300 kHz + 1.3375 MHz
  } cases[] = {{"0.28", 0, 300000.0}, {"9000", 1749, 8.5e9}, {"12", FreqToSensIndex(12e6), 12e6}};
  for (const Case& c : cases) {
    PhaseRig r;
    r.Open();
    r.meter->Text1 = c.box;
    r.meter->BandwidthListIndex = 8;
    r.meter->Set_Click();
    EXPECT_EQ(r.meter->SensIndex, c.sensIndex) << c.box;
    const Strings cmds = r.Commands();
    // Stops the test before cmds.size() - 2 can wrap around on a log that is too short.
    ASSERT_GE(cmds.size(), 3u);
    EXPECT_EQ(cmds.front(), std::string("YW\x08", 3));
    EXPECT_EQ(cmds[cmds.size() - 2], std::string("YI\x01\xFC\x10", 5));
    EXPECT_EQ(cmds.back(), std::string("Yk\x01", 3));
    EXPECT_NE(r.rig.side.plan->RecordAt(kSinglePointAddress), nullptr);
    EXPECT_EQ(r.rig.state.settings.PhMBandwidthIndex, 8);
  }
}

TEST(PhaseMeter, SettingsFileRoundTripAndValidation) {
  // Every field has a different value, so two fields exchanged in the file would show up in the
  // comparisons below.
  PhaseMeterSettings s{3, 4, 1234.5678, -12.25, 0.4f};
  PhaseMeterSettings back;
  ASSERT_TRUE(ParsePhaseMeterSettings(PhaseMeterSettingsText(s), back));
  EXPECT_EQ(back.listIndex, 3);
  EXPECT_EQ(back.bandwidthIndex, 4);
  EXPECT_EQ(back.freqMHz, 1234.5678);
  EXPECT_EQ(back.phaseOffset, -12.25);
  EXPECT_EQ(back.port1Correction, 0.4f);
  EXPECT_EQ(PhaseMeterSettingsText({6, 6, 12.0, 0.0, 0.0f}), "\"PhM04 Settings\"\r\n6\r\n6\r\n12\r\n0\r\n0\r\n");
  const Strings bad = {"\"PhM03 Settings\"\r\n6\r\n6\r\n12\r\n0\r\n0\r\n", "\"PhM04 Settings\"\r\n11\r\n6\r\n12\r\n0\r\n0\r\n",
                       "\"PhM04 Settings\"\r\n6\r\n-1\r\n12\r\n0\r\n0\r\n", "\"PhM04 Settings\"\r\n6\r\n6\r\n12\r\n0\r\n",
                       "\"PhM04 Settings\"\r\n6\r\n6\r\nabc\r\n0\r\n0\r\n", ""};
  for (const std::string& b : bad) {
    // Filled with ones beforehand, so the check on listIndex shows that a refused text leaves the
    // caller's structure alone.
    PhaseMeterSettings out{1, 1, 1.0, 1.0, 1.0f};
    EXPECT_FALSE(ParsePhaseMeterSettings(b, out)) << b;
    EXPECT_EQ(out.listIndex, 1);
  }

  // Opening reads the settings file; a bad one is ignored entirely.
  PhaseRig r;
  // Has to be written between the rig's construction, which empties the folder, and Open(), which
  // takes the values over.
  WriteFileReplacing(r.folder / kPhaseMeterSettingsName, PhaseMeterSettingsText({9, 9, 50.0, 30.0, -0.5f}));
  r.Open();
  EXPECT_EQ(r.meter->Text1, "50");
  EXPECT_EQ(r.meter->BandwidthListIndex, 9);
  EXPECT_EQ(r.rig.state.plan.BandwidthIndexNew, 9);
  EXPECT_EQ(r.rig.state.settings.PhMBandwidthIndex, 9);
  EXPECT_EQ(r.meter->PhaseOffset, 30.0);
  EXPECT_EQ(r.meter->NormaliseCaption, "Normalise*");
  EXPECT_EQ(r.meter->CalibrateCaption, "Calibrate*");
  EXPECT_TRUE(r.timer.Enabled());
  EXPECT_EQ(r.timer.Interval(), 200u);

  PhaseRig ignored;
  WriteFileReplacing(ignored.folder / kPhaseMeterSettingsName, bad[1]);
  ignored.Open();
  EXPECT_EQ(ignored.meter->Text1, "12");
  EXPECT_EQ(ignored.meter->BandwidthListIndex, 6);

  // Load status: all or nothing, a bad file reported; Save status writes the six lines.
  const fs::path status = r.folder / "status.dat";
  // The frequency line of this text is not a number. The load is refused as a whole, so the box
  // still shows the 50 from the opening.
  WriteFileReplacing(status, bad[4]);
  r.rig.ts.prompter.files = {status.string()};
  r.meter->LoadStatus_Click();
  EXPECT_EQ(r.rig.ts.prompter.MessageTexts().back(), "Not a valid phase meter status file.");
  EXPECT_EQ(r.meter->Text1, "50");
  WriteFileReplacing(status, PhaseMeterSettingsText({2, 2, 900.0, 0.0, 0.0f}));
  r.rig.ts.prompter.files = {status.string()};
  r.meter->LoadStatus_Click();
  EXPECT_EQ(r.meter->Text1, "900");
  EXPECT_EQ(r.rig.state.settings.PhMBandwidthIndex, 2);
  const fs::path saved = r.folder / "saved.dat";
  r.rig.ts.prompter.files = {saved.string()};
  r.meter->SaveStatus_Click();
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(saved, bytes).ok);
  EXPECT_EQ(bytes, PhaseMeterSettingsText({2, 2, 900.0, 0.0, 0.0f}));
}

TEST(PhaseMeter, ClosingLeavesPhaseMeterModeAndSendsTheSavedBandwidthBack) {
  PhaseRig r;
  r.Open();  // first opening: the saved index is 0
  r.meter->BandwidthListIndex = 4;
  r.meter->Set_Click();
  // Throws away the bytes sent by Set_Click, so the exact comparison after Exit_Click sees the
  // closing sequence alone.
  r.Commands();
  r.meter->Exit_Click();
  EXPECT_FALSE(r.timer.Enabled());
  // Mode off comes first, then the bandwidth. Index 4 was set a moment ago, yet YW carries 0, so
  // closing does not simply repeat the latest setting.
  EXPECT_EQ(r.Commands(), (Strings{std::string("Yk\x00", 3), std::string("YW\x00", 3)}));
  EXPECT_EQ(r.inputs.modeByte, 0);
  // A second opening sends back the bandwidth of the first opening's last "Set".
  r.meter->BandwidthListIndex = 4;
  r.meter->Set_Click();
  r.Open();
  r.meter->Exit_Click();
  EXPECT_EQ(r.Commands().back(), std::string("YW\x04", 3));
}

TEST(PhaseMeter, DialogShowsAReading) {
  // QApplication keeps referring to argc and argv for as long as it lives, so they are static. An
  // instance made by another test is reused, since a process may hold only one.
  static int argc = 1;
  static char name[] = "utilities_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  PhaseRig r;
  // Declared after the rig, so the view is destroyed before the controller it refers to.
  PhaseMeterView view(*r.meter);
  r.Open();
  r.inputs.port1 = AtDbm(-20.0, -170.0);
  r.inputs.port2 = AtDbm(-10.0, 170.0);
  r.meter->Timer1_Timer();
  view.Sync();
  view.show();
  QApplication::processEvents();
  const auto path = fs::temp_directory_path() / "vorn_phase_meter.png";
  EXPECT_TRUE(view.grab().toImage().save(QString::fromStdString(path.string())));
  EXPECT_EQ(r.meter->PhaseText, "-20.0");
  view.close();  // the closing sequence runs
  EXPECT_EQ(r.inputs.modeByte, 0);
}

// The level and units labels by build: the library's names the unit (its spelling kept).
TEST(PhaseMeter, LabelsFollowTheBuild) {
  static int argc = 1;
  static char name[] = "utilities_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  struct Case {
    BuildVariant variant;
    std::vector<std::string> expected, absent;
  };
  const Case cases[] = {
      {BuildVariant::Program, {"Port 1", "Port 2  ", "Amplitude units:"}, {"Port 1 (dBV)", "Amlitude units:"}},
      {BuildVariant::Library, {"Port 1 (dBV)", "Port 2 (dBV)", "Amlitude units:"}, {"Port 1", "Amplitude units:"}},
  };
  for (const Case& c : cases) {
    PhaseRig r;
    // The variant has to be set before the view is built, because the labels are read straight
    // after construction without opening the meter.
    r.rig.state.Variant = c.variant;
    PhaseMeterView view(*r.meter);
    // Whole texts are compared, not parts of them: "Port 1" counts as absent in the library build
    // although "Port 1 (dBV)" contains it, and the trailing spaces of "Port 2  " matter.
    std::set<std::string> labels;
    for (const QLabel* l : view.findChildren<QLabel*>()) labels.insert(l->text().toStdString());
    for (const std::string& e : c.expected) EXPECT_TRUE(labels.count(e)) << e;
    for (const std::string& a : c.absent) EXPECT_FALSE(labels.count(a)) << a;
    EXPECT_TRUE(labels.count("Port 2/Port 1 (dB)"));
  }
}

}  // namespace
}  // namespace vorn
