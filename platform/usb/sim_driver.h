#pragma once
// FtDriver on devices simulated in-process (SimUsbDevice), byte for byte, with fault
// injection and a log of every driver call.
//
// Behaviour, as the D2XX driver shows it:
// - OpenEx finds an attached, plugged-in device by description (SimUsbDevice::AnswersTo)
//   or by serial number. No such device: FT_DEVICE_NOT_FOUND. A device that is already
//   open on another handle: FT_DEVICE_NOT_OPENED. Handles are never reused.
// - A read takes what the device has ready; while it has less than asked for, the read
//   sleeps on the Clock until its read time-out has passed since the call began (with
//   ManualClock the time-out is consumed at once), then returns what it has with FT_OK.
//   Before SetTimeouts the read time-out is 0: a read returns at once.
// - A write hands the bytes to the device at once and never blocks.
// - The port cycle resets the device (SimUsbDevice::Reset); the handle stays open.
// - Calls from several threads take turns (the driver and its devices are shared by the
//   states of a simulated build); Calls() is for a test reading the log while no other
//   thread calls.
// - An unplugged device cannot be opened, and every call on a handle opened before the
//   unplug fails with FT_IO_ERROR (also after the device is plugged in again) except
//   Close, which releases the handle. Plugging it in again resets the device.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/usb/ft_driver.h"
#include "platform/usb/sim_usb_device.h"

namespace vorn {

enum class SimCall {
  OpenEx,
  Close,
  Read,
  Write,
  GetQueueStatus,
  Purge,
  SetTimeouts,
  SetUSBParameters,
  SetLatencyTimer,
  SetFlowControl,
  SetBaudRate,
  CyclePort,
};

const char* SimCallName(SimCall call);

// One driver call as logged: its name, handle (0 for OpenEx), numeric arguments in
// call order, the text argument (OpenEx's description or serial, Write's bytes) and
// the status returned. A Read logs (n, bytes got).
struct SimDriverCall {
  SimCall call;
  FtHandle handle = 0;
  std::vector<uint32_t> args;
  std::string text;
  FtStatus status = FT_OK;
  // "Name(handle, arg, ...)"; OpenEx shows its text and flags, Write its bytes.
  std::string ToString() const;
};

// What a handle was configured with.
struct SimPortSettings {
  uint32_t readTimeoutMs = 0;
  uint32_t writeTimeoutMs = 0;
  uint32_t inSize = 4096;
  uint32_t outSize = 4096;
  uint8_t latencyMs = 16;
  uint16_t flowMode = FT_FLOW_NONE;
  uint8_t xon = 0;
  uint8_t xoff = 0;
  uint32_t baud = 9600;
};

class SimDriver final : public FtDriver {
public:
  explicit SimDriver(Clock& clock);

  // Devices: attached devices are plugged in. The driver keeps a pointer, so a device
  // must outlive the driver or be detached first.
  void Attach(SimUsbDevice& device);
  void Detach(SimUsbDevice& device);
  void Unplug(SimUsbDevice& device);
  void Plug(SimUsbDevice& device);

  // Fault injection. The next `times` calls of that kind (times < 0: every call from
  // now on) fail with `status` and do nothing else; with a device given, only calls
  // that reach that device count. Default statuses: OpenEx FT_DEVICE_NOT_FOUND,
  // everything else FT_IO_ERROR. A failing Close leaves the handle open.
  void FailNext(SimCall call, int times = 1, std::optional<FtStatus> status = std::nullopt,
                const SimUsbDevice* device = nullptr);
  void FailAlways(SimCall call, std::optional<FtStatus> status = std::nullopt,
                  const SimUsbDevice* device = nullptr) {
    FailNext(call, -1, status, device);
  }
  void ClearFaults() {
    const std::lock_guard<std::recursive_mutex> hold(*mutex_);
    faults_.clear();
  }
  // A silent device still takes every byte written to it, but nothing it sends reaches
  // the host (its output is dropped).
  void SetSilent(SimUsbDevice& device, bool silent);
  // Of what the device sends from now on, only k more bytes reach the host; then what
  // it has ready at that moment is dropped and the device talks normally again.
  void CutNextReply(SimUsbDevice& device, size_t k);
  // The device is unplugged once k more bytes of its output have reached the host
  // (k = 0: at the next read), so a read can lose its device half-way.
  void UnplugAfterReading(SimUsbDevice& device, size_t k);

