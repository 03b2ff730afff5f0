// The program's start-up in demo mode with the built demo data, offscreen, on the manual
// clock (its waits take no time), from making the program to the main window shown and
// to the end of the start-up sequence. A fresh home each run; set 2 is chosen.
//
//   BM_Startup   counters (per start-up): main_window_ms, end_ms, and longest_step_ms,
//                the longest stretch between two window steps (the making of the
//                program, scaling, colour scheme, main window, initialising, ...) with
//                step_k naming where it ends: 0 the making of the program, 1 the
//                first window step after it, and so on; the steps' mean times are
//                printed on stderr; goal_met 1 when the start-up outside its two waits
//                (which take no time here) stays within 100 ms
//
// The install folder is $VORNVNA3_INSTALL_DIR, else share/vornvna3 beside the
// benchmark's bin/.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/gui/program.h"
#include "app/tests/qt_app.h"
#include "platform/usb/sim_driver.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The program, noting the time of each window step of the start-up.
class TimedProgram final : public Program {
public:
  using Program::Program;
  void ScaleFormToScreen() override {
    Mark("scale");
    Program::ScaleFormToScreen();
    Mark("scaled");
  }
  void SetDefaultScheme() override {
    Mark("scheme");
    Program::SetDefaultScheme();
    Mark("schemed");
  }
  void ShowMainWindow() override {
    shownAt = NowMs();
    Mark("main window");
    Program::ShowMainWindow();
  }
  void ShowInitialising(bool shown) override {
    Mark(shown ? "initialising" : "initialised");
    Program::ShowInitialising(shown);
  }
  void ShowSelectDemo() override {
    Mark("select demo");
    Program::ShowSelectDemo();
  }
  void FillMarkerDialog() override {
    Mark("markers");
    Program::FillMarkerDialog();
  }
  void Timer1Tick() override {
    Mark("timer1");
    Program::Timer1Tick();
  }
  void Mark(const char* step) { marks.emplace_back(step, NowMs()); }

  double shownAt = 0;
  std::vector<std::pair<std::string, double>> marks;
};

void BM_Startup(benchmark::State& st) {
  test::App();
  const fs::path root = fs::temp_directory_path() / ("vorn_startup_bench_" + std::to_string(std::random_device{}()));
  if (!std::getenv("VORNVNA3_INSTALL_DIR"))
    setenv("VORNVNA3_INSTALL_DIR",
           (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "vornvna3").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  unsetenv("XDG_DOCUMENTS_DIR");
  double toMain = 0, toEnd = 0;
  std::vector<std::pair<std::string, double>> steps;  // the time up to each step, summed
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
    const double made = NowMs();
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
    program->marks.insert(program->marks.begin(), {"made", made});
    program->marks.emplace_back("end", t1);
    double from = t0;
    if (steps.size() < program->marks.size()) steps.resize(program->marks.size());
    for (size_t k = 0; k < program->marks.size(); ++k) {
      steps[k].first = program->marks[k].first;
      steps[k].second += program->marks[k].second - from;
      from = program->marks[k].second;
    }

    st.PauseTiming();
    program.reset();
    st.ResumeTiming();
  }
  const double n = static_cast<double>(st.iterations());
  st.counters["main_window_ms"] = toMain / n;
  st.counters["end_ms"] = toEnd / n;
  st.counters["goal_met"] = toEnd / n <= 100.0 ? 1.0 : 0.0;
  double longest = 0;
  size_t longestAt = 0;
  for (size_t k = 0; k < steps.size(); ++k) {
    std::fprintf(stderr, "  up to %-14s %8.2f ms\n", steps[k].first.c_str(), steps[k].second / n);
    if (steps[k].second > longest) {
      longest = steps[k].second;
      longestAt = k;
    }
  }
  st.counters["longest_step_ms"] = longest / n;
  st.counters["step_k"] = static_cast<double>(longestAt);
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace vorn
