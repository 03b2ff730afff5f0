// Test host: offers each thread of the process its own simulated synthesizer (serial
// numbers 1001, 1002, ... in the order the threads first ask) on a manual clock,
// through the platform hook the signal-generator library looks up.

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/usb/sim_driver.h"
#include "sim/synth_sim.h"
#include "siggen/synth_platform_hook.h"

namespace {

std::atomic<int> nextSerial{1001};

struct HostThread {
  vorn::ManualClock clock;
  vorn::SimDriver driver{clock};
  vorn::SynthSim synth;
  int serial = nextSerial++;
  HostThread() {
    synth.SetSerialNumber(serial);
    driver.Attach(synth);
    // A client may drive it for hours: the logs keep only their latest entries, as the
    // analyser's simulated build does.
    driver.LimitCallLog(kLogKept);
    synth.LimitCommandLog(kLogKept);
  }
  static constexpr size_t kLogKept = 1024;
};

HostThread& Host() {
  thread_local HostThread host;
  return host;
}

int CopyOut(const std::string& text, char* out, int size) {
  if (out && size > 0) {
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
  }
  return static_cast<int>(text.size());
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) VornSynthPlatform vorn_synth_platform() {
  HostThread& h = Host();
  return VornSynthPlatform{&h.driver, &h.clock};
}

// "running f1Hz level1Dbm f2Hz level2Dbm bandOk serial phaseWord listMode triggerMode
// runPrefix runCount extAmWords" of this thread's synthesizer (runPrefix "-" before any
// list run).
__attribute__((visibility("default"))) int vorn_synth_sim_state(char* out, int size) {
  HostThread& h = Host();
  const vorn::SynthSimPoint& p = h.synth.Output();
  char text[256];
  const vorn::SynthSimListRun& run = h.synth.LastListRun();
  std::snprintf(text, sizeof text, "%d %.3f %.4f %.3f %.4f %d %d %d %d %d %s %d %zu",
                h.synth.Running() ? 1 : 0, p.f1Hz, p.level1Dbm, p.f2Hz, p.level2Dbm,
                p.bandOk ? 1 : 0, h.serial, h.synth.PhaseWord(), h.synth.ListMode(),
                h.synth.TriggerMode(), run.prefix.empty() ? "-" : run.prefix.c_str(), run.count,
                h.synth.ExtAmWords().size());
  return CopyOut(text, out, size);
}

// The number of driver calls and of synthesizer commands this thread's simulator keeps.
__attribute__((visibility("default"))) void vorn_synth_sim_logs(size_t* driverCalls, size_t* commands) {
  HostThread& h = Host();
  if (driverCalls) *driverCalls = h.driver.Calls().size();
  if (commands) *commands = h.synth.Commands().size();
}

// "unplug", "plug", "fail-open" (both open attempts), "status N" (lock byte).
__attribute__((visibility("default"))) int vorn_synth_sim_control(const char* what) {
  HostThread& h = Host();
  const std::string w = what ? what : "";
  if (w == "unplug") {
    h.driver.Unplug(h.synth);
  } else if (w == "plug") {
    h.driver.Plug(h.synth);
  } else if (w == "fail-open") {
    h.driver.FailNext(vorn::SimCall::OpenEx, 2);
  } else if (w.rfind("status ", 0) == 0) {
    h.synth.SetStatusByte(static_cast<uint8_t>(std::atoi(w.c_str() + 7)));
  } else {
    return -1;
  }
  return 0;
}

}  // extern "C"
