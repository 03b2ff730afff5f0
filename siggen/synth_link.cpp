/*
 * Carries commands and replies over one USB handle. A failed write goes through recovery and is
 * tried once more, and reads gather bytes until the wanted length or a time-out. CheckSynth
 * combines the two into an alive test that may re-open the device.
 */
#include "siggen/synth_link.h"

#include <vector>

#include "instrument/ft_port.h"

namespace vorn {

std::string SynthLink::Open(const std::string& arg, uint32_t flags, bool recordDescription) {
  FtOpenResult r = OpenFtPort(driver_, handle_, arg, flags, false);
  // Recorded after a successful open by description, because RecoverSynth opens by description and
  // could not use a serial number.
  if (r.opened && recordDescription) lastDescription_ = arg;
  return r.result;
}

std::string SynthLink::OpenSynth(const std::string& description) {
  return Open(description, FT_OPEN_BY_DESCRIPTION, true);
}

std::string SynthLink::OpenSynthBySerial(const std::string& serial) {
  return Open(serial, FT_OPEN_BY_SERIAL_NUMBER, false);
}

std::string SynthLink::CloseSynth() {
  return driver_.Close(handle_) == FT_OK ? "OK" : "Close Failed";
}

std::string SynthLink::CyclePortSynth() {
  return driver_.CyclePort(handle_) == FT_OK ? "OK" : "Error";
}

std::string SynthLink::SendSynth(const std::string& command) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(command.data());
  const auto n = static_cast<uint32_t>(command.size());
  uint32_t written = 0;
  if (driver_.Write(handle_, bytes, n, &written) == FT_OK) return "OK";
  RecoverSynth();
  written = 0;
  if (driver_.Write(handle_, bytes, n, &written) == FT_OK) return "OK";
  ++failedWrites_;
  return "Error";
}

std::string SynthLink::ReadSynth(int32_t n) {
  std::string reply;
  if (n <= 0) return reply;
  std::vector<uint8_t> buffer(static_cast<size_t>(n));
  while (reply.size() < static_cast<size_t>(n)) {
    const auto missing = static_cast<uint32_t>(static_cast<size_t>(n) - reply.size());
    uint32_t got = 0;
    const FtStatus st = driver_.Read(handle_, buffer.data(), missing, &got);
    // An I/O error does not end the read while bytes still arrive; a pass without bytes does, so
    // the loop cannot spin.
    if (st != FT_OK && st != FT_IO_ERROR) break;
    if (got == 0) break;  // read time-out
    if (got > missing) got = missing;  // a driver never hands more than asked
    reply.append(reinterpret_cast<const char*>(buffer.data()), got);
  }
  return reply;
}

std::string SynthLink::PurgeSynth() { return PurgeFtPort(driver_, handle_); }

void SynthLink::CheckSynth() {
  // Cleared first and set again after both tries have failed.
  noResponse_ = false;
  SendSynth("Q");
  if (IsAliveAnswer(ReadSynth(1))) return;
  if (OpenSynth(kSynthDescription) == "OK") {
    WaitMs(500);
    // Drops leftover bytes, so that an old one is not taken for the answer to the second "Q".
    PurgeSynth();
    SendSynth("Q");
    if (IsAliveAnswer(ReadSynth(1))) return;
  }
  noResponse_ = true;
}

// Cycling the port is enough when it works. The results of the re-open and purge are not passed
// on; the second write in SendSynth shows whether they helped.
void SynthLink::RecoverSynth() {
  if (CyclePortSynth() == "OK") return;
  const std::string description = lastDescription_;
  OpenSynth(description);
  PurgeSynth();
}

void SynthLink::WaitMs(int32_t ms) { BusyWaitMs(clock_, ms); }

}  // namespace vorn
