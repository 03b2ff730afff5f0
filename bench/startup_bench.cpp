// The program's start-up in demo mode with the built demo data, offscreen, on the manual
// clock (its waits take no time), from making the program to the main window shown and
// to the end of the start-up sequence. A fresh home each run; set 2 is chosen.
//
//   BM_Startup   counters: main_window_ms, end_ms (per start-up)
//
// The install folder is $VORNVNA3_INSTALL_DIR, else share/vornvna3 beside the
// benchmark's bin/.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/gui/program.h"
#include "platform/usb/sim_driver.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

QApplication& App() {
  static int argc = 1;
  static char name[] = "startup_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return *app;
}

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The program, noting when its main window is shown.
class TimedProgram final : public Program {
public:
  using Program::Program;
  void ShowMainWindow() override {
    shownAt = NowMs();
    Program::ShowMainWindow();
  }
  double shownAt = 0;
};

void BM_Startup(benchmark::State& st) {
  App();
  const fs::path root = fs::temp_directory_path() / ("vorn_startup_bench_" + std::to_string(std::random_device{}()));
  if (!std::getenv("VORNVNA3_INSTALL_DIR"))
    setenv("VORNVNA3_INSTALL_DIR",
           (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "vornvna3").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  unsetenv("XDG_DOCUMENTS_DIR");
  double toMain = 0, toEnd = 0;
  int run = 0;
  for (auto _ : st) {
    st.PauseTiming();
    const fs::path home = root / ("home" + std::to_string(run++));
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    ManualClock clock;
    SimDriver driver(clock);  // no analyser: demo mode
    ScriptedPrompter prompter;
    prompter.answers = {MsgResult::Ignore};
    st.ResumeTiming();

    const double t0 = NowMs();
    auto program = std::make_unique<TimedProgram>(driver, clock, &prompter);
    program->screenTwips = [] { return std::make_pair(1280.0 * 15, 1024.0 * 15); };
    program->selectDemo = [](SelectDemoController& c) {
      c.Option_Click(2);
      c.Command1_Click();
    };
    program->endProgram = [] {};
    if (program->Start() != StartupOutcome::Ready || !program->State().run.InDemoMode)
      st.SkipWithError("the start-up did not reach demo mode");
    const double t1 = NowMs();
    toMain += program->shownAt - t0;
    toEnd += t1 - t0;

    st.PauseTiming();
    program.reset();
    st.ResumeTiming();
  }
  const double n = static_cast<double>(st.iterations());
  st.counters["main_window_ms"] = toMain / n;
  st.counters["end_ms"] = toEnd / n;
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace vorn
