// The launchers of the menus and set-up buttons: the refusal of every check, in order,
// with its text, title and icon; the tools that open during a sweep; the Phase Meter's
// firmware gate; and the desktop opening of the manual and the log.

#include <QAction>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/gui/main_window.h"
#include "app/launchers.h"
#include "state/cal_in_force.h"
#include "qt_app.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

using Prepare = std::function<void(VnaState&)>;

// The two flags together describe the loop: Measuring without MeasIdle is running, neither is
// finishing, and both at once, as some rows below set up, is starting.
void Sweeping(VnaState& s) {
  s.run.Measuring = true;
  s.run.MeasIdle = false;
}
// STOP pressed: the loop is finishing its sweep.
void Finishing(VnaState& s) {
  s.run.Measuring = false;
  s.run.MeasIdle = false;
}
// At rest with a plan and a full two-port calibration: every check passes.
VnaState Ready() {
  // Tests change one or two settings of this state, so a refusal can be put down to what the test
  // changed.
  VnaState s;
  s.run.MeasIdle = true;
  s.run.Measuring = false;
  s.run.SweepSet = true;
  s.cal.Cal12Term = true;
  const char* params[] = {"S11", "S21", "S12", "S22"};
  for (int c = 0; c < 4; ++c) {
    s.display.DisplayChannels[static_cast<size_t>(c)].MemoryStored = true;
    s.display.DisplayChannels[static_cast<size_t>(c)].MemoryParameter = params[c];
  }
  return s;
}

const std::string kCompareText =
    "This utility requires display 1 (top left) to be set to S11, display 2 (top right) to S21, display 3 to S12 "
    "and 4 to S22";
const std::string kDemoText = "This utility is currently not available in demo mode.";

// One row of the table: setup is applied to a fresh Ready() state, then the launcher is tried and
// its message compared. The situation serves just for the trace of a failure.
struct Refusal {
  const char* launcher;
  const char* situation;
  Prepare setup;
  std::string text;  // empty: the launcher opens and shows nothing
  std::string title;
  MsgIcon icon;
};

// The reply of a 4.8 analyser; every refusal row below that reaches the gate passes it.
std::string Firmware48() { return "4.8"; }

