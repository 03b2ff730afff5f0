// Opening, configuring, closing and adopting the link's devices; the alive test.

#include <gtest/gtest.h>

#include "instrument/tests/link_fixture.h"

namespace vorn::test {
namespace {

using Scripts = std::vector<std::pair<std::string, std::vector<FtStatus>>>;

// One open attempt: the statuses the driver is told to return, then the result text, the exact
// driver calls and the description the link holds afterwards.
struct OpenCase {
  const char* name;
  bool secondSlot;
  // Pairs of a driver operation and the statuses its next calls return, in order. Once the list is
  // used up the operation succeeds, so one OpenEx failure tests the second attempt and two make
  // the open fail.
  Scripts script;
  std::string result;
  std::string calls;
  std::string descriptionAfter;
};
// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the parameter.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }


class OpenTest : public LinkFixture, public ::testing::WithParamInterface<OpenCase> {};

// Every case starts with the analyser slot open on "Earlier" (handle 7) and then opens
// "VornVNA 506" in the slot under test.
TEST_P(OpenTest, AttemptsAndConfiguration) {
  const OpenCase& c = GetParam();
  OpenAnalyser("Earlier");
  for (const auto& [op, statuses] : c.script) drv.Script(op, statuses);
  std::string result = c.secondSlot ? link.OpenUSB2("VornVNA 506") : link.OpenUSB("VornVNA 506");
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(drv.Joined(), c.calls);
  EXPECT_EQ(link.UsbDescription(), c.descriptionAfter);
}

// The trailing 2 makes the driver match by description; an open by serial number passes 1.
const std::string kOpen = "OpenEx(VornVNA 506,2)";

// A new device gets handle 8. After a failed first attempt the link closes and cycles the handle
// the slot still holds, 7 for the analyser slot or 0 for the unused second one, and tries once
// more. A failing configuration step ends the sequence and closes handle 8: with SetTimeouts
// failing, SetUSBParameters is not reached. If that close fails as well, "Close Failed" replaces
// the step's own text. The description changes as soon as OpenEx succeeds, even when a later step
// fails. The second slot adds the baud rate after the shared steps.
INSTANTIATE_TEST_SUITE_P(
    Link, OpenTest,
    ::testing::Values(
        OpenCase{"NoDevice", false, {{"OpenEx", {FT_DEVICE_NOT_FOUND, FT_DEVICE_NOT_FOUND}}},
                 "Open Failed", kOpen + " Close(7) CyclePort(7) " + kOpen, "Earlier"},
        OpenCase{"SecondAttempt", false, {{"OpenEx", {FT_DEVICE_NOT_OPENED}}}, "OK",
                 kOpen + " Close(7) CyclePort(7) " + kOpen + " " + kConfig8, "VornVNA 506"},
        OpenCase{"FirstAttempt", false, {}, "OK", kOpen + " " + kConfig8, "VornVNA 506"},
        OpenCase{"TimeoutsFail", false, {{"SetTimeouts", {FT_IO_ERROR}}}, "SetTimeouts Failed",
                 kOpen + " SetTimeouts(8,4000,4000) Close(8)", "VornVNA 506"},
        OpenCase{"UsbParametersFail", false, {{"SetUSBParameters", {FT_INVALID_PARAMETER}}},
                 "Set USB Failed",
                 kOpen + " SetTimeouts(8,4000,4000) SetUSBParameters(8,512,512) Close(8)",
                 "VornVNA 506"},
        OpenCase{"LatencyFail", false, {{"SetLatencyTimer", {FT_IO_ERROR}}},
                 "Latency Timer Set Failed",
                 kOpen +
                     " SetTimeouts(8,4000,4000) SetUSBParameters(8,512,512) SetLatencyTimer(8,1) "
                     "Close(8)",
                 "VornVNA 506"},
        OpenCase{"FlowControlFail", false, {{"SetFlowControl", {FT_IO_ERROR}}},
                 "Flow Control Set Failed", kOpen + " " + kConfig8 + " Close(8)", "VornVNA 506"},
        OpenCase{"StepAndCloseFail", false,
                 {{"SetLatencyTimer", {FT_IO_ERROR}}, {"Close", {FT_IO_ERROR}}}, "Close Failed",
                 kOpen +
                     " SetTimeouts(8,4000,4000) SetUSBParameters(8,512,512) SetLatencyTimer(8,1) "
                     "Close(8)",
                 "VornVNA 506"},
        OpenCase{"SecondSlotConfigured", true, {}, "OK",
                 kOpen + " " + kConfig8 + " SetBaudRate(8,31250)", "VornVNA 506"},
        OpenCase{"SecondSlotBaudFail", true, {{"SetBaudRate", {FT_INVALID_BAUD_RATE}}},
                 "Set baud rate failed", kOpen + " " + kConfig8 + " SetBaudRate(8,31250) Close(8)",
                 "VornVNA 506"},
        OpenCase{"SecondSlotNoDevice", true, {{"OpenEx", {FT_DEVICE_NOT_FOUND, FT_DEVICE_NOT_FOUND}}},
                 "Open Failed", kOpen + " Close(0) CyclePort(0) " + kOpen, "Earlier"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkFixture, FailedOpenKeepsTheOldHandleAndConfiguresNothing) {
  OpenAnalyser();
  // Two failures are needed, since a single one would be made good by the second attempt.
  drv.Script("OpenEx", {FT_DEVICE_NOT_FOUND, FT_DEVICE_NOT_FOUND});
  EXPECT_EQ(link.OpenUSB("VornVNA 506"), "Open Failed");
  EXPECT_EQ(link.Handle(), 7u);
  EXPECT_EQ(drv.Count("SetTimeouts"), 0);
}

TEST_F(LinkFixture, CloseAndCyclePortResults) {
  OpenAnalyser();
  ASSERT_EQ(link.OpenUSB2("FT240X USB FIFO"), "OK");  // handle 8
  drv.calls.clear();
  // The statuses are used up in call order across both slots: the first two go to handle 7, the
  // last two to handle 8. Different driver errors end in the same "Close Failed".
  drv.Script("Close", {FT_OK, FT_INVALID_HANDLE, FT_OK, FT_IO_ERROR});
  drv.Script("CyclePort", {FT_OK, FT_IO_ERROR, FT_OK, FT_IO_ERROR});
  EXPECT_EQ(link.CloseUSB(), "OK");
  EXPECT_EQ(link.CloseUSB(), "Close Failed");
  EXPECT_EQ(link.CloseUSB2(), "OK");
  EXPECT_EQ(link.CloseUSB2(), "Close Failed");
  EXPECT_EQ(link.CyclePortUSB(), "OK");
  EXPECT_EQ(link.CyclePortUSB(), "Error");
  EXPECT_EQ(link.CyclePortUSB2(), "OK");
  EXPECT_EQ(link.CyclePortUSB2(), "Error");
  EXPECT_EQ(drv.Joined(),
            "Close(7) Close(7) Close(8) Close(8) CyclePort(7) CyclePort(7) CyclePort(8) CyclePort(8)");
  // Closing does not clear the handles.
  EXPECT_EQ(link.Handle(), 7u);
  EXPECT_EQ(link.Handle2(), 8u);
}

TEST_F(LinkFixture, AdoptSecondDevice) {
  OpenAnalyser();                                     // handle 7
  ASSERT_EQ(link.OpenUSB2("FT240X USB FIFO"), "OK");  // handle 8
  // Both slots share one description, and the latest successful open sets it.
  EXPECT_EQ(link.UsbDescription(), "FT240X USB FIFO");
  // Adoption closes the first slot's device before moving the second handle over. With that close
  // failing, neither handle may change, so the caller can try again.
  drv.Script("Close", {FT_IO_ERROR});
  EXPECT_EQ(link.AdoptSecondDevice(), "Error");
  EXPECT_EQ(link.Handle(), 7u);
  EXPECT_EQ(link.Handle2(), 8u);
  EXPECT_EQ(link.AdoptSecondDevice(), "OK");
  EXPECT_EQ(link.Handle(), 8u);
  // The second slot is emptied, so the adopted handle 8 belongs to one slot only.
  EXPECT_EQ(link.Handle2(), 0u);
}

// Recovery acts on whatever the first slot holds, here the adopted handle 8, and opens by the
// shared description, which is still that of the second slot's open.
TEST_F(LinkFixture, RecoveryAfterAdoptionReopensByTheSecondSlotsDescription) {
  OpenAnalyser();
  ASSERT_EQ(link.OpenUSB2("FT240X USB FIFO"), "OK");
  ASSERT_EQ(link.AdoptSecondDevice(), "OK");
  drv.calls.clear();
  link.RecoverUSB();
  // Stops the test before the indexing below if fewer calls were made.
  ASSERT_GE(drv.calls.size(), 3u);
  EXPECT_EQ(drv.calls[0], "CyclePort(8)");
  EXPECT_EQ(drv.calls[1], "Close(8)");
  EXPECT_EQ(drv.calls[2], "OpenEx(FT240X USB FIFO,2)");
  EXPECT_EQ(drv.Count("OpenEx"), 1);
}

// One alive test: the replies waiting in the driver and the flag, result text and description
// expected afterwards.
struct AliveCase {
  const char* name;
  bool library;
  std::vector<std::string> rx;  // "" = one time-out
  bool noResponse;
  std::string result;
  std::string descriptionAfter;
};
void PrintTo(const AliveCase& c, std::ostream* os) { *os << c.name; }


class AliveTest : public LinkFixture, public ::testing::WithParamInterface<AliveCase> {};

TEST_P(AliveTest, CheckInstrument) {
  const AliveCase& c = GetParam();
  state.Variant = c.library ? BuildVariant::Library : BuildVariant::Program;
  OpenAnalyser();
  for (const auto& r : c.rx) r.empty() ? drv.SendTimeout() : drv.Send(r);
  // Preset to the opposite of the expected value, so the test passes only if CheckInstrument
  // writes the flag itself.
  state.run.NoResponse = !c.noResponse;
  EXPECT_EQ(link.CheckInstrument(), c.result);
  EXPECT_EQ(state.run.NoResponse, c.noResponse);
  EXPECT_EQ(link.UsbDescription(), c.descriptionAfter);
  EXPECT_EQ(drv.calls.front(), "Write(7,'Q')");
}

// An empty first read already includes one recovery and one retry, so "AnswersAfterReopen" needs
// two time-outs before the "S" that answers the second "Q". A wrong byte such as "X" is a
// completed read and causes no recovery, but it still leads to the open by model name, which is
// why the description becomes "VornVNA 506". A silent instrument sets the flag in both builds;
// only the library build also returns "E".
INSTANTIATE_TEST_SUITE_P(
    Link, AliveTest,
    ::testing::Values(
        AliveCase{"AnswersR", false, {"R"}, false, "", "VornVNA Series Analyzer"},
        AliveCase{"AnswersT", true, {"T"}, false, "", "VornVNA Series Analyzer"},
        // Silent: the read recovers and tries again; then the model-name open, "Q" again.
        AliveCase{"AnswersAfterReopen", false, {"", "", "S"}, false, "", "VornVNA 506"},
        AliveCase{"WrongAnswer", false, {"X", "X"}, true, "", "VornVNA 506"},
        AliveCase{"SilentProgram", false, {}, true, "", "VornVNA 506"},
        AliveCase{"SilentLibrary", true, {}, true, "E", "VornVNA 506"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkFixture, CheckInstrumentReopensByModelNameThenWaitsPurgesAndAsksAgain) {
  OpenAnalyser();
  // Both replies can be queued up front because purging the scripted driver does not discard them:
  // "X" answers the first "Q" on handle 7, "R" the second on handle 8.
  drv.Send("X");
  drv.Send("R");
  link.CheckInstrument();
  EXPECT_FALSE(state.run.NoResponse);
  EXPECT_EQ(drv.Joined(), "Write(7,'Q') Read(7,1) OpenEx(VornVNA 506,2) " + kConfig8 +
                              " Purge(8,1) Purge(8,2) Write(8,'Q') Read(8,1)");
}

TEST_F(LinkFixture, LibraryOpenBySerialNumberKeepsTheDescription) {
  state.Variant = BuildVariant::Library;
  OpenAnalyser("VornVNA Series Analyzer");
  EXPECT_EQ(link.OpenUSBBySerial("VN000123"), "OK");
  EXPECT_EQ(drv.Joined(), "OpenEx(VN000123,1) " + kConfig8);
  // The serial number is used for the open only and does not replace the description.
  EXPECT_EQ(link.UsbDescription(), "VornVNA Series Analyzer");
}

TEST_F(LinkFixture, LibraryReopen) {
  state.Variant = BuildVariant::Library;
  OpenAnalyser("VornVNA Series Analyzer");
  uint32_t t0 = ts.clock.NowMs();
  EXPECT_EQ(link.ReopenUSB(), "OK");
  EXPECT_EQ(drv.Joined(), "Close(7) OpenEx(VornVNA Series Analyzer,2) " + kConfig8 +
                              " Purge(8,1) Purge(8,2)");
  // A wait of 100 ms ends at the first millisecond past it, hence 101.
  EXPECT_EQ(Elapsed(t0), 101u);

  drv.calls.clear();
  drv.Script("OpenEx", {FT_DEVICE_NOT_FOUND, FT_DEVICE_NOT_FOUND});
  EXPECT_EQ(link.ReopenUSB(), "Open Failed");
  // The purge runs even after a failed open, and on handle 8, because a failed open leaves the old
  // handle in place.
  EXPECT_EQ(drv.calls.back(), "Purge(8,2)");
}

}  // namespace
}  // namespace vorn::test
