#include "platform/usb/sim_driver.h"

#include <algorithm>
#include <cstdio>

namespace vorn {

const char* SimCallName(SimCall call) {
  switch (call) {
    case SimCall::OpenEx: return "OpenEx";
    case SimCall::Close: return "Close";
    case SimCall::Read: return "Read";
    case SimCall::Write: return "Write";
    case SimCall::GetQueueStatus: return "GetQueueStatus";
    case SimCall::Purge: return "Purge";
    case SimCall::SetTimeouts: return "SetTimeouts";
    case SimCall::SetUSBParameters: return "SetUSBParameters";
    case SimCall::SetLatencyTimer: return "SetLatencyTimer";
    case SimCall::SetFlowControl: return "SetFlowControl";
    case SimCall::SetBaudRate: return "SetBaudRate";
    case SimCall::CyclePort: return "CyclePort";
  }
  return "?";
}

namespace {

std::string Quoted(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out + "\"";
}

}  // namespace

std::string SimDriverCall::ToString() const {
  std::string s = SimCallName(call);
  s += '(';
  if (call == SimCall::OpenEx) {
    s += Quoted(text);
  } else {
    s += std::to_string(handle);
    if (call == SimCall::Write) s += ", " + Quoted(text);
  }
  for (uint32_t a : args) s += ", " + std::to_string(a);
  return s + ')';
}

SimDriver::SimDriver(Clock& clock) : clock_(clock) {}

SimDriver::Device* SimDriver::FindDevice(const SimUsbDevice* device) {
  for (Device& d : devices_)
    if (d.device == device) return &d;
  return nullptr;
}

void SimDriver::Attach(SimUsbDevice& device) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  if (Device* d = FindDevice(&device)) {
    d->plugged = true;
    return;
  }
  Device d;
  d.device = &device;
  devices_.push_back(d);
}

void SimDriver::Detach(SimUsbDevice& device) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  for (auto& [h, p] : ports_) {
    if (p.device == &device) {
      p.device = nullptr;
      p.stale = true;
    }
  }
  devices_.erase(std::remove_if(devices_.begin(), devices_.end(),
                                [&](const Device& d) { return d.device == &device; }),
                 devices_.end());
  faults_.erase(std::remove_if(faults_.begin(), faults_.end(),
                               [&](const Fault& f) { return f.device == &device; }),
                faults_.end());
}

void SimDriver::Unplug(SimUsbDevice& device) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  if (Device* d = FindDevice(&device)) d->plugged = false;
  for (auto& [h, p] : ports_)
    if (p.device == &device) p.stale = true;
}

void SimDriver::Plug(SimUsbDevice& device) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  Device* d = FindDevice(&device);
  if (d == nullptr || d->plugged) return;
  d->plugged = true;
  device.Reset();  // a new enumeration: nothing of before is left in the chip
}

void SimDriver::FailNext(SimCall call, int times, std::optional<FtStatus> status,
                         const SimUsbDevice* device) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  if (times == 0) return;
  FtStatus st = status ? *status : call == SimCall::OpenEx ? FT_DEVICE_NOT_FOUND : FT_IO_ERROR;
  faults_.push_back(Fault{call, times, st, device});
}

void SimDriver::SetSilent(SimUsbDevice& device, bool silent) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  if (Device* d = FindDevice(&device)) d->silent = silent;
}

void SimDriver::CutNextReply(SimUsbDevice& device, size_t k) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  if (Device* d = FindDevice(&device)) d->cut = k;
}

void SimDriver::UnplugAfterReading(SimUsbDevice& device, size_t k) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  if (Device* d = FindDevice(&device)) d->unplugAfter = k;
}

std::vector<std::string> SimDriver::CallNames() const {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  std::vector<std::string> names;
  names.reserve(calls_.size());
  for (const SimDriverCall& c : calls_) names.emplace_back(SimCallName(c.call));
  return names;
}

std::vector<std::string> SimDriver::CallStrings() const {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const SimDriverCall& c : calls_) out.push_back(c.ToString());
  return out;
}

bool SimDriver::IsOpen(FtHandle h) const {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  return ports_.count(h) != 0;
}

const SimPortSettings* SimDriver::Settings(FtHandle h) const {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  auto it = ports_.find(h);
  return it == ports_.end() ? nullptr : &it->second.settings;
}

FtStatus SimDriver::Log(SimCall call, FtHandle h, std::vector<uint32_t> args, std::string text,
                        FtStatus status) {
  AppendBounded(calls_, SimDriverCall{call, h, std::move(args), std::move(text), status}, callLimit_);
  return status;
}

bool SimDriver::TakeFault(SimCall call, const SimUsbDevice* device, FtStatus* status) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->call != call || (it->device != nullptr && it->device != device)) continue;
    *status = it->status;
    if (it->remaining > 0 && --it->remaining == 0) faults_.erase(it);
    return true;
  }
  return false;
}