TEST(Launchers, EveryCheckRefusesWithItsTextTitleAndIcon) {
  // Makes three rows for a launcher that is refused in all three phases of the loop. "loop
  // starting" sets Measuring and leaves MeasIdle true from Ready(), which catches a check that
  // looks at MeasIdle alone.
  const auto sweeps = [](const char* l, const char* title, const char* text = "Stop Sweep First") {
    return std::vector<Refusal>{{l, "loop running", Sweeping, text, title, MsgIcon::Exclamation},
                                {l, "loop finishing", Finishing, text, title, MsgIcon::Exclamation},
                                {l, "loop starting", [](VnaState& s) { s.run.Measuring = true; }, text, title,
                                 MsgIcon::Exclamation}};
  };
  std::vector<Refusal> rows;
  for (auto& v : {sweeps("SigGen", "Signal Generator"), sweeps("P1dB", "P1dB Test"),
                  sweeps("AMtoPMConversion", "AM to PM Test"), sweeps("MixMeas", "Mixer measurements"),
                  sweeps("Phasemeter", "Phase Meter utility"),
                  sweeps("Diagnostics", "Diagnostic Tests", "Stop Measurement First")})
    rows.insert(rows.end(), v.begin(), v.end());
  // Replaces all the flags of Ready(), so the full calibration is gone and S11 alone remains.
  const auto noCal = [](VnaState& s) {
    s.cal = CalFlags{};
    s.cal.CalS11 = true;
  };
  // Rows that break two conditions at once pin the order of the checks: with a sweep running and
  // no plan, Diagnostics must speak of the measurement, not the plan. HardwareID is refused while
  // the loop finishes but opens while it starts, unlike the launchers above.
  rows.insert(
      rows.end(),
      {
          {"HardwareID", "loop finishing", Finishing, "Stop Sweep First", "VNA Hardware Info", MsgIcon::Exclamation},
          {"HardwareID", "loop starting", [](VnaState& s) { s.run.Measuring = true; }, "", "", MsgIcon::None},
          {"Diagnostics", "no sweep plan", [](VnaState& s) { s.run.SweepSet = false; }, "Set Sweep First",
           "Diagnostic Tests", MsgIcon::Exclamation},
          {"Diagnostics", "sweep before plan", [](VnaState& s) { Sweeping(s), s.run.SweepSet = false; },
           "Stop Measurement First", "Diagnostic Tests", MsgIcon::Exclamation},
          {"P1dB", "S11 calibration only", noCal, "No S21 Calibration", "P1dB Test", MsgIcon::Exclamation},
          {"AMtoPMConversion", "no calibration", [](VnaState& s) { s.cal = CalFlags{}; }, "No S21 Calibration",
           "AM to PM Test", MsgIcon::Exclamation},
          {"P1dB", "sweep before calibration", [&](VnaState& s) { noCal(s), Sweeping(s); }, "Stop Sweep First",
           "P1dB Test", MsgIcon::Exclamation},
          {"LoadMeasFile", "impedance conversion on", [](VnaState& s) { s.enh.ZoConversionOn = true; },
           "Switch off System Zo Conversion (Enhancement) before loading data.", "Load Data",
           MsgIcon::Information},
          {"LoadMeasFile", "during a sweep", Sweeping, "", "", MsgIcon::None},
          {"CompareData", "memory 3 is S21, live 3 is S12",
           [](VnaState& s) {
             // Index 2 is display 3. The live parameter is right here and the stored one wrong, so
             // the memory has to be checked as well as the live trace.
             s.display.DisplayChannels[2].Parameter = "S12";
             s.display.DisplayChannels[2].MemoryParameter = "S21";
           },
           kCompareText, "", MsgIcon::None},
          {"CompareData", "memory 4 not stored", [](VnaState& s) { s.display.DisplayChannels[3].MemoryStored = false; },
           kCompareText, "", MsgIcon::None},
          {"CompareData", "during a sweep", Sweeping, "", "", MsgIcon::None},
          {"Phasemeter", "demo mode while sweeping", [](VnaState& s) { s.run.InDemoMode = true, Sweeping(s); },
           kDemoText, "", MsgIcon::None},
      });
  for (const Refusal& r : rows) {
    SCOPED_TRACE(std::string(r.launcher) + ", " + r.situation);
    VnaState s = Ready();
    r.setup(s);
    ScriptedPrompter p;
    const bool opens = MayLaunch(r.launcher, s, p, Firmware48);
    EXPECT_EQ(opens, r.text.empty());
    if (r.text.empty()) {
      EXPECT_TRUE(p.shown.empty());
      continue;
    }
    // Fatal, as shown[0] would not exist without a message; demanding exactly one also shows that
    // checking stops at the first refusal.
    ASSERT_EQ(p.shown.size(), 1u);
    EXPECT_EQ(p.shown[0].text, r.text);
    EXPECT_EQ(p.shown[0].title, r.title);
    EXPECT_EQ(p.shown[0].icon, r.icon);
    EXPECT_EQ(p.shown[0].buttons, MsgButtons::OK);
  }
}

TEST(Launchers, AmplifierTestsOpenWithEveryCalibrationThatMeasuresS21) {
  for (CalInForce k : {CalInForce::S21, CalInForce::TwelveTerm, CalInForce::UnknownThru, CalInForce::TRL,
                       CalInForce::S11S21}) {
    VnaState s = Ready();
    // Clears the full two-port flag of Ready(), so that the outcome rests on k alone.
    s.cal = CalFlags{};
    SetCalInForce(s.cal, k);
    for (const char* l : {"P1dB", "AMtoPMConversion"}) {
      ScriptedPrompter p;
      EXPECT_TRUE(MayLaunch(l, s, p, Firmware48)) << l;
      EXPECT_TRUE(p.shown.empty());
    }
  }
}

