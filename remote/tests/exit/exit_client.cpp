// A client whose threads are still calling the library while the process ends: main
// returns once every thread has had its first answers, and the exit handlers run while
// the threads go on creating, calling and releasing objects. Every answer a call gives
// must be the right one (status 3 otherwise); the process must end cleanly (status 0).

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "VornControl3.h"

namespace {

constexpr int kThreads = 6;
// Static storage without destructors: the threads use them after main has returned.
std::atomic<int> g_started{0};
void* g_shared = nullptr;

// The text of a call, or nothing when the call gave no answer.
const char* Text(void* object, const char* method, const char* para) {
  VornCVariant arg{VORN_VT_BSTR, 0, 0.0, para};
  VornCVariant result{};
  if (VornVNA_3_Invoke(object, method, para ? &arg : nullptr, para ? 1 : 0, &result) != VORN_CALL_OK) return nullptr;
  return result.text ? result.text : "";
}

// A right answer or none; a wrong one ends the process at once with status 3.
void Expect(const char* got, const std::string& expected) {
  if (got && expected != got) std::_Exit(3);
}

void Caller() {
  void* own = VornVNA_3_Create();
  const char* first = Text(own, "GetInfo", "AVERSET");
  const std::string averages = first ? first : "?";
  const std::string version = Text(own, "DLLVer", nullptr);
  const std::string calType = Text(own, "GetInfo", "CALTYPE");
  const int32_t getInfo = VornVNA_3_DispatchId("GetInfo");
  for (unsigned n = 0;; ++n) {
    Expect(Text(g_shared, "DLLVer", nullptr), version);
    Expect(Text(own, "GetInfo", "AVERSET"), averages);
    Expect(Text(own, "getinfo", "CALTYPE"), calType);
    if (VornVNA_3_DispatchId("GetInfo") != getInfo) std::_Exit(3);
    void* brief = VornVNA_3_Create();
    Expect(Text(brief, "GetInfo", "AVERSET"), averages);
    VornVNA_3_Release(brief);
    if (n == 8) ++g_started;
  }
}

}  // namespace

int main() {
  g_shared = VornVNA_3_Create();
  if (g_shared == nullptr) return 2;
  for (int k = 0; k < kThreads; ++k) std::thread(Caller).detach();
  while (g_started.load() < kThreads) std::this_thread::yield();
  return 0;
}
