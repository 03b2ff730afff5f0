#pragma once
// The signal generator's only road to its synthesizer: open by USB description or
// serial number with the driver settings it needs, close, one write per command, reads
// of known length, purge, the alive test and the recovery of a failed write.
//
// No command is acknowledged; replies follow only "Q", "Y9", "P" and "V".

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/usb/ft_driver.h"

namespace vorn {

inline constexpr const char* kSynthDescription = "VornSource Series Synthesizer";

class SynthLink {
public:
  SynthLink(FtDriver& driver, Clock* clock) : driver_(driver), clock_(clock) {}

  std::string OpenSynth(const std::string& description);
  std::string OpenSynthBySerial(const std::string& serial);
  std::string CloseSynth();
  std::string CyclePortSynth();
  // One driver write of the whole command; after a failure the link is recovered and
  // the command written whole once more. "OK" or "Error".
  std::string SendSynth(const std::string& command);
  // At most n bytes: each pass asks the driver for the bytes still missing, so a reply
  // split across reads is joined and the next reply is never taken. Shorter after a
  // read time-out or a driver error.
  std::string ReadSynth(int32_t n);
  std::string PurgeSynth();
  // The alive test: "Q" answered by "R", "S" or "T", else one re-open by the
  // synthesizer's description and a second try. Sets NoResponse.
  void CheckSynth();
  void RecoverSynth();
  void WaitMs(int32_t ms);

  bool NoResponse() const { return noResponse_; }
  // How many writes have failed for good (after the recovery) since the link was made.
  uint32_t FailedWrites() const { return failedWrites_; }
  FtHandle Handle() const { return handle_; }
  const std::string& LastSynthDescription() const { return lastDescription_; }
  Clock* GetClock() const { return clock_; }

private:
  std::string Open(const std::string& arg, uint32_t flags, bool recordDescription);

  FtDriver& driver_;
  Clock* clock_;
  FtHandle handle_ = 0;
  std::string lastDescription_;
  bool noResponse_ = false;
  uint32_t failedWrites_ = 0;
};

}  // namespace vorn
