#pragma once
// A link on the scripted driver with test services (manual clock, scripted prompter and
// pump), and a demo port that records what the link hands it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instrument/tests/scripted_ft_driver.h"
#include "instrument/usb_link.h"
#include "platform/services.h"

namespace vorn::test {

inline const std::string kConfig7 =
    "SetTimeouts(7,4000,4000) SetUSBParameters(7,512,512) SetLatencyTimer(7,1) "
    "SetFlowControl(7,0x0100,0x11,0x13)";
inline const std::string kConfig8 =
    "SetTimeouts(8,4000,4000) SetUSBParameters(8,512,512) SetLatencyTimer(8,1) "
    "SetFlowControl(8,0x0100,0x11,0x13)";

class RecordingDemoPort final : public DemoPort {
public:
  std::string Demo_SendCommand(const std::string& command) override {
    log.push_back("Send(" + command + ")");
    return sendResult;
  }
  std::string Demo_ReadReply(int32_t n) override {
    log.push_back("Read(" + std::to_string(n) + ")");
    return reply;
  }
  int32_t Demo_QueueLength() override {
    log.push_back("Queue");
    return queue;
  }
  void Demo_Purge() override { log.push_back("Purge"); }

  std::vector<std::string> log;
  std::string sendResult = "OK";
  std::string reply = "demo";
  int32_t queue = 42;
};

struct LinkFixture : ::testing::Test {
  TestServices ts;
  VnaState state;
  ScriptedFtDriver drv{ts.clock};
  Services svc = ts.Get();
  UsbLink link{state, drv, svc};

  // Opens the analyser slot (handle 7) and forgets the calls.
  void OpenAnalyser(const std::string& description = "VornVNA Series Analyzer") {
    ASSERT_EQ(link.OpenUSB(description), "OK");
    drv.calls.clear();
  }
  uint32_t Elapsed(uint32_t since) { return ElapsedMs(since, ts.clock.NowMs()); }
};

}  // namespace vorn::test
