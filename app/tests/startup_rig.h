#pragma once
// The start-up sequence wired to simulated analysers through the simulator driver, with
// test services, a recording window, the stand-in calibration files and a temporary
// home (data folder) and install folder (demo data).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup_sequence.h"
#include "app/status_panels.h"
#include "instrument/demo_emulator.h"
#include "instrument/plan_upload.h"
#include "instrument/settings_commands.h"
#include "instrument/table_reader.h"
#include "instrument/usb_link.h"
#include "platform/services.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_plan_commands.h"
#include "sim/analyser_service.h"
#include "sim/analyser_sim.h"

namespace vorn::test {

namespace fs = std::filesystem;

// Records the window steps of the start-up in order.
class RecordingStartupWindow : public StartupWindow {
public:
  void SetUpGraphPicture() override { steps.push_back("graph picture"); }
  void ShowCalKitForm(const CalKitFormTexts& t) override {
    kitForm = t;
    steps.push_back("kit form");
  }
  void ClearSaveonTrigBox() override { steps.push_back("save on trigger box"); }
  void CreateImageWriter() override { steps.push_back("image writer"); }
  void ScaleFormToScreen() override { steps.push_back("scale"); }
  void SetBusyPointer(bool busy) override { steps.push_back(busy ? "busy" : "pointer"); }
  void SetDefaultScheme() override { steps.push_back("scheme"); }
  void ShowMainWindow() override {
    steps.push_back("main window");
    if (onShowMain) onShowMain();
  }
  void ShowInitialising(bool shown) override { steps.push_back(shown ? "initialising" : "initialised"); }
  void ShowSelectDemo() override {
    steps.push_back("select demo");
    if (demoChoice) *demoChoicePtr = *demoChoice;
  }
  void ShowHardwareInfoText(const std::string& t) override { hardwareText = t; }
  void FillMarkerDialog() override { steps.push_back("markers"); }
  void Timer1Tick() override { steps.push_back("timer1"); }

  int Count(const std::string& step) const {
    int n = 0;
    for (const auto& s : steps) n += s == step;
    return n;
  }

