#include <gtest/gtest.h>

#include <filesystem>

#include "remote/remote_connection.h"
#include "remote/remote_methods.h"
#include "remote/tests/remote_rig.h"
#include "sim/analyser_remote_commands.h"

namespace vorn::remote::test {
namespace {

int CountOpens(const SimDriver& d, const std::string& text) {
  int n = 0;
  for (const auto& c : d.Calls())
    if (c.call == SimCall::OpenEx && c.text == text && c.status == FT_OK) ++n;
  return n;
}

TEST(RemoteConnection, FndOpensIdentifiesAndPreparesTheAnalyser) {
  RemoteRig r;
  r.sim.SetBatchAndSerial(7, 4321);
  Session& s = *r.session;
  s.state().plan.StopFreq = 1e9;  // defaults come back
  EXPECT_EQ(FND(s), 4321);
  EXPECT_EQ(s.lib().InstrumentFound, 4321);
  EXPECT_FALSE(s.lib().ErrorFlag);
  EXPECT_TRUE(s.state().run.InstrumentConnected);
  EXPECT_DOUBLE_EQ(s.lib().MinFreq, 300000.0);
  EXPECT_DOUBLE_EQ(s.lib().MaxFreq, 8.5e9);
  EXPECT_DOUBLE_EQ(s.state().plan.StopFreq, 6e9);
  EXPECT_EQ(s.state().plan.NumPoints, 101);
  // The commands the analyser saw after the identity: bandwidth, CW time off, the
  // preparation (two "H", "YR", the tables), the trigger mode and a last "H".
  std::vector<std::string> names = r.sim.CommandNames();
  auto has = [&](const std::string& c) { return std::find(names.begin(), names.end(), c) != names.end(); };
  EXPECT_TRUE(has("YW"));
  EXPECT_TRUE(has("YR"));
  EXPECT_TRUE(has("YT"));
  EXPECT_EQ(names.back(), "H");
  // The data folder tree was made below the documents folder.
  const fs::path data = r.docs.Path() / "Vorn Technology" / "VornVNA3";
  EXPECT_TRUE(fs::is_directory(data / "CalKits"));
  EXPECT_TRUE(fs::is_directory(data / "Diagnostic"));
  EXPECT_EQ(s.state().folders.DataFolder, data.string());

  // Twice in a row: the same value, and the defaults again.
  s.state().plan.NumPoints = 7;
  EXPECT_EQ(FND(s), 4321);
  EXPECT_EQ(s.state().plan.NumPoints, 101);
}

TEST(RemoteConnection, NoAnalyserLeavesTheErrorFlagAndShowsNothing) {
  RemoteRig r;
  r.driver.Detach(r.sim);
  Session& s = *r.session;
  s.lib().ErrorFlag = true;
  EXPECT_EQ(FND(s), 0);
  EXPECT_TRUE(s.lib().ErrorFlag);
  EXPECT_TRUE(s.prompter().log.empty());
  EXPECT_EQ(CloseVNA(s), "Error");
  s.lib().ErrorFlag = false;
  EXPECT_EQ(FNDSN(s, "VNA00123"), 0);
  EXPECT_FALSE(s.lib().ErrorFlag);
}

TEST(RemoteConnection, WrongModelIsRefusedUnlessTheSecondDeviceIsTheAnalyser) {
  {
    RemoteRig r;
    r.sim.SetIdentityBlock(1, "OTHER 1234");
    Session& s = *r.session;
    EXPECT_EQ(FND(s), 0);
    ASSERT_EQ(s.prompter().log.size(), 1u);
    EXPECT_EQ(s.prompter().log[0], kWrongInstrumentText);
    EXPECT_FALSE(s.state().run.InstrumentConnected);
    EXPECT_EQ(CloseVNA(s), "Error");
  }
  {
    // The described device is something else; the analyser answers as the second FTDI
    // device and is taken over.
    RemoteRig r;
    AnalyserSim other;
    other.SetIdentityBlock(1, "OTHER 1234");
    r.driver.Detach(r.sim);
    r.driver.Attach(other);
    r.sim.SetDescriptions({kSecondDeviceDescription});
    r.driver.Attach(r.sim);
    Session& s = *r.session;
    EXPECT_EQ(FND(s), 123);
    EXPECT_TRUE(s.prompter().log.empty());
    EXPECT_EQ(CountOpens(r.driver, kSecondDeviceDescription), 1);
  }
}

TEST(RemoteConnection, FndsnOpensBySerialChecksTheModelAndReopensTheSameWay) {
  RemoteRig r;
  r.sim.SetUsbSerialNumber("AB12");
  Session& s = *r.session;
  EXPECT_EQ(FNDSN(s, "NOPE"), 0);
  EXPECT_EQ(FNDSN(s, "AB12"), 123);
  EXPECT_EQ(CountOpens(r.driver, "AB12"), 1);
  // The reopen asks for the same serial number again.
  EXPECT_EQ(ReOpenUSB(s), "OK");
  EXPECT_EQ(CountOpens(r.driver, "AB12"), 2);
  EXPECT_EQ(CountOpens(r.driver, kAnalyserDescription), 0);
  EXPECT_EQ(CloseVNA(s), "OK");
  EXPECT_EQ(CloseVNA(s), "Error");

  // A device with that serial number that is not the analyser gets no analyser commands.
  RemoteRig w;
  w.sim.SetUsbSerialNumber("ZZ9");
  w.sim.SetIdentityBlock(1, "SOMETHING");
  Session& ws = *w.session;
  w.sim.ClearCommands();
  EXPECT_EQ(FNDSN(ws, "ZZ9"), 0);
  EXPECT_EQ(w.sim.CommandNames(), std::vector<std::string>{"P"});
  ASSERT_EQ(ws.prompter().log.size(), 1u);
  EXPECT_EQ(ws.prompter().log[0], kWrongInstrumentText);
}

// Two analysers on the bus. The alive test after a lost link opens again only the
// analyser that was open (by its serial number), never the other one by the model's
// description; after CloseVNA it opens nothing until the client opens an analyser.
TEST(RemoteConnection, TheAliveTestReopensOnlyTheAnalyserThatWasOpen) {
  RemoteRig r;
  AnalyserSim other;
  InstallRemoteCommands(other);
  other.SetUsbSerialNumber("CD34");
  r.sim.SetUsbSerialNumber("AB12");
  r.driver.Attach(other);
  Session& s = *r.session;
  ASSERT_EQ(FNDSN(s, "CD34"), 123);
  // Opened by its serial number, then by the model's description.
  for (const bool byDescription : {false, true}) {
    r.driver.Unplug(other);
    r.driver.ClearCalls();
    s.link().CheckInstrument();
    EXPECT_TRUE(s.state().run.NoResponse);
    EXPECT_EQ(CountOpens(r.driver, kAnalyserDescription) + CountOpens(r.driver, "VornVNA 506"), 0);
    EXPECT_EQ(s.link().NoAnalyserOpen(), true);
    // Back on the bus, the same analyser is found again.
    r.driver.Plug(other);
    s.link().CheckInstrument();
    EXPECT_FALSE(s.state().run.NoResponse);
    EXPECT_EQ(CountOpens(r.driver, "CD34"), 1);
    if (!byDescription) {
      r.driver.Detach(r.sim);
      ASSERT_EQ(FND(s), 123);
      r.driver.Attach(r.sim);
    }
  }

  // Closed by the client: nothing is opened, the link answers as with no analyser.
  ASSERT_EQ(CloseVNA(s), "OK");
  r.driver.ClearCalls();
  s.link().CheckInstrument();
  EXPECT_TRUE(s.state().run.NoResponse);
  EXPECT_EQ(r.driver.OpenHandles(), 0u);
  for (const auto& c : r.driver.Calls()) EXPECT_NE(c.call, SimCall::OpenEx) << c.ToString();
  EXPECT_EQ(ReadModelName(s), "");
  // The client opens it again.
  EXPECT_EQ(ReOpenUSB(s), "OK");
  s.link().CheckInstrument();
  EXPECT_FALSE(s.state().run.NoResponse);
}

// Two analysers on the bus. FNDSN for the second while the first is open lets the first
// go, so another state can open it; CloseVNA lets go of every link the state holds, also
// one that ReOpenUSB opened after a close, and no driver handle is left open.
TEST(RemoteConnection, AnOpenLetsGoOfTheAnalyserHeldAndCloseLetsGoOfEveryLink) {
  RemoteRig r;
  AnalyserSim other;
  InstallRemoteCommands(other);
  LoadAnalyserTables(other, 41);
  other.SetUsbSerialNumber("CD34");
  r.sim.SetUsbSerialNumber("AB12");
  r.driver.Attach(other);
  Session& s = *r.session;
  ASSERT_EQ(FNDSN(s, "AB12"), 123);
  ASSERT_EQ(FNDSN(s, "CD34"), 123);
  EXPECT_EQ(r.driver.OpenHandles(), 1u);
  Session second(r.driver, r.clock);
  EXPECT_EQ(FNDSN(second, "AB12"), 123);
  // By description the state finds the analyser that is free, after letting its own go.
  EXPECT_EQ(FND(s), 123);
  EXPECT_EQ(r.driver.OpenHandles(), 2u);
  EXPECT_EQ(CloseVNA(second), "OK");
  EXPECT_EQ(CloseVNA(s), "OK");
  EXPECT_EQ(r.driver.OpenHandles(), 0u);

  // Closed, reopened by the client, closed again: nothing is left open.
  ASSERT_EQ(FNDSN(s, "AB12"), 123);
  ASSERT_EQ(CloseVNA(s), "OK");
  ASSERT_EQ(ReOpenUSB(s), "OK");
  EXPECT_EQ(r.driver.OpenHandles(), 1u);
  EXPECT_EQ(CloseVNA(s), "OK");
  EXPECT_EQ(r.driver.OpenHandles(), 0u);
  EXPECT_EQ(CloseVNA(s), "Error");
  EXPECT_EQ(FNDSN(second, "AB12"), 123);
  EXPECT_EQ(CloseVNA(second), "OK");
}

// After CloseVNA every call answers as in a state that found no analyser, and the calls
// refused change nothing: ReOpenUSB brings back the state as it was before the close,
// and the analyser then works as before.
TEST(RemoteConnection, AfterCloseVnaCallsAnswerAsWithNoAnalyserAndChangeNothing) {
  const std::vector<std::pair<const char*, std::vector<VornVariant>>> calls = {
      {"SetFreqPlan", {D(100), D(10), D(21), D(0), D(1000)}},
      {"SetCWmode", {D(1000), D(11), D(0), D(2)}},
      {"SetTrig", {T("Positive"), D(777)}},
      {"MeasCal", {T("S21"), T("THRU")}},
      {"AppCal", {T("S21")}},
      {"Measure", {T("S21")}},
      {"SetSigGen", {T("CW"), D(1000), D(0), T("PORT1")}},
      {"GetInfo", {T("STAT")}},
      {"GetInfo", {T("TEMP")}},
      {"GetInfo", {T("MODEL")}},
      {"GetInfo", {T("HWSN")}},
      {"PulseTrigOut", {}},
      {"CloseVNA", {}},
  };
  const std::vector<const char*> snapshot = {"FREQPLAN", "CWMODE", "TRIG", "CALAVER", "CALTYPE", "BWSET", "CFREQPLAN"};
  auto state = [&](Session& s) {
    std::string all;
    for (const char* key : snapshot) all += std::string(key) + "=" + Call(s, "GetInfo", {T(key)}) + " ";
    return all + "timeout=" + std::to_string(s.state().settings.TriggerTimeoutMs);
  };
  auto answers = [&](Session& s) {
    std::string all;
    for (const auto& [method, args] : calls) {
      const std::string before = state(s);
      all += std::string(method) + " " + Call(s, method, args) + "|";
      EXPECT_EQ(state(s), before) << method;
    }
    return all;
  };
  RemoteRig none;
  none.driver.Detach(none.sim);
  ASSERT_EQ(FND(*none.session), 0);
  const std::string noAnalyser = answers(*none.session);

  RemoteRig r;
  Session& s = *r.session;
  ASSERT_EQ(FND(s), 123);
  const std::string opened = state(s);
  ASSERT_EQ(CloseVNA(s), "OK");
  EXPECT_EQ(answers(s), noAnalyser);
  ASSERT_EQ(ReOpenUSB(s), "OK");
  EXPECT_EQ(state(s), opened);
  EXPECT_EQ(Call(s, "SetFreqPlan", {D(100), D(10), D(21), D(0), D(1000)}), "OK");
  EXPECT_NE(Call(s, "GetInfo", {T("STAT")}), "E");
  EXPECT_NE(Call(s, "GetInfo", {T("TEMP")}), "Error");
}

// A state that opened no analyser (none asked for yet, or its FNDSN failed) opens none
// by itself while one is on the bus: its calls answer as they do with no analyser at
// all, nothing is opened, and another state then opens the analyser by its serial.
TEST(RemoteConnection, AStateThatOpenedNoAnalyserOpensNone) {
  const std::vector<std::pair<const char*, std::vector<VornVariant>>> calls = {
      {"GetInfo", {T("STAT")}},          {"SetTrig", {T("Free"), D(1000)}}, {"GetInfo", {T("TEMP")}},
      {"GetInfo", {T("MODEL")}},         {"GetInfo", {T("HWSN")}},         {"PulseTrigOut", {}},
      {"Measure", {T("S21")}},           {"CloseVNA", {}},
  };
  auto answers = [&](Session& s) {
    std::string all;
    for (const auto& [method, args] : calls) all += std::string(method) + " " + Call(s, method, args) + "|";
    return all;
  };
  RemoteRig none;
  none.driver.Detach(none.sim);
  const std::string noAnalyser = answers(*none.session);
  EXPECT_NE(noAnalyser.find("GetInfo E|"), std::string::npos) << noAnalyser;

  for (const bool failedFndsn : {false, true}) {
    SCOPED_TRACE(failedFndsn ? "after a failed FNDSN" : "in a new state");
    RemoteRig r;
    r.sim.SetUsbSerialNumber("AB12");
    Session& s = *r.session;
    if (failedFndsn) {
      ASSERT_EQ(FNDSN(s, "NOPE"), 0);
    }
    r.driver.ClearCalls();
    EXPECT_EQ(answers(s), noAnalyser);
    EXPECT_EQ(CountOpens(r.driver, kAnalyserDescription) + CountOpens(r.driver, "VornVNA 506") +
                  CountOpens(r.driver, "AB12"),
              0);
    EXPECT_EQ(r.driver.OpenHandles(), 0u);
    // The analyser is free for the state that asks for it.
    Session other(r.driver, r.clock);
    EXPECT_EQ(FNDSN(other, "AB12"), 123);
  }
}

// After a failed recovery, with the analyser plugged in again, the methods that run no
// alive test (the temperature read, the trigger-out pulse) open it again as the others
// do, and answer as before it was lost.
TEST(RemoteConnection, TemperatureAndTriggerPulseReconnectAfterAFailedRecovery) {
  const std::vector<std::pair<const char*, std::vector<VornVariant>>> calls = {
      {"GetInfo", {T("TEMP")}},
      {"PulseTrigOut", {}},
  };
  for (const auto& [method, args] : calls) {
    SCOPED_TRACE(method);
    RemoteRig r;
    r.sim.SetUsbSerialNumber("AB12");
    Session& s = *r.session;
    ASSERT_EQ(FNDSN(s, "AB12"), 123);
    const std::string before = Call(s, method, args);
    ASSERT_NE(before, "Error");
    r.driver.Unplug(r.sim);
    s.link().CheckInstrument();
    ASSERT_TRUE(s.link().NoAnalyserOpen());
    r.driver.Plug(r.sim);
    EXPECT_EQ(Call(s, method, args), before);
    EXPECT_FALSE(s.link().NoAnalyserOpen());
  }
}

TEST(RemoteConnection, ASerialNumberBeyondSixteenBitsGivesNoConnectedValue) {
  RemoteRig r;
  r.sim.SetBatchAndSerial(1, 40000);
  Session& s = *r.session;
  EXPECT_EQ(FND(s), 0);
  EXPECT_TRUE(s.lib().ErrorFlag);
  // The folders are set all the same.
  EXPECT_FALSE(s.state().folders.DataFolder.empty());
}

TEST(RemoteConnection, ModelNameAndHardwareSerial) {
  RemoteRig r;
  Session& s = *r.session;
  ASSERT_EQ(FND(s), 123);
  r.sim.WriteEeprom(154, "HW-00042");
  EXPECT_EQ(ReadHardwareSerial(s), "HW-00042");
  r.driver.Detach(r.sim);
  EXPECT_EQ(ReadHardwareSerial(s), "0");
  EXPECT_EQ(ReadModelName(s), "");
}

// The model read takes the first 10 bytes of the identity reply and drops the rest of
// it, however long: the temperature read after it is the temperature read before it.
// (GetInfo answers the model's first 10 characters.)
TEST(RemoteConnection, TheModelReadLeavesNothingOfTheIdentityReplyQueued) {
  struct Case {
    const char* reply;
    const char* model;
  };
  const Case cases[] = {
      {kSimModelText, "VornVNA 50"},
      {"KT52-70-61,rev B,firmware 2.04", "VornVNA 50"},
      {"SomeOther 1234567", "SomeOther "},
      {"0123456789", "0123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    RemoteRig r;
    const std::string reply = c.reply;
    r.sim.AddCommand({"*IDN?", 0, {}, [reply](AnalyserSim& a, std::string_view) { a.Reply(reply); }});
    Session& s = *r.session;
    ASSERT_EQ(FND(s), 123);
    const std::string temperature = Call(s, "GetInfo", {T("TEMP")});
    ASSERT_NE(temperature, "Error");
    EXPECT_EQ(Call(s, "GetInfo", {T("MODEL")}), c.model);
    EXPECT_EQ(Call(s, "GetInfo", {T("TEMP")}), temperature);
    EXPECT_EQ(Call(s, "GetInfo", {T("MODEL")}), c.model);
  }
}

}  // namespace
}  // namespace vorn::remote::test
