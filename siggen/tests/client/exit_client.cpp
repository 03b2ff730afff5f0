// A client whose threads are still calling the library while the process ends: main
// returns once every thread has made its first calls, and the exit handlers run while
// the threads go on creating, calling and releasing objects. The process must end
// cleanly (status 0) however the exit meets the calls.

#include <atomic>
#include <thread>

#include "siggen/include/synvex01_vorn.h"

namespace {

constexpr int kThreads = 6;
// Static storage without destructors: the threads use them after main has returned.
std::atomic<int> g_started{0};
Synvex01Object* g_shared = nullptr;

void Caller() {
  Synvex01Object* own = Synvex01_Create();
  char text[64];
  const Synvex01Arg frequency[2] = {{SYNVEX01_ARG_NUMBER, 1000.0, nullptr}, {SYNVEX01_ARG_NUMBER, 0.0, nullptr}};
  for (unsigned n = 0;; ++n) {
    Synvex01_Invoke(g_shared, "DLLVer", nullptr, 0, text, sizeof text);
    Synvex01_Invoke(own, "SetFrequency", frequency, 2, text, sizeof text);
    Synvex01_InvokeDispId(own, SYNVEX01_DISPID_BASE + 11, nullptr, 0, text, sizeof text);
    Synvex01Object* brief = Synvex01_Create();
    Synvex01_Invoke(brief, "ClearFPlan", nullptr, 0, text, sizeof text);
    Synvex01_Release(brief);
    if (n == 8) ++g_started;
  }
}

}  // namespace

int main() {
  g_shared = Synvex01_Create();
  if (g_shared == nullptr) return 2;
  for (int k = 0; k < kThreads; ++k) std::thread(Caller).detach();
  while (g_started.load() < kThreads) std::this_thread::yield();
  return 0;
}
