#include "instrument/usb_link.h"

#include "instrument/ft_port.h"

#include <algorithm>
#include <limits>

namespace vorn {

namespace {

// Reserve no more than this for a reply up front; longer replies simply grow.
constexpr int32_t kReserveCap = 65536;

}  // namespace

UsbLink::UsbLink(VnaState& state, FtDriver& driver, const Services& services)
    : state_(state), driver_(driver), svc_(services) {}

bool UsbLink::ReplayActive() const {
  return state_.IsLibrary() && replay_ != nullptr && replay_->Active();
}

// ---------------------------------------------------------------------------------
// Open, configure, close

std::string UsbLink::Configure(FtHandle h, bool secondSlot) {
  return ConfigureFtPort(driver_, h, secondSlot);
}

std::string UsbLink::OpenSlot(FtHandle& slot, const std::string& arg, uint32_t flags,
                              bool secondSlot, bool recordDescription) {
  FtOpenResult r = OpenFtPort(driver_, slot, arg, flags, secondSlot);
  if (r.opened && recordDescription) usbDescription_ = arg;
  if (!secondSlot) {
    // A port whose set-up failed and that could not be closed is still held.
    analyserOpen_ = r.opened && (r.result == kUsbOk || r.result == kUsbCloseFailed);
    if (analyserOpen_) RecordSerial();
  }
  return r.result;
}

std::string UsbLink::OpenUSB(const std::string& description) {
  return OpenSlot(handle_, description, FT_OPEN_BY_DESCRIPTION, false, true);
}

std::string UsbLink::OpenUSB2(const std::string& description) {
  return OpenSlot(handle2_, description, FT_OPEN_BY_DESCRIPTION, true, true);
}

std::string UsbLink::OpenUSBBySerial(const std::string& serial) {
  return OpenSlot(handle_, serial, FT_OPEN_BY_SERIAL_NUMBER, false, false);
}

std::string UsbLink::ReopenUSB() {
  // Nothing closed, nothing to let settle.
  const bool wasOpen = !NoAnalyserOpen();
  CloseUSB();
  if (wasOpen) WaitMs(100);
  const std::string description = usbDescription_;
  std::string result = OpenUSB(description);
  PurgeUSB();
  return result;
}

std::string UsbLink::ClosePort(FtHandle h) {
  return driver_.Close(h) == FT_OK ? kUsbOk : kUsbCloseFailed;
}

std::string UsbLink::CloseUSB() {
  analyserOpen_ = false;
  return ClosePort(handle_);
}

std::string UsbLink::CloseUSBForClient() {
  reopenable_ = false;
  return CloseUSB();
}

void UsbLink::ForgetAnalyser() { reopenable_ = false; }

std::string UsbLink::ReopenAnalyser(const std::string& description) {
  const std::string serial = openSerial_;
  return serial.empty() ? OpenUSB(description) : OpenUSBBySerial(serial);
}

void UsbLink::RecordSerial() {
  reopenable_ = true;
  if (driver_.GetSerialNumber(handle_, &openSerial_) != FT_OK) openSerial_.clear();
}
std::string UsbLink::CloseUSB2() { return ClosePort(handle2_); }

std::string UsbLink::CyclePort(FtHandle h) {
  return driver_.CyclePort(h) == FT_OK ? kUsbOk : kUsbError;
}

std::string UsbLink::CyclePortUSB() { return CyclePort(handle_); }
std::string UsbLink::CyclePortUSB2() { return CyclePort(handle2_); }

std::string UsbLink::AdoptSecondDevice() {
  if (CloseUSB() != kUsbOk) return kUsbError;
  handle_ = handle2_;
  handle2_ = 0;
  analyserOpen_ = true;
  RecordSerial();
  return kUsbOk;
}

// ---------------------------------------------------------------------------------
// Writes

bool UsbLink::WriteByte(FtHandle h, char byte) {
  uint8_t b = static_cast<uint8_t>(byte);
  uint32_t written = 0;
  return driver_.Write(h, &b, 1, &written) == FT_OK;
}

std::string UsbLink::SendUSB(const std::string& command) {
  if (Demo()) return demo_ ? demo_->Demo_SendCommand(command) : kUsbError;
  if (NoAnalyserOpen()) return kUsbError;
  for (char c : command) {
    if (WriteByte(handle_, c)) continue;
    RecoverUSB();
    if (!WriteByte(handle_, c)) return kUsbError;
  }
  return kUsbOk;
}

std::string UsbLink::SendUSB2(const std::string& command) {
  if (Demo()) return demo_ ? demo_->Demo_SendCommand(command) : kUsbError;
  for (char c : command) {
    if (WriteByte(handle2_, c)) continue;
    if (state_.IsLibrary()) return kUsbError;
    CyclePortUSB2();
    if (!WriteByte(handle2_, c)) return kUsbError;
  }
  return kUsbOk;
}

std::string UsbLink::SendUSBBlock(const std::string& command) {
  if (Demo()) return demo_ ? demo_->Demo_SendCommand(command) : kUsbError;
  // The block buffer holds kUsbBlockMax bytes: a longer command is refused whole.
  if (command.size() > kUsbBlockMax || NoAnalyserOpen()) return kUsbError;
  uint8_t buffer[kUsbBlockMax];
  std::copy(command.begin(), command.end(), buffer);
  uint32_t written = 0;
  FtStatus st = driver_.Write(handle_, buffer, static_cast<uint32_t>(command.size()), &written);
  return st == FT_OK ? kUsbOk : kUsbError;
}

// ---------------------------------------------------------------------------------
// Reads

std::string UsbLink::ReadAttempt(FtHandle h, int32_t n) {
  // One driver call for the whole reply, in pieces of at most kReserveCap bytes; a
  // piece that comes short (time-out, a device lost half-way) ends the attempt with the
  // bytes it got.
  std::string reply;
  int32_t left = std::max(n, 0);
  while (left > 0) {
    const uint32_t want = static_cast<uint32_t>(std::min(left, kReserveCap));
    const size_t at = reply.size();
    reply.resize(at + want);
    uint32_t got = 0;
    const FtStatus st = driver_.Read(h, reinterpret_cast<uint8_t*>(reply.data() + at), want, &got);
    if (st != FT_OK && st != FT_IO_ERROR) got = 0;  // driver error: nothing taken
    reply.resize(at + std::min(got, want));
    if (got < want) break;
    left -= static_cast<int32_t>(want);
  }
  return reply;
}

std::string UsbLink::ReadUSB(int32_t n) {
  if (Demo()) return demo_ ? demo_->Demo_ReadReply(n) : std::string();
  if (ReplayActive()) return replay_->Read(n);
  // Nothing asked, nothing to wait for: a zero-length read is no sign of a lost device.
  if (n <= 0 || NoAnalyserOpen()) return {};
  std::string reply = ReadAttempt(handle_, n);
  if (!reply.empty()) return reply;
  RecoverUSB();
  return ReadAttempt(handle_, n);
}

std::string UsbLink::ReadUSB2(int32_t n) {
  if (Demo()) return demo_ ? demo_->Demo_ReadReply(n) : std::string();
  if (n <= 0) return {};
  std::string reply = ReadAttempt(handle2_, n);
  if (!reply.empty() || state_.IsLibrary()) return reply;
  CyclePortUSB2();
  return ReadAttempt(handle2_, n);
}

// Bytes pass through unchanged: the callers of the ANSI reads convert back with the same
// (8-bit, identity) code page, so every byte value survives either way.
std::string UsbLink::ReadUSBAnsi(int32_t n) {
  if (Demo()) return demo_ ? demo_->Demo_ReadReply(n) : std::string();
  if (NoAnalyserOpen()) return {};
  return ReadAttempt(handle_, n);
}

std::string UsbLink::ReadUSB2Ansi(int32_t n) {
  if (Demo()) return demo_ ? demo_->Demo_ReadReply(n) : std::string();
  return ReadAttempt(handle2_, n);
}

std::string UsbLink::ReadBlock128() {
  std::string block;
  for (int i = 0; i < 4; ++i) block += ReadUSB(32);
  if (block.size() != 128) {
    // A block longer than 128 cannot arise from four reads of 32; the shortfall is
    // asked for once more.
    int32_t missing = 128 - static_cast<int32_t>(std::min<size_t>(block.size(), 128));
    block += ReadUSB(missing);
  }
  return block;
}

int32_t UsbLink::USBQueueCount() {
  if (Demo()) return demo_ ? demo_->Demo_QueueLength() : 0;
  if (ReplayActive()) return replay_->Remaining();
  if (NoAnalyserOpen()) return 0;
  uint32_t rx = 0;
  if (driver_.GetQueueStatus(handle_, &rx) != FT_OK) return 0;
  return static_cast<int32_t>(std::min<uint32_t>(rx, std::numeric_limits<int32_t>::max()));
}

// ---------------------------------------------------------------------------------
// Purges

std::string UsbLink::Purge(FtHandle h) {
  if (Demo()) {
    if (demo_) demo_->Demo_Purge();
    return kUsbOk;
  }
  return PurgeFtPort(driver_, h);
}

std::string UsbLink::PurgeUSB() { return Purge(handle_); }
std::string UsbLink::PurgeUSB2() { return Purge(handle2_); }

// ---------------------------------------------------------------------------------
// Alive test, recovery, acknowledgement, wait

bool UsbLink::ReopenLost() {
  // The remote library opens only an analyser this state opened, and none after the
  // client closed it.
  if (state_.IsLibrary() && !reopenable_) return false;
  if (ReopenAnalyser("VornVNA 506") != kUsbOk) return false;
  WaitMs(500);
  PurgeUSB();
  return true;
}

std::string UsbLink::CheckInstrument() {
  state_.run.NoResponse = false;
  if (Demo()) return {};
  SendUSB("Q");
  if (IsAliveAnswer(ReadUSB(1))) return {};
  if (ReopenLost()) {
    SendUSB("Q");
    if (IsAliveAnswer(ReadUSB(1))) return {};
  }
  state_.run.NoResponse = true;
  return state_.IsLibrary() ? "E" : "";
}

void UsbLink::ReconnectIfLost() {
  if (NoAnalyserOpen()) ReopenLost();
}

void UsbLink::RecoverUSB() {
  CyclePortUSB();
  WaitMs(100);
  CloseUSB();
  WaitMs(2000);
  if (svc_.pump) svc_.pump->ProcessEvents();
  const std::string description = usbDescription_;
  if (ReopenAnalyser(description) != kUsbOk) {
    const bool library = state_.IsLibrary();
    if (!library && svc_.prompter)
      svc_.prompter->Message(kUsbRecoverMessage, {}, MsgButtons::OK, MsgIcon::None);
    ReopenAnalyser(description);
    WaitMs(library ? 400 : 200);
  }
  PurgeUSB();
}

bool UsbLink::WaitAck() {
  if (!state_.run.InstrumentConnected) return false;
  if (Demo()) return true;
  return ReadUSB(1) == "*";
}

void UsbLink::StopSweep() {
  constexpr uint32_t kDrainMs = 1000;
  PurgeUSB();
  SendUSB("O");
  if (svc_.clock != nullptr) DrainAbortAnswer(*this, *svc_.clock, kDrainMs);
  PurgeUSB();
}

void UsbLink::WaitMs(int32_t ms) { BusyWaitMs(svc_.clock, ms); }

}  // namespace vorn
