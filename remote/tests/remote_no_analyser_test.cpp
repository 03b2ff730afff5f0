// Every method of the class with no analyser open, on the real clock: the library knows
// no link is open and answers at once, as for an analyser that does not answer.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/usb/sim_driver.h"
#include "remote/remote_methods.h"
#include "remote/remote_values.h"
#include "remote/remote_session.h"
#include "remote/tests/remote_rig.h"

namespace vorn::remote::test {
namespace {

// Arguments that pass each method's own checks, so that the call goes as far as the
// analyser; methods not listed get their parameters' plain defaults.
std::map<std::string, std::vector<std::vector<VornVariant>>> Arguments() {
  const VornVariant z = D(0), one = D(1), f = D(1000);
  return {
      {"FNDSN", {{T("12345678")}}},
      {"SelectKit", {{T("none.kit"), VornVariant::Int16(1)}}},
      {"InitialisePhaseMeter", {{f, D(1000)}}},
      {"MeasurePhase", {{T("NORMALISE"), T("P1")}, {T(""), T("P1")}}},
      {"SetSigGen", {{T("CW"), f, z, T("PORT1")}, {T("OFF"), z, z, T("PORT1")}}},
      {"SelectCal", {{T("none.cal")}}},
      {"SOTMeasure", {{one, T("FREE"), T("S21"), D(100)}}},
      {"SetCWmode", {{f, D(11), z, one}}},
      {"SetFreqPlan", {{D(1), D(1), D(11), z, D(1000)}}},
      {"SetTrig", {{T("Free"), D(1000)}, {T("Positive"), D(1000)}}},
      {"SetECal", {{T("FWD"), T("OPEN")}}},
      {"GetInfo",
       {{T("SN")}, {T("MODEL")}, {T("HWSN")}, {T("STAT")}, {T("TEMP")}, {T("FREQPLAN")}, {T("FW")},
        {T("ERRFLAG")}}},
      {"GetData", {{T("S21"), T("DB"), one}}},
      {"GetMem", {{T("S21"), T("DB"), one}}},
      {"FndPt", {{f, T("S21"), T("DB"), T("MAX")}}},
      {"Measure", {{T("S21")}, {T("ALL")}}},
      {"SaveCal", {{T("none.cal")}}},
      {"LoadCal", {{T("none.cal")}}},
      {"MeasCal", {{T("FWD"), T("OPEN")}}},
      {"AppCal", {{T("SOLT")}}},
      {"DoP1dBCal", {{z, z, f}}},
      {"DoAMPMCal", {{z, z, f}}},
      {"DoAMPMMeas", {{z}}},
      {"SetSysZo", {{VornVariant::Int16(75), T("N")}}},
  };
}

std::vector<VornVariant> Defaults(const MethodInfo& m) {
  std::vector<VornVariant> args;
  for (ParamKind k : m.params) {
    switch (k) {
      case ParamKind::Text: args.push_back(T("S21")); break;
      case ParamKind::Int16: args.push_back(VornVariant::Int16(1)); break;
      default: args.push_back(D(1)); break;
    }
  }
  return args;
}

TEST(RemoteNoAnalyser, EveryMethodAnswersAtOnce) {
  TempDocuments docs;
  InFolder here(docs.Path());
  SystemClock clock;
  SimDriver driver(clock);  // nothing plugged in
  Session s(driver, clock);
  const auto arguments = Arguments();
  // The answer for an analyser that is not there takes no waiting; a call that waits
  // for a link (a read time-out, a recovery) takes seconds.
  constexpr double kFarAboveMs = 1000.0;
  double slowest = 0.0;
  std::string slowestName;
  for (const MethodInfo& m : MethodTable()) {
    const auto it = arguments.find(std::string(m.name));
    const std::vector<std::vector<VornVariant>> calls =
        it != arguments.end() ? it->second : std::vector<std::vector<VornVariant>>{Defaults(m)};
    for (std::vector<VornVariant> args : calls) {
      VornVariant result;
      const auto t0 = std::chrono::steady_clock::now();
      const VornCallStatus st = Invoke(s, m, args, result);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      EXPECT_LT(ms, kFarAboveMs) << m.name << " " << (args.empty() ? "" : ToText(args[0]));
      EXPECT_TRUE(st == VORN_CALL_OK || st == VORN_CALL_TYPE_MISMATCH) << m.name << " " << st;
      if (ms > slowest) {
        slowest = ms;
        slowestName = std::string(m.name);
      }
    }
  }
  std::printf("slowest call without an analyser: %s, %.2f ms\n", slowestName.c_str(), slowest);
}

// What the methods answer that used to wait, or to answer wrongly: the failure of the
// link, never "OK" for nothing sent.
TEST(RemoteNoAnalyser, FailuresAreAnsweredNotReportedAsSuccess) {
  TempDocuments docs;
  ManualClock clock;
  SimDriver driver(clock);
  Session s(driver, clock);
  struct Case {
    const char* method;
    std::vector<VornVariant> args;
    const char* answer;
  };
  const Case cases[] = {
      {"PulseTrigOut", {}, "Error"},
      {"SelectPhaseMeter", {}, "No Response"},
      {"InitialisePhaseMeter", {D(1000), D(1000)}, "No Response"},
  };
  for (const Case& c : cases) {
    const uint32_t t0 = clock.NowMs();
    VornCallStatus st = VORN_CALL_FAILED;
    EXPECT_EQ(Call(s, c.method, c.args, &st), c.answer) << c.method;
    EXPECT_EQ(st, VORN_CALL_OK) << c.method;
    EXPECT_EQ(clock.NowMs(), t0) << c.method;  // no waiting for a link that is not open
  }
}

// An analyser lost during a plan upload: the upload stops at the first command that
// fails and the method answers the failure.
TEST(RemoteNoAnalyser, APlanUploadStopsAtItsFirstFailedCommand) {
  RemoteRig r;
  Session& s = *r.session;
  ASSERT_EQ(Call(s, "FND", {}).empty(), true);
  ASSERT_EQ(s.lib().InstrumentFound, 123);
  r.driver.Unplug(r.sim);
  const uint32_t t0 = r.clock.NowMs();
  EXPECT_EQ(Call(s, "InitialisePhaseMeter", {D(1000), D(1000)}), "No Response");
  // One recovery of the lost link at most, not one per command of the plan.
  EXPECT_LT(ElapsedMs(t0, r.clock.NowMs()), 10000u);
}

}  // namespace
}  // namespace vorn::remote::test
