// Eight threads share one object of the remote-control library, through the C interface
// and through the C++ class, and check every answer against the one the same call gives
// on its own. Built with ThreadSanitizer, which reports any data race on the way.
//   shared_object_check [calls]   (10^6 by default through C, a fifth of them through C++)
// Exits 0 when every answer was right.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "VornControl3.h"

namespace {

constexpr int kThreads = 8;

VornCVariant Text(const char* t) { return {VORN_VT_BSTR, 0, 0.0, t}; }
VornCVariant Double(double d) { return {VORN_VT_R8, 0, d, nullptr}; }

// One thread's ZConversion: its own impedances and matrix, the middle one handed over as
// a text, so that its answer and its by-reference texts are its own.
struct Conversion {
  explicit Conversion(int thread) : thread(thread), a11i(std::to_string(0.125 * (thread + 1))) {}
  std::vector<VornCVariant> Args() const {
    return {Double(50.0), Double(25.0 + thread), Double(0.5), Text(a11i.c_str()), Double(0.25),
            Double(-0.5), Double(0.125), Double(0.0625 * thread), Double(0.75), Double(-0.25)};
  }
  int thread;
  std::string a11i;
};

std::string Answer(int32_t status, const VornCVariant& r) {
  std::string answer;
  if (status != VORN_CALL_OK) {
    answer = "status ";
    answer += std::to_string(status);
  } else if (r.type == VORN_VT_BSTR && r.text) {
    answer = r.text;
  } else {
    answer = "#";
    answer += std::to_string(r.i);
  }
  return answer;
}

// A ZConversion's answer with its by-reference values.
std::string Convert(void* object, const Conversion& c) {
  std::vector<VornCVariant> args = c.Args();
  VornCVariant r{};
  std::string answer = Answer(VornVNA_3_Invoke(object, "ZConversion", args.data(), 10, &r), r);
  for (size_t k = 3; k < args.size(); ++k) {
    answer += '|';
    answer += args[k].type == VORN_VT_BSTR ? std::string(args[k].text) : std::to_string(args[k].d);
  }
  return answer;
}

std::string Info(void* object, const char* what) {
  VornCVariant para = Text(what), r{};
  return Answer(VornVNA_3_Invoke(object, "GetInfo", &para, 1, &r), r);
}

// Every thread runs calls / kThreads calls and counts the answers that differ from
// expected(thread, call).
template <class Call>
long RunThreads(long calls, Call call) {
  std::atomic<long> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      long mine = 0;
      for (long k = 0; k < calls / kThreads; ++k)
        if (!call(t, k)) ++mine;
      wrong += mine;
    });
  for (std::thread& t : threads) t.join();
  return wrong;
}

}  // namespace

int main(int argc, char** argv) {
  const long calls = argc > 1 ? std::atol(argv[1]) : 1000000;

  // The C interface: system impedance, sweep plan and a conversion in turn.
  void* object = VornVNA_3_Create();
  VornCVariant set[2] = {{VORN_VT_I2, 75, 0.0, nullptr}, {VORN_VT_BOOL, 0, 0.0, nullptr}}, r{};
  if (!object || VornVNA_3_Invoke(object, "SetSysZo", set, 2, &r) != VORN_CALL_OK) return 2;
  const std::string sysZo = Info(object, "SYSZO"), plan = Info(object, "FREQPLAN");
  std::vector<Conversion> conversions;
  std::vector<std::string> converted;
  for (int t = 0; t < kThreads; ++t) {
    conversions.emplace_back(t);
    converted.push_back(Convert(object, conversions.back()));
  }
  const long wrongC = RunThreads(calls, [&](int t, long k) {
    switch (k % 3) {
      case 0: return Info(object, "SYSZO") == sysZo;
      case 1: return Info(object, "FREQPLAN") == plan;
      default: return Convert(object, conversions[static_cast<size_t>(t)]) == converted[static_cast<size_t>(t)];
    }
  });
  VornVNA_3_Release(object);

  // The C++ class: a call that runs and one that fails its conversion, each thread
  // checking the status of its own latest call.
  VornVNA_3 shared;
  const std::string sysZoText = shared.GetInfo("SYSZO");
  const long callsCpp = calls / 5;
  const long wrongCpp = RunThreads(callsCpp, [&](int t, long k) {
    if ((k + t) % 2 == 0) return shared.GetInfo("SYSZO") == sysZoText && shared.LastCallStatus() == VORN_CALL_OK;
    return shared.GetData(VornVariant::Text("S21"), VornVariant::Text("DB"), VornVariant::Text("abc")).empty() &&
           shared.LastCallStatus() == VORN_CALL_TYPE_MISMATCH;
  });

  // Short-lived threads one after the other (a new one mostly gets the id of the one
  // before): each starts with a clean status, whatever its predecessor's last call was.
  constexpr int kBriefThreads = 200;
  int unclean = 0;
  for (int t = 0; t < kBriefThreads; ++t) {
    std::thread brief([&] {
      if (shared.LastCallStatus() != VORN_CALL_OK) ++unclean;
      shared.GetData(VornVariant::Text("S21"), VornVariant::Text("DB"), VornVariant::Text("abc"));
      if (shared.LastCallStatus() != VORN_CALL_TYPE_MISMATCH) ++unclean;
    });
    brief.join();
  }

  std::printf("shared object: %ld calls through C, %ld wrong; %ld calls through C++, %ld wrong; "
              "%d short-lived threads, %d wrong statuses\n",
              calls / kThreads * kThreads, wrongC, callsCpp / kThreads * kThreads, wrongCpp, kBriefThreads, unclean);
  return wrongC == 0 && wrongCpp == 0 && unclean == 0 ? 0 : 1;
}