  // The call log.
  const std::vector<SimDriverCall>& Calls() const { return calls_; }
  std::vector<std::string> CallNames() const;
  std::vector<std::string> CallStrings() const;
  void ClearCalls() {
    const std::lock_guard<std::recursive_mutex> hold(*mutex_);
    calls_.clear();
  }
  // Keeps at least the newest `newest` calls and at most twice as many (0: every call,
  // the default), so that a long run holds a bounded log.
  void LimitCallLog(size_t newest) {
    const std::lock_guard<std::recursive_mutex> hold(*mutex_);
    callLimit_ = newest;
  }

  bool IsOpen(FtHandle h) const;
  size_t OpenHandles() const {
    const std::lock_guard<std::recursive_mutex> hold(*mutex_);
    return ports_.size();
  }
  // Settings of an open handle, nullptr for a closed one.
  const SimPortSettings* Settings(FtHandle h) const;

  FtStatus OpenEx(const std::string& arg, uint32_t flags, FtHandle* handle) override;
  FtStatus Close(FtHandle h) override;
  FtStatus Read(FtHandle h, uint8_t* buf, uint32_t n, uint32_t* got) override;
  FtStatus Write(FtHandle h, const uint8_t* buf, uint32_t n, uint32_t* written) override;
  FtStatus GetQueueStatus(FtHandle h, uint32_t* rxBytes) override;
  FtStatus Purge(FtHandle h, uint32_t mask) override;
  FtStatus SetTimeouts(FtHandle h, uint32_t readMs, uint32_t writeMs) override;
  FtStatus SetUSBParameters(FtHandle h, uint32_t inSize, uint32_t outSize) override;
  FtStatus SetLatencyTimer(FtHandle h, uint8_t ms) override;
  FtStatus SetFlowControl(FtHandle h, uint16_t mode, uint8_t xon, uint8_t xoff) override;
  FtStatus SetBaudRate(FtHandle h, uint32_t baud) override;
  FtStatus CyclePort(FtHandle h) override;
  // Not logged: it asks the driver what it holds and reaches no device.
  FtStatus GetSerialNumber(FtHandle h, std::string* serial) override;

private:
  struct Device {
    SimUsbDevice* device = nullptr;
    bool plugged = true;
    bool silent = false;
    std::optional<size_t> cut;  // bytes still let through while a cut is armed
    std::optional<size_t> unplugAfter;  // bytes still read before the device is pulled
  };
  struct Port {
    SimUsbDevice* device = nullptr;  // nullptr once detached
    bool stale = false;              // the device was unplugged while open
    SimPortSettings settings;
  };
  struct Fault {
    SimCall call;
    int remaining;  // < 0: always
    FtStatus status;
    const SimUsbDevice* device;
  };

  Device* FindDevice(const SimUsbDevice* device);
  // Logs the call and returns its status.
  FtStatus Log(SimCall call, FtHandle h, std::vector<uint32_t> args, std::string text,
               FtStatus status);
  // The port of a usable handle, or the failure status in *status (unknown handle,
  // unplugged device, injected fault).
  Port* Begin(SimCall call, FtHandle h, FtStatus* status);
  bool TakeFault(SimCall call, const SimUsbDevice* device, FtStatus* status);
  // Bytes the host may take now; applies silence and an armed cut.
  size_t Ready(Device& d);
  size_t Deliver(Device& d, uint8_t* buf, size_t n);
  static void Drain(SimUsbDevice& device);

  // (Held by pointer so that a driver can still be moved while nothing calls it.)
  std::unique_ptr<std::recursive_mutex> mutex_ = std::make_unique<std::recursive_mutex>();
  Clock& clock_;
  std::vector<Device> devices_;
  std::map<FtHandle, Port> ports_;
  std::vector<Fault> faults_;
  std::vector<SimDriverCall> calls_;
  size_t callLimit_ = 0;
  FtHandle nextHandle_ = 1;
};

}  // namespace vorn
