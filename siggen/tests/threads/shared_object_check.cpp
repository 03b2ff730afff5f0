// Eight threads share one object of the signal-generator library; every call works on
// the calling thread's state, so half the threads find their own simulated synthesizer
// (the test host's, one per thread) and half have none, and every answer is checked
// against the one that thread's state must give. Built with ThreadSanitizer, which
// reports any data race on the way.
//   shared_object_check [calls]   (10^6 by default)
// Exits 0 when every answer was right.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "siggen/include/synvex01_vorn.h"

namespace {

constexpr int kThreads = 8;

std::string Call(Synvex01Object* object, const char* method, std::vector<Synvex01Arg> args = {}) {
  char text[256];
  const int n = Synvex01_Invoke(object, method, args.data(), static_cast<int>(args.size()), text, sizeof text);
  std::string answer;
  if (n < 0) {
    answer = "status ";
    answer += std::to_string(n);
  } else {
    answer = text;
  }
  return answer;
}

Synvex01Arg Num(double v) { return {SYNVEX01_ARG_NUMBER, v, nullptr}; }

}  // namespace

int main(int argc, char** argv) {
  const long calls = argc > 1 ? std::atol(argv[1]) : 1000000;
  Synvex01Object* object = Synvex01_Create();
  if (!object) return 2;
  std::atomic<long> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      const bool found = t % 2 == 0;
      long mine = 0;
      if (found && (Call(object, "FND") == "0" || Call(object, "SetFrequency", {Num(1000 + t), Num(0)}) != "OK"))
        ++mine;
      const std::string lock = found ? "Locked" : "Error. No instrument connected.";
      const std::string phase = found ? "OK" : "Error. No instrument connected.";
      for (long k = 0; k < calls / kThreads; ++k) {
        switch (k % 3) {
          case 0: mine += Call(object, "DLLVer") != "V1.0 Jan 2019"; break;
          case 1: mine += Call(object, "LockStatus") != lock; break;
          default: mine += Call(object, "SetPhase", {Num(static_cast<double>(k % 360))}) != phase; break;
        }
      }
      wrong += mine;
    });
  for (std::thread& t : threads) t.join();
  Synvex01_Release(object);
  std::printf("shared object: %ld calls, %ld wrong\n", calls / kThreads * kThreads, wrong.load());
  return wrong == 0 ? 0 : 1;
}