TEST(Launchers, ToolsWithoutChecksOpenDuringASweepWithNothingSet) {
  // Built without Ready(), then set against the conditions that the checked launchers look at: a
  // sweep, demo mode and impedance conversion, with a firmware reply of "0.0" further down.
  VnaState s;
  Sweeping(s);
  s.run.InDemoMode = true;
  s.enh.ZoConversionOn = true;
  const std::set<std::string> checked = {"LoadMeasFile", "HardwareID", "Diagnostics", "SigGen", "P1dB",
                                         "AMtoPMConversion", "CompareData", "MixMeas", "Phasemeter"};
  int unchecked = 0;
  for (const Launcher& l : Launchers()) {
    if (checked.count(l.name)) continue;
    ++unchecked;
    ScriptedPrompter p;
    EXPECT_TRUE(MayLaunch(l.name, s, p, [] { return std::string("0.0"); })) << l.name;
    EXPECT_TRUE(p.shown.empty()) << l.name;
  }
  // These 13 and the 9 names in checked make up the 22 launchers of the table, so a new launcher
  // without a check shows up as a wrong count.
  EXPECT_EQ(unchecked, 13);
}

TEST(Launchers, PhaseMeterNeedsFirmwareFourEightReadAsANumber) {
  struct Case {
    std::string reply;
    bool opens;
  };
  // "10 " tells a number from text: as text it would sort before "4.8" and be refused. Blanks
  // around the digits are accepted, while an empty reply or one with letters is refused.
  const Case cases[] = {{"4.8", true}, {"5.0", true}, {"10 ", true}, {" 4.9", true}, {"4.7", false},
                        {"0.0", false}, {"", false},   {"4.x", false}, {"???", false}, {"V4.", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("reply \"" + c.reply + "\"");
    VnaState s = Ready();
    ScriptedPrompter p;
    int asked = 0;
    // The comma operator counts the call and then returns the reply, so the next line can demand
    // that the analyser is asked exactly once.
    EXPECT_EQ(MayOpenPhaseMeter(s, p, [&] { return ++asked, c.reply; }), c.opens);
    EXPECT_EQ(asked, 1);
    if (c.opens) {
      EXPECT_TRUE(p.shown.empty());
    } else {
      ASSERT_EQ(p.shown.size(), 1u);
      EXPECT_EQ(p.shown[0].text, kPhaseMeterFirmwareText);
      EXPECT_EQ(p.shown[0].text, "This utility requires embedded sw V4.8 or above. Please contact the factory.");
      EXPECT_EQ(p.shown[0].icon, MsgIcon::None);
    }
  }
}

TEST(Launchers, PhaseMeterAsksTheAnalyserOnlyAfterDemoAndSweepChecks) {
  for (const Prepare& setup : std::vector<Prepare>{[](VnaState& s) { s.run.InDemoMode = true; }, Sweeping, Finishing}) {
    VnaState s = Ready();
    setup(s);
    ScriptedPrompter p;
    int asked = 0;
    // "9.9" would pass the firmware gate, so the refusal must come from an earlier check, and
    // asked staying 0 shows that the reply was not fetched.
    EXPECT_FALSE(MayLaunch("Phasemeter", s, p, [&] { return ++asked, std::string("9.9"); }));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(p.shown.size(), 1u);
  }
}

// Every launcher is a control or a menu item of the main window, under its caption.
TEST(Launchers, EveryLauncherIsAControlOrMenuItemOfTheMainWindow) {
  // Qt needs its application object before a widget is constructed, so this comes before the
  // window.
  test::App();
  MainWindow w;
  ASSERT_EQ(Launchers().size(), 22u);
  std::set<std::string> names;
  for (const Launcher& l : Launchers()) {
    SCOPED_TRACE(l.name);
    EXPECT_TRUE(names.insert(l.name).second);
    // Compares addresses: FindLauncher has to return the entry of the table itself, not a copy.
    EXPECT_EQ(FindLauncher(l.name), &l);
    const QAction* item = w.MenuItem(l.name);
    const QWidget* control = w.Control(l.name);
    ASSERT_TRUE(item || control);
    // A menu item wins over a control of the same name. A control's caption is read through its
    // "text" property, which works without knowing the widget's class.
    const QString caption = item ? item->text() : control->property("text").toString();
    EXPECT_EQ(caption.toStdString(), l.caption);
  }
  EXPECT_EQ(FindLauncher("About"), nullptr);
  ScriptedPrompter p;
  VnaState s;
  Sweeping(s);
  // This is not one of the names with a check, so it goes through even during a sweep.
  EXPECT_TRUE(MayLaunch("StartMeasurement", s, p, Firmware48));
  EXPECT_TRUE(p.shown.empty());
}

struct Documents : ::testing::Test {
  fs::path root;
  VnaState s;
  ScriptedPrompter p;
  std::vector<std::string> opened;
  // Read by spy at the moment of the call, so a test can change the answer after the fixture is
  // built.
  bool viewerTakes = true;
  FileOpener spy = [this](const std::string& path) {
    opened.push_back(path);
    return viewerTakes;
  };

  void SetUp() override {
    std::random_device rd;
    // A random number in the name keeps test runs at the same time from sharing, and deleting, one
    // folder.
    root = fs::temp_directory_path() / ("vorn_launchers_" + std::to_string(rd()));
    fs::create_directories(root / "install");
    fs::create_directories(root / "data");
    s.folders.InstallPath = (root / "install").string() + "/";
    s.folders.DataPath = (root / "data").string() + "/";
    // Gives the log its name: 42 is padded to four digits, as in "0042-logfile.txt".
    s.id.SerialNumber = 42;
  }
  void TearDown() override { fs::remove_all(root); }
  static void Touch(const fs::path& f) { std::ofstream(f) << "x"; }
};

TEST_F(Documents, ExistingFilesGoToTheViewerUnderTheirNames) {
  Touch(root / "install" / "UsersManual.pdf");
  Touch(root / "data" / "0042-logfile.txt");
  EXPECT_TRUE(OpenUsersGuide(s, p, spy));
  EXPECT_TRUE(OpenSystemLog(s, p, spy));
  EXPECT_EQ(opened, (std::vector<std::string>{(root / "install" / "UsersManual.pdf").string(),
                                              (root / "data" / "0042-logfile.txt").string()}));
  EXPECT_TRUE(p.shown.empty());
}

TEST_F(Documents, MissingOrIrregularFilesAreReportedAndNeverOpened) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::function<bool()> open;
    fs::path path;
    const char* title;
  };
  const fs::path manual = root / "install" / "UsersManual.pdf";
  const fs::path log = root / "data" / "0042-logfile.txt";
  // The order matters, as the cases share one folder: "no manual" has to run before the case that
  // creates a folder under that name, and "no log" before the one that creates the link.
  const Case cases[] = {
      {"no manual", [] {}, [&] { return OpenUsersGuide(s, p, spy); }, manual, "Users Manual"},
      {"manual is a folder", [&] { fs::create_directories(manual); }, [&] { return OpenUsersGuide(s, p, spy); },
       manual, "Users Manual"},
      {"no log", [] {}, [&] { return OpenSystemLog(s, p, spy); }, log, "System Log"},
      {"log is a dangling link", [&] { fs::create_symlink(root / "nowhere", log); },
       [&] { return OpenSystemLog(s, p, spy); }, log, "System Log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    // The prompter is shared by the cases, so earlier messages must go before the count below.
    p.shown.clear();
    EXPECT_FALSE(c.open());
    ASSERT_EQ(p.shown.size(), 1u);
    EXPECT_EQ(p.shown[0].text, "File not found: " + c.path.string());
    EXPECT_EQ(p.shown[0].title, c.title);
    EXPECT_EQ(p.shown[0].icon, MsgIcon::Exclamation);
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(Documents, AViewerThatRefusesIsReported) {
  Touch(root / "install" / "UsersManual.pdf");
  viewerTakes = false;
  EXPECT_FALSE(OpenUsersGuide(s, p, spy));
  // One entry shows that the viewer was tried before the failure was reported, unlike with a
  // missing file.
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_EQ(p.shown.size(), 1u);
  EXPECT_EQ(p.shown[0].title, "Users Manual");
  EXPECT_EQ(p.shown[0].icon, MsgIcon::Exclamation);
}

}  // namespace
}  // namespace vorn
