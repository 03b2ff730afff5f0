/*
 * Turns D2XX-style calls on numeric handles into FtdiCalls operations on sessions. OpenEx finds a
 * device and creates a Port, which holds the session, the read-ahead buffer and the settings made
 * so far. Poll fills that buffer for both Read and GetQueueStatus, so bytes counted by one are
 * handed out by the other. CyclePort replaces the session under an unchanged handle and repeats
 * the settings. A session below zero marks a port that lost its device; such a handle can still be
 * closed.
 */
#include "platform/usb/libftdi_driver.h"

#include <algorithm>
#include <cstring>

namespace vorn {
namespace {

// Wait between two empty polls of a read that is still inside its time-out.
constexpr uint32_t kIdlePollMs = 1;
// The read-ahead buffer drops its consumed front once this many bytes were read.
constexpr size_t kCompactAfter = 4096;

}  // namespace

LibFtdiDriver::LibFtdiDriver(Clock& clock) : LibFtdiDriver(clock, MakeLibFtdiCalls()) {}

LibFtdiDriver::LibFtdiDriver(Clock& clock, std::unique_ptr<FtdiCalls> calls)
    : clock_(clock), calls_(std::move(calls)) {}

LibFtdiDriver::~LibFtdiDriver() {
  for (auto& [h, p] : ports_)
    if (p.session >= 0) calls_->Close(p.session);
}

LibFtdiDriver::Port* LibFtdiDriver::Find(FtHandle h) {
  auto it = ports_.find(h);
  return it == ports_.end() ? nullptr : &it->second;
}

// Separates a handle that was never opened or is closed (FT_INVALID_HANDLE) from one whose port
// cycle did not find the device again (FT_IO_ERROR).
LibFtdiDriver::Port* LibFtdiDriver::Live(FtHandle h, FtStatus* status) {
  Port* p = Find(h);
  if (p == nullptr) {
    *status = FT_INVALID_HANDLE;
    return nullptr;
  }
  if (p->session < 0) {
    *status = FT_IO_ERROR;
    return nullptr;
  }
  *status = FT_OK;
  return p;
}

// Answers from the entry stored at opening, so it needs no live session and works after a failed
// port cycle.
FtStatus LibFtdiDriver::GetSerialNumber(FtHandle h, std::string* serial) {
  if (serial == nullptr) return FT_INVALID_PARAMETER;
  serial->clear();
  const Port* p = Find(h);
  if (p == nullptr) return FT_INVALID_HANDLE;
  *serial = p->device.serial;
  return FT_OK;
}

size_t LibFtdiDriver::BufferedBytes(FtHandle h) const {
  auto it = ports_.find(h);
  return it == ports_.end() ? 0 : it->second.ahead.size() - it->second.aheadPos;
}

FtStatus LibFtdiDriver::OpenMatching(const std::string& arg, uint32_t flags, int* session,
                                     FtdiDeviceEntry* device) {
  std::vector<FtdiDeviceEntry> found;
  if (calls_->List(&found) < 0) return FT_DEVICE_NOT_FOUND;
  bool matched = false;
  for (const FtdiDeviceEntry& d : found) {
    const std::string& key = flags == FT_OPEN_BY_SERIAL_NUMBER ? d.serial : d.description;
    // Devices whose strings could not be read have empty keys; skipping them keeps an empty arg
    // from matching one.
    if (key.empty() || key != arg) continue;
    // Several devices can share a description. Bus and address tell them apart, so a second open
    // with the same description moves on to the next free device.
    bool held = std::any_of(ports_.begin(), ports_.end(), [&](const auto& kv) {
      return kv.second.session >= 0 && kv.second.device.bus == d.bus &&
             kv.second.device.address == d.address;
    });
    matched = true;
    if (held) continue;
    int s = calls_->Open(d);
    if (s < 0) continue;
    *session = s;
    *device = d;
    return FT_OK;
  }
  // FT_DEVICE_NOT_OPENED means that a device matched, but each match was held by another port or
  // failed to open.
  return matched ? FT_DEVICE_NOT_OPENED : FT_DEVICE_NOT_FOUND;
}

FtStatus LibFtdiDriver::OpenEx(const std::string& arg, uint32_t flags, FtHandle* handle) {
  if (handle == nullptr) return FT_INVALID_PARAMETER;
  if (flags != FT_OPEN_BY_DESCRIPTION && flags != FT_OPEN_BY_SERIAL_NUMBER)
    return FT_INVALID_PARAMETER;
  int session = -1;
  FtdiDeviceEntry device;
  FtStatus st = OpenMatching(arg, flags, &session, &device);
  if (st != FT_OK) return st;
  FtHandle h = nextHandle_++;
  // 0 stands for no device, so after handle 0xFFFFFFFF the count goes on at 1.
  if (nextHandle_ == 0) nextHandle_ = 1;
  Port& p = ports_[h];
  p.session = session;
  p.device = device;
  p.openArg = arg;
  p.openFlags = flags;
  *handle = h;
  return FT_OK;
}

FtStatus LibFtdiDriver::Close(FtHandle h) {
  Port* p = Find(h);
  if (p == nullptr) return FT_INVALID_HANDLE;
  // The session is released whatever the call says (on a pulled device releasing the
  // interface fails): the handle is closed.
  if (p->session >= 0) calls_->Close(p->session);
  ports_.erase(h);
  return FT_OK;
}

// Appends one transfer to the read-ahead buffer and returns its byte count, 0 when nothing came,
// or the negative error. Unread bytes keep their order. With 5000 bytes buffered and 4096
// consumed, the front is erased first, leaving 904 bytes and position 0.
int LibFtdiDriver::Poll(Port& p) {
  if (p.aheadPos == p.ahead.size()) {
    p.ahead.clear();
    p.aheadPos = 0;
  } else if (p.aheadPos >= kCompactAfter) {
    p.ahead.erase(p.ahead.begin(), p.ahead.begin() + static_cast<std::ptrdiff_t>(p.aheadPos));
    p.aheadPos = 0;
  }
  size_t old = p.ahead.size();
  uint32_t chunk = std::max<uint32_t>(p.inSize, 64);
  p.ahead.resize(old + chunk);
  int r = calls_->ReadData(p.session, p.ahead.data() + old, static_cast<int>(chunk));
  size_t got = r > 0 ? std::min<size_t>(static_cast<size_t>(r), chunk) : 0;
  // Cuts off the unused tail, on failure too; otherwise the zeros added by the first resize would
  // pass for received data.
  p.ahead.resize(old + got);
  return r < 0 ? r : static_cast<int>(got);
}

// Alternates between copying from the buffer and polling until n bytes are delivered or the
// time-out has run out. Running out of time is no error: asked for 10 bytes with only 4 arriving,
// it returns FT_OK with *got at 4.
FtStatus LibFtdiDriver::Read(FtHandle h, uint8_t* buf, uint32_t n, uint32_t* got) {
  if (got == nullptr || (buf == nullptr && n > 0)) return FT_INVALID_PARAMETER;
  *got = 0;
  FtStatus st;
  Port* p = Live(h, &st);
  if (p == nullptr) return st;
  // The clock is read only once the buffer has run dry: a read the buffer serves whole
  // costs one copy.
  bool started = false;
  uint32_t start = 0;
  for (;;) {
    size_t avail = p->ahead.size() - p->aheadPos;
    size_t take = std::min<size_t>(avail, n - *got);
    if (take > 0) {
      std::memcpy(buf + *got, p->ahead.data() + p->aheadPos, take);
      p->aheadPos += take;
      *got += static_cast<uint32_t>(take);
    }
    if (*got == n) return FT_OK;
    if (!started) {
      started = true;
      start = clock_.NowMs();
    }
    int r = Poll(*p);
    if (r < 0) return FT_IO_ERROR;
    // The time-out is tested only after an empty poll, so bytes that have just arrived are
    // delivered first.
    if (r > 0) continue;
    uint32_t elapsed = ElapsedMs(start, clock_.NowMs());
    if (elapsed >= p->readTimeoutMs) return FT_OK;
    // The remainder is above 0 here, and the sleep never reaches past the end of the time-out.
    clock_.SleepMs(std::min(kIdlePollMs, p->readTimeoutMs - elapsed));
  }
}

FtStatus LibFtdiDriver::Write(FtHandle h, const uint8_t* buf, uint32_t n, uint32_t* written) {
  if (written == nullptr || (buf == nullptr && n > 0)) return FT_INVALID_PARAMETER;
  *written = 0;
  FtStatus st;
  Port* p = Live(h, &st);
  if (p == nullptr) return st;
  if (n == 0) return FT_OK;
  if (n > 0x7FFFFFFFu) return FT_INVALID_PARAMETER;
  // A write that times out gives -1 from libftdi, which drops the count of bytes it had
  // sent: it is reported as FT_IO_ERROR with nothing written, and the link recovers and
  // sends again. The other platform's driver returns FT_OK with fewer bytes instead.
  int r = calls_->WriteData(p->session, buf, static_cast<int>(n));
  if (r < 0) return FT_IO_ERROR;
  *written = std::min<uint32_t>(static_cast<uint32_t>(r), n);
  return FT_OK;
}

FtStatus LibFtdiDriver::GetQueueStatus(FtHandle h, uint32_t* rxBytes) {
  if (rxBytes == nullptr) return FT_INVALID_PARAMETER;
  FtStatus st;
  Port* p = Live(h, &st);
  if (p == nullptr) return st;
  // Polls once even when bytes are already buffered, so the count takes in new arrivals. They stay
  // buffered until a Read or a receive purge.
  if (Poll(*p) < 0) return FT_IO_ERROR;
  *rxBytes = static_cast<uint32_t>(p->ahead.size() - p->aheadPos);
  return FT_OK;
}

FtStatus LibFtdiDriver::Purge(FtHandle h, uint32_t mask) {
  FtStatus st;
  Port* p = Live(h, &st);
  if (p == nullptr) return st;
  if (mask & FT_PURGE_RX) {
    // Bytes already fetched are out of the device's reach, so they are dropped here too; a later
    // Read would otherwise return data from before the purge.
    p->ahead.clear();
    p->aheadPos = 0;
    if (calls_->PurgeRx(p->session) < 0) return FT_IO_ERROR;
  }
  if (mask & FT_PURGE_TX) {
    if (calls_->PurgeTx(p->session) < 0) return FT_IO_ERROR;
  }
  return FT_OK;
}

FtStatus LibFtdiDriver::SetTimeouts(FtHandle h, uint32_t readMs, uint32_t writeMs) {
  FtStatus st;
  Port* p = Live(h, &st);
  if (p == nullptr) return st;
  if (calls_->SetWriteTimeout(p->session, writeMs) < 0) return FT_IO_ERROR;
  // The read time-out is applied by Read itself, so only the write time-out goes to the session.
  p->readTimeoutMs = readMs;
  p->writeTimeoutMs = writeMs;
  p->hasWriteTimeout = true;
  return FT_OK;
}

FtStatus LibFtdiDriver::SetUSBParameters(FtHandle h, uint32_t inSize, uint32_t outSize) {
  FtStatus st;
  Port* p = Live(h, &st);
  if (p == nullptr) return st;
  if (inSize == 0 || inSize > 65536 || outSize > 65536) return FT_INVALID_PARAMETER;
  if (calls_->SetReadChunkSize(p->session, inSize) < 0) return FT_IO_ERROR;
  p->inSize = inSize;
  // An outSize of 0 leaves the write chunk size as it was.
  if (outSize != 0) {
    if (calls_->SetWriteChunkSize(p->session, outSize) < 0) return FT_IO_ERROR;
    p->outSize = outSize;
  }
  p->hasUsbParams = true;
  return FT_OK;
}

FtStatus LibFtdiDriver::SetLatencyTimer(FtHandle h, uint8_t ms) {
  FtStatus st;
  Port* p = Live(h, &st);
  if (p == nullptr) return st;
  if (ms == 0) return FT_INVALID_PARAMETER;
  if (calls_->SetLatencyTimer(p->session, ms) < 0) return FT_IO_ERROR;
  p->latencyMs = ms;
  p->hasLatency = true;
  return FT_OK;
}

FtStatus LibFtdiDriver::SetFlowControl(FtHandle h, uint16_t mode, uint8_t xon, uint8_t xoff) {
  FtStatus st;
  Port* p = Live(h, &st);
  if (p == nullptr) return st;
  if (mode != FT_FLOW_NONE && mode != FT_FLOW_RTS_CTS && mode != FT_FLOW_DTR_DSR &&
      mode != FT_FLOW_XON_XOFF)
    return FT_INVALID_PARAMETER;
  if (calls_->SetFlowControl(p->session, mode, xon, xoff) < 0) return FT_IO_ERROR;
  p->flowMode = mode;
  p->xon = xon;
  p->xoff = xoff;
  p->hasFlow = true;
  return FT_OK;
}

FtStatus LibFtdiDriver::SetBaudRate(FtHandle h, uint32_t baud) {
  FtStatus st;
  Port* p = Live(h, &st);
  if (p == nullptr) return st;
  if (baud == 0) return FT_INVALID_BAUD_RATE;
  int r = calls_->SetBaudRate(p->session, baud);
  if (r == -1) return FT_INVALID_BAUD_RATE;  // libftdi1: baud rate not supported
  if (r < 0) return FT_IO_ERROR;
  p->baud = baud;
  p->hasBaud = true;
  return FT_OK;
}

// Repeats on a new session the settings that were accepted on this handle, as the has flags
// record, and stops at the first failure. The read time-out lives in the Port and needs no call.
bool LibFtdiDriver::Replay(Port& p) {
  int s = p.session;
  if (p.hasWriteTimeout && calls_->SetWriteTimeout(s, p.writeTimeoutMs) < 0) return false;
  if (p.hasUsbParams && (calls_->SetReadChunkSize(s, p.inSize) < 0 ||
                         calls_->SetWriteChunkSize(s, p.outSize) < 0))
    return false;
  if (p.hasLatency && calls_->SetLatencyTimer(s, p.latencyMs) < 0) return false;
  if (p.hasFlow && calls_->SetFlowControl(s, p.flowMode, p.xon, p.xoff) < 0) return false;
  if (p.hasBaud && calls_->SetBaudRate(s, p.baud) < 0) return false;
  return true;
}

FtStatus LibFtdiDriver::CyclePort(FtHandle h) {
  FtStatus st;
  Port* p = Live(h, &st);
  if (p == nullptr) return st;
  calls_->Reset(p->session);  // the device is closed and found again whatever this gives
  calls_->Close(p->session);
  // Must come before OpenMatching, which would otherwise take this port's own device as held if it
  // returned at the same address.
  p->session = -1;
  p->ahead.clear();
  p->aheadPos = 0;
  // The serial number finds the same unit again, while a description might match another one. A
  // device without a serial number falls back to the argument it was opened with.
  bool bySerial = !p->device.serial.empty();
  int session = -1;
  FtdiDeviceEntry device;
  st = OpenMatching(bySerial ? p->device.serial : p->openArg,
                    bySerial ? FT_OPEN_BY_SERIAL_NUMBER : p->openFlags, &session, &device);
  // The port stays in the table without a session: later transfers give FT_IO_ERROR until the
  // caller closes the handle.
  if (st != FT_OK) return FT_DEVICE_NOT_FOUND;
  p->session = session;
  p->device = device;
  // When a setting fails, the new session stays open and the handle remains live, with only the
  // settings before the failed one repeated.
  return Replay(*p) ? FT_OK : FT_IO_ERROR;
}

}  // namespace vorn