  std::vector<std::string> steps;
  CalKitFormTexts kitForm;
  std::string hardwareText;
  std::optional<int> demoChoice;  // what the user picks in Select Demo
  int* demoChoicePtr = nullptr;
  std::function<void()> onShowMain;
};

// Environment variables set for one test and put back afterwards.
class ScopedEnv {
public:
  void Set(const char* name, const std::string& value) {
    Save(name);
    setenv(name, value.c_str(), 1);
  }
  void Unset(const char* name) {
    Save(name);
    unsetenv(name);
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

private:
  void Save(const char* name) {
    const char* v = std::getenv(name);
    saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A temporary root for one program test: its home (the data folder below it), its
// configuration folder and an install folder with an empty "Demo", set in the
// environment and removed afterwards.
struct TempProgramFolders {
  explicit TempProgramFolders(const std::string& prefix) {
    std::random_device rd;
    root = fs::temp_directory_path() / (prefix + std::to_string(rd()));
    fs::create_directories(root / "home");
    fs::create_directories(root / "install" / "Demo");
    env.Set("HOME", (root / "home").string());
    env.Unset("XDG_DOCUMENTS_DIR");
    env.Set("XDG_CONFIG_HOME", (root / "config").string());
    env.Set("VORNVNA3_INSTALL_DIR", (root / "install").string());
  }
  ~TempProgramFolders() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path DataFolder() const { return root / "home" / "Documents" / "Vorn Technology" / "VornVNA3"; }

  ScopedEnv env;
  fs::path root;
};

inline std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A demo port that answers every memory read with zero bytes and counts them.
class CountingDemoPort final : public DemoPort {
public:
  std::string Demo_SendCommand(const std::string& c) override {
    if (!c.empty() && c[0] == 'P' && c.size() > 1) {
      const int n = static_cast<uint8_t>(c[1]);
      pBytes += n;
      reply.assign(static_cast<size_t>(n), '\0');
    } else {
      reply.clear();
    }
    return kUsbOk;
  }
  std::string Demo_ReadReply(int32_t n) override {
    std::string r = reply.substr(0, static_cast<size_t>(std::max(n, 0)));
    reply.erase(0, r.size());
    return r;
  }
  int32_t Demo_QueueLength() override { return static_cast<int32_t>(reply.size()); }
  void Demo_Purge() override { reply.clear(); }
  std::string reply;
  long pBytes = 0;
};

// Bytes the start-up's table reads take from the demo memory file before the identity.
inline long DemoTableBytes() {
  TestServices ts;
  VnaState s;
  s.run.InDemoMode = true;
  s.run.InstrumentConnected = true;
  SimDriver driver(ts.clock);
  Services svc = ts.Get();
  UsbLink link(s, driver, svc);
  CountingDemoPort port;
  link.SetDemoPort(&port);
  DialogFields fields;
  InstrumentTableReader reader(s, link, svc, fields);
  reader.ReadVCOTables();
  reader.ReadInstrumentTables();
  return port.pBytes;
}

inline std::string Items(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i)
    text += std::to_string(static_cast<uint8_t>(bytes[i])) + ((i + 1) % 16 == 0 ? "\r\n" : ",");
  return text + "\r\n";
}

// A demo set's memory file (the table reads, then the 15 identity blocks) and version.
inline void WriteDemoSet(const fs::path& demoFolder, const std::string& block2) {
  std::string memory(static_cast<size_t>(DemoTableBytes()), '\0');
  for (int i = 1; i <= 15; ++i) {
    std::string b = i == 1 ? std::string("VornVNA 506") : i == 2 ? block2 : "Blk" + std::to_string(i);
    b.resize(11, ' ');
    memory += b;
  }
  std::ofstream(demoFolder / kDemoMemoryFile, std::ios::binary) << Items(memory);
  std::ofstream(demoFolder / kDemoVersionFile, std::ios::binary) << "52,46,56\r\n";
}

// The demo data the build generated, beside the test program (share/vornvna3/Demo next
// to bin/, as installed).
inline fs::path BuiltDemoFolder() {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "vornvna3" / "Demo";
}

// The demo calibrations of the build into a demo folder.
inline void CopyDemoCalibrations(const fs::path& demoFolder) {
  for (int n = 1; n <= 4; ++n) {
    const std::string name = "DefCal" + std::to_string(n) + ".cal";
    fs::copy_file(BuiltDemoFolder() / name, demoFolder / name, fs::copy_options::overwrite_existing);
  }
}

// One simulated analyser with its plan, settings and service commands.
struct SimAnalyser {
  AnalyserSim sim;
  AnalyserPlanSide side = InstallPlanCommands(sim);
  AnalyserTablesTruth truth = LoadAnalyserTables(sim, 21);
  sim::AnalyserService service{sim, *side.plan};
};

struct StartupRig : ::testing::Test {
  TestServices ts;
  VnaState state;
  SimDriver driver{ts.clock};
  Services svc = ts.Get();
  RecordingProgress startupProgress;
  DialogFields fields;
  UsbLink link{state, driver, svc};
  InstrumentTableReader reader{state, link, svc, fields};
  PlanUploader uploader{state, link, reader, svc, fields};
  SettingsCommands settings{state, link, reader, uploader, svc, fields};
  DemoEmulator demo{state, ts.prompter};
  RecordingStartupWindow window;
  NoCalFiles cal{&window, svc};
  ScopedEnv env;
  fs::path root, home, install;
  int endRequests = 0;

  void SetUp() override {
    std::random_device rd;
    root = fs::temp_directory_path() / ("vorn_startup_" + std::to_string(rd()));
    home = root / "home";
    install = root / "install";
    fs::create_directories(home);
    fs::create_directories(install / "Demo");
    env.Set("HOME", home.string());
    env.Unset("XDG_DOCUMENTS_DIR");
    env.Set("XDG_CONFIG_HOME", (root / "config").string());
    env.Set("VORNVNA3_INSTALL_DIR", install.string());
    fields.StartupProgress = &startupProgress;
    window.demoChoicePtr = &state.demo.DemoChoice;
    demo.RequestProgramEnd = [this] { ++endRequests; };
    SetInitialPanelTexts(ts.status);
  }
  void TearDown() override { fs::remove_all(root); }

  StartupOutcome Run() {
    StartupSequence seq({state, link, reader, settings, demo, svc, fields, window, cal,
                         [] { return std::make_pair(std::string("17/12/2026"), std::string("09:41:07")); }});
    const StartupOutcome o = seq.Run();
    logFile = seq.LogFile();
    return o;
  }

  fs::path DataFolder() const { return home / "Documents" / "Vorn Technology" / "VornVNA3"; }
  std::string Log(int serial = 123) const {
    return ReadText(DataFolder() / (std::to_string(10000 + serial).substr(1) + "-logfile.txt"));
  }
  bool Shown(const std::string& text) const {
    for (const auto& m : ts.prompter.MessageTexts())
      if (m == text) return true;
    return false;
  }
  // Names of the commands an analyser received.
  static int Received(const AnalyserSim& sim, const std::string& name) {
    int n = 0;
    for (const auto& c : sim.Commands()) n += c.command == name;
    return n;
  }
  static std::string ArgsOfLast(const AnalyserSim& sim, const std::string& name) {
    std::string a = "<none>";
    for (const auto& c : sim.Commands())
      if (c.command == name) a = c.args;
    return a;
  }

  // No byte went to or came from a driver.
  void ExpectNoTransfers() const {
    for (const auto& call : driver.Calls())
      EXPECT_TRUE(call.call != SimCall::Write && call.call != SimCall::Read) << call.ToString();
  }
  // Regular files anywhere below the data folder.
  int FilesBelowDataFolder() const {
    int n = 0;
    if (fs::exists(DataFolder()))
      for (const auto& e : fs::recursive_directory_iterator(DataFolder())) n += e.is_regular_file();
    return n;
  }

  std::string logFile;
};

}  // namespace vorn::test
