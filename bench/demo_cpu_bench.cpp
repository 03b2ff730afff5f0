// The program sweeping in demo mode on the real clock, one demonstration set a run: the
// processor time of the whole process (every thread, user and system) over a window of
// real time while START runs, with the sweeps measured and the graph's paints counted.
// The main window takes a 1920 x 1080 screen; the platform is the environment's
// (offscreen unless QT_QPA_PLATFORM says otherwise; "xcb" under Xvfb draws through an
// X server as on a desktop).
//
//   BM_DemoSweepingCpu/set   counters: core (processor seconds per second of the
//                            window), sweeps_per_s, paints_per_s (graph surface paint
//                            events), cpu_ms_per_sweep, goal_met 1 when core <= 0.25
//
// The window is VORN_DEMO_CPU_SECONDS seconds (default 5) after one second of warm-up.
// The install folder is $VORNVNA3_INSTALL_DIR, else share/vornvna3 beside the
// benchmark's bin/.

#include <benchmark/benchmark.h>

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "app/gui/program.h"
#include "app/tests/qt_app.h"
#include "platform/clock.h"
#include "platform/usb/sim_driver.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

double WallS() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ProcessCpuS() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WindowS() {
  if (const char* s = std::getenv("VORN_DEMO_CPU_SECONDS")) {
    const double v = std::atof(s);
    if (v > 0) return v;
  }
  return 5.0;
}

// Counts the paint events of a widget.
class PaintCounter final : public QObject {
public:
  long paints = 0;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, e);
  }
};

void BM_DemoSweepingCpu(benchmark::State& st) {
  const int set = static_cast<int>(st.range(0));
  test::App();
  const fs::path root = fs::temp_directory_path() / ("vorn_demo_cpu_bench_" + std::to_string(std::random_device{}()));
  if (!std::getenv("VORNVNA3_INSTALL_DIR"))
    setenv("VORNVNA3_INSTALL_DIR",
           (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "vornvna3").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  unsetenv("XDG_DOCUMENTS_DIR");
  fs::create_directories(root / "home");
  setenv("HOME", (root / "home").c_str(), 1);
  const double window = WindowS();

  double core = 0, sweepsPerS = 0, paintsPerS = 0, cpuPerSweep = 0;
  for (auto _ : st) {
    SystemClock clock;
    SimDriver driver(clock);  // no analyser: demo mode
    ScriptedPrompter prompter;
    prompter.answers = {MsgResult::Ignore};
    auto program = std::make_unique<Program>(driver, clock, &prompter);
    program->screenTwips = [] { return std::make_pair(1920.0 * 15, 1080.0 * 15); };
    program->selectDemo = [set](SelectDemoController& c) {
      c.Option_Click(set);
      c.Command1_Click();
    };
    program->endProgram = [] {};
    if (program->Start() != StartupOutcome::Ready || !program->State().run.InDemoMode) {
      st.SkipWithError("the start-up did not reach demo mode");
      break;
    }
    PaintCounter counter;
    program->Window().Graph()->installEventFilter(&counter);

    Program& p = *program;
    const double started = WallS();
    double wall0 = 0, cpu0 = 0, wall1 = 0, cpu1 = 0;
    long paints0 = 0, paints1 = 0;
    int sweeps = 0, last = 0;
    bool measuring = false;
    p.Pump().onYield = [&] {
      const double now = WallS();
      const int n = p.State().run.PointCountAll;
      if (measuring && n < last) ++sweeps;
      last = n;
      if (!measuring && now - started >= 1.0) {
        measuring = true;
        wall0 = now, cpu0 = ProcessCpuS(), paints0 = counter.paints;
      } else if (measuring && wall1 == 0 && now - wall0 >= window) {
        wall1 = now, cpu1 = ProcessCpuS(), paints1 = counter.paints;
        p.Controls().StopMeasurement_Click();
      }
    };
    p.Controls().StartMeasurement_Click();
    p.Pump().onYield = nullptr;
    program->Window().Graph()->removeEventFilter(&counter);
    if (wall1 == 0 || sweeps == 0) {
      st.SkipWithError("the demo sweeps did not run for the window");
      break;
    }
    const double w = wall1 - wall0;
    core = (cpu1 - cpu0) / w;
    sweepsPerS = sweeps / w;
    paintsPerS = static_cast<double>(paints1 - paints0) / w;
    cpuPerSweep = (cpu1 - cpu0) * 1000.0 / sweeps;
    program.reset();
  }
  st.counters["core"] = core;
  st.counters["sweeps_per_s"] = sweepsPerS;
  st.counters["paints_per_s"] = paintsPerS;
  st.counters["cpu_ms_per_sweep"] = cpuPerSweep;
  st.counters["goal_met"] = core <= 0.25 ? 1.0 : 0.0;
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_DemoSweepingCpu)->DenseRange(1, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn
