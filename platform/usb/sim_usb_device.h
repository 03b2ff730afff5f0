#pragma once
// A USB device simulated in-process, as SimDriver sees it: bytes the host writes go in
// through HostWrite, bytes the device has ready for the host come out through HostRead.
// The simulated instruments of sim/ implement it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

// Appends to a log of a simulated device or driver that keeps at least the newest
// `newest` entries and at most twice as many (0: every entry), so that a long run holds
// a bounded log.
template <class T>
void AppendBounded(std::vector<T>& log, T entry, size_t newest) {
  if (newest > 0 && log.size() >= 2 * newest)
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() - newest));
  log.push_back(std::move(entry));
}

class SimUsbDevice {
public:
  virtual ~SimUsbDevice() = default;
  // The USB description string and serial number the device is opened by.
  virtual std::string Description() const = 0;
  virtual std::string SerialNumber() const = 0;
  // Whether an open by this description reaches the device (some devices answer to
  // more than one).
  virtual bool AnswersTo(const std::string& description) const {
    return description == Description();
  }
  virtual void HostWrite(const uint8_t* data, size_t n) = 0;
  // Bytes ready for the host.
  virtual size_t Available() const = 0;
  // Takes up to n ready bytes into buf; the number taken.
  virtual size_t HostRead(uint8_t* buf, size_t n) = 0;
  // The host purged its buffers (FT_PURGE_RX and/or FT_PURGE_TX bits): FT_PURGE_RX
  // drops what the device had ready for the host.
  virtual void Purge(uint32_t mask) = 0;
  // USB reset (port cycle): pending output and any half-received command are dropped.
  virtual void Reset() = 0;
};

}  // namespace vorn