SimDriver::Port* SimDriver::Begin(SimCall call, FtHandle h, FtStatus* status) {
  auto it = ports_.find(h);
  if (it == ports_.end()) {
    *status = FT_INVALID_HANDLE;
    return nullptr;
  }
  Port& p = it->second;
  if (p.stale || p.device == nullptr) {
    *status = FT_IO_ERROR;
    return nullptr;
  }
  if (TakeFault(call, p.device, status)) return nullptr;
  *status = FT_OK;
  return &p;
}

void SimDriver::Drain(SimUsbDevice& device) {
  uint8_t scratch[256];
  while (device.Available() > 0)
    if (device.HostRead(scratch, sizeof scratch) == 0) break;
}

size_t SimDriver::Ready(Device& d) {
  if (d.silent) {
    Drain(*d.device);
    return 0;
  }
  size_t avail = d.device->Available();
  if (d.cut) {
    if (*d.cut == 0 && avail > 0) {
      Drain(*d.device);
      d.cut.reset();
      return 0;
    }
    return std::min(avail, *d.cut);
  }
  return avail;
}

size_t SimDriver::Deliver(Device& d, uint8_t* buf, size_t n) {
  size_t take = std::min(n, Ready(d));
  if (d.unplugAfter) take = std::min(take, *d.unplugAfter);
  size_t got = take == 0 ? 0 : d.device->HostRead(buf, take);
  if (d.unplugAfter) {
    *d.unplugAfter -= std::min(*d.unplugAfter, got);
    if (*d.unplugAfter == 0) {
      d.unplugAfter.reset();
      Unplug(*d.device);
    }
  }
  if (got == 0) return 0;
  if (d.cut) {
    *d.cut -= std::min(*d.cut, got);
    if (*d.cut == 0) {
      Drain(*d.device);
      d.cut.reset();
    }
  }
  return got;
}

FtStatus SimDriver::OpenEx(const std::string& arg, uint32_t flags, FtHandle* handle) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  std::vector<uint32_t> args{flags};
  if (handle == nullptr || (flags != FT_OPEN_BY_DESCRIPTION && flags != FT_OPEN_BY_SERIAL_NUMBER))
    return Log(SimCall::OpenEx, 0, args, arg, FT_INVALID_PARAMETER);
  Device* found = nullptr;
  bool busy = false;
  for (Device& d : devices_) {
    if (!d.plugged) continue;
    bool match = flags == FT_OPEN_BY_DESCRIPTION
                     ? d.device->AnswersTo(arg)
                     : (!arg.empty() && d.device->SerialNumber() == arg);
    if (!match) continue;
    bool open = std::any_of(ports_.begin(), ports_.end(), [&](const auto& kv) {
      return kv.second.device == d.device && !kv.second.stale;
    });
    if (open) {
      busy = true;
      continue;
    }
    found = &d;
    break;
  }
  FtStatus st;
  if (TakeFault(SimCall::OpenEx, found ? found->device : nullptr, &st))
    return Log(SimCall::OpenEx, 0, args, arg, st);
  if (found == nullptr)
    return Log(SimCall::OpenEx, 0, args, arg, busy ? FT_DEVICE_NOT_OPENED : FT_DEVICE_NOT_FOUND);
  FtHandle h = nextHandle_++;
  ports_[h] = Port{found->device, false, {}};
  *handle = h;
  return Log(SimCall::OpenEx, h, args, arg, FT_OK);
}

FtStatus SimDriver::GetSerialNumber(FtHandle h, std::string* serial) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  if (serial == nullptr) return FT_INVALID_PARAMETER;
  serial->clear();
  const auto it = ports_.find(h);
  if (it == ports_.end()) return FT_INVALID_HANDLE;
  if (it->second.device == nullptr) return FT_IO_ERROR;
  *serial = it->second.device->SerialNumber();
  return FT_OK;
}

FtStatus SimDriver::Close(FtHandle h) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  auto it = ports_.find(h);
  if (it == ports_.end()) return Log(SimCall::Close, h, {}, {}, FT_INVALID_HANDLE);
  FtStatus st;
  // A handle whose device is gone is always released.
  if (!it->second.stale && TakeFault(SimCall::Close, it->second.device, &st))
    return Log(SimCall::Close, h, {}, {}, st);
  ports_.erase(it);
  return Log(SimCall::Close, h, {}, {}, FT_OK);
}

