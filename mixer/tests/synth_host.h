#pragma once
// The real signal-generator library on the simulated synthesizer: the test host that
// offers each thread a simulated synthesizer is loaded (with its symbols global) before
// the library, so the library finds it through its platform hook, as the library's own
// client tests do. The host's state call says what the synthesizer is doing now.

#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <string>

#include "mixer/synth_library.h"

namespace vorn::test {

struct SynthHostState {
  bool running = false;
  double freqHz = 0.0;
  double levelDbm = 0.0;
  int serial = 0;
};

class SynthHost {
public:
  SynthHost() {
    host_ = ::dlopen(VORN_SYNVEX_SIM_HOST, RTLD_NOW | RTLD_GLOBAL);
    if (!host_) return;
    state_ = reinterpret_cast<int (*)(char*, int)>(::dlsym(host_, "vorn_synth_sim_state"));
    control_ = reinterpret_cast<int (*)(const char*)>(::dlsym(host_, "vorn_synth_sim_control"));
  }
  ~SynthHost() {
    if (host_) ::dlclose(host_);
  }
  SynthHost(const SynthHost&) = delete;
  SynthHost& operator=(const SynthHost&) = delete;

  bool ok() const { return state_ && control_; }
  // The real library, loaded from the build.
  static std::shared_ptr<SynthLibrary> Library() { return SynthLibrary::Load(VORN_SYNVEX01_LIBRARY); }

  SynthHostState State() const {
    SynthHostState s;
    if (!state_) return s;
    char buf[256] = "";
    state_(buf, sizeof buf);
    int running = 0, bandOk = 0;
    double f2 = 0, l2 = 0;
    std::sscanf(buf, "%d %lf %lf %lf %lf %d %d", &running, &s.freqHz, &s.levelDbm, &f2, &l2, &bandOk, &s.serial);
    s.running = running != 0;
    return s;
  }
  // "unplug", "plug", ...
  int Control(const char* what) const { return control_ ? control_(what) : -1; }

private:
  void* host_ = nullptr;
  int (*state_)(char*, int) = nullptr;
  int (*control_)(const char*) = nullptr;
};

}  // namespace vorn::test
