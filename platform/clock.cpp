/*
 * Reads the steady clock and gives the processor up in every wait by sleeping the thread.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace vorn {

uint32_t SystemClock::NowMs() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Keeps the low 32 bits: after 4294967295 ms, about 49.7 days, the count returns to 0.
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void SystemClock::SleepMs(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SystemClock::Spin() { std::this_thread::sleep_for(std::chrono::microseconds(kIdleSleepUs)); }

void SystemClock::SpinFor(uint32_t leftMs) {
  if (leftMs == 0)
    Spin();
  else
    SleepMs(leftMs);
}

void SystemClock::Idle() { Spin(); }

}  // namespace vorn