FtStatus SimDriver::Read(FtHandle h, uint8_t* buf, uint32_t n, uint32_t* got) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  if (got == nullptr || (buf == nullptr && n > 0))
    return Log(SimCall::Read, h, {n, 0}, {}, FT_INVALID_PARAMETER);
  *got = 0;
  FtStatus st;
  Port* p = Begin(SimCall::Read, h, &st);
  if (p == nullptr) return Log(SimCall::Read, h, {n, 0}, {}, st);
  Device* d = FindDevice(p->device);
  uint32_t start = clock_.NowMs();
  uint32_t timeout = p->settings.readTimeoutMs;
  for (;;) {
    if (d != nullptr) *got += static_cast<uint32_t>(Deliver(*d, buf + *got, n - *got));
    if (*got == n) break;
    if (p->stale) return Log(SimCall::Read, h, {n, *got}, {}, FT_IO_ERROR);  // pulled mid-read
    uint32_t elapsed = ElapsedMs(start, clock_.NowMs());
    if (elapsed >= timeout) break;
    clock_.SleepMs(timeout - elapsed);
  }
  return Log(SimCall::Read, h, {n, *got}, {}, FT_OK);
}

FtStatus SimDriver::Write(FtHandle h, const uint8_t* buf, uint32_t n, uint32_t* written) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  std::string bytes = buf ? std::string(reinterpret_cast<const char*>(buf), n) : std::string();
  if (written == nullptr || (buf == nullptr && n > 0))
    return Log(SimCall::Write, h, {n}, bytes, FT_INVALID_PARAMETER);
  *written = 0;
  FtStatus st;
  Port* p = Begin(SimCall::Write, h, &st);
  if (p == nullptr) return Log(SimCall::Write, h, {n}, bytes, st);
  if (n > 0) p->device->HostWrite(buf, n);
  *written = n;
  return Log(SimCall::Write, h, {n}, bytes, FT_OK);
}

FtStatus SimDriver::GetQueueStatus(FtHandle h, uint32_t* rxBytes) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  if (rxBytes == nullptr) return Log(SimCall::GetQueueStatus, h, {}, {}, FT_INVALID_PARAMETER);
  FtStatus st;
  Port* p = Begin(SimCall::GetQueueStatus, h, &st);
  if (p == nullptr) return Log(SimCall::GetQueueStatus, h, {}, {}, st);
  Device* d = FindDevice(p->device);
  size_t ready = d ? Ready(*d) : 0;
  *rxBytes = static_cast<uint32_t>(std::min<size_t>(ready, UINT32_MAX));
  return Log(SimCall::GetQueueStatus, h, {*rxBytes}, {}, FT_OK);
}

FtStatus SimDriver::Purge(FtHandle h, uint32_t mask) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  FtStatus st;
  Port* p = Begin(SimCall::Purge, h, &st);
  if (p != nullptr) p->device->Purge(mask);
  return Log(SimCall::Purge, h, {mask}, {}, st);
}

FtStatus SimDriver::SetTimeouts(FtHandle h, uint32_t readMs, uint32_t writeMs) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  FtStatus st;
  Port* p = Begin(SimCall::SetTimeouts, h, &st);
  if (p != nullptr) {
    p->settings.readTimeoutMs = readMs;
    p->settings.writeTimeoutMs = writeMs;
  }
  return Log(SimCall::SetTimeouts, h, {readMs, writeMs}, {}, st);
}

FtStatus SimDriver::SetUSBParameters(FtHandle h, uint32_t inSize, uint32_t outSize) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  FtStatus st;
  Port* p = Begin(SimCall::SetUSBParameters, h, &st);
  if (p != nullptr) {
    p->settings.inSize = inSize;
    p->settings.outSize = outSize;
  }
  return Log(SimCall::SetUSBParameters, h, {inSize, outSize}, {}, st);
}

FtStatus SimDriver::SetLatencyTimer(FtHandle h, uint8_t ms) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  FtStatus st;
  Port* p = Begin(SimCall::SetLatencyTimer, h, &st);
  if (p != nullptr) p->settings.latencyMs = ms;
  return Log(SimCall::SetLatencyTimer, h, {ms}, {}, st);
}

FtStatus SimDriver::SetFlowControl(FtHandle h, uint16_t mode, uint8_t xon, uint8_t xoff) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  FtStatus st;
  Port* p = Begin(SimCall::SetFlowControl, h, &st);
  if (p != nullptr) {
    p->settings.flowMode = mode;
    p->settings.xon = xon;
    p->settings.xoff = xoff;
  }
  return Log(SimCall::SetFlowControl, h, {mode, xon, xoff}, {}, st);
}

FtStatus SimDriver::SetBaudRate(FtHandle h, uint32_t baud) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  FtStatus st;
  Port* p = Begin(SimCall::SetBaudRate, h, &st);
  if (p != nullptr) p->settings.baud = baud;
  return Log(SimCall::SetBaudRate, h, {baud}, {}, st);
}

FtStatus SimDriver::CyclePort(FtHandle h) {
  const std::lock_guard<std::recursive_mutex> hold(*mutex_);
  FtStatus st;
  Port* p = Begin(SimCall::CyclePort, h, &st);
  if (p != nullptr) {
    p->device->Reset();
    if (Device* d = FindDevice(p->device)) d->cut.reset();
  }
  return Log(SimCall::CyclePort, h, {}, {}, st);
}

}  // namespace vorn
