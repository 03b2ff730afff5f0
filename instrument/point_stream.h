#pragma once
// The byte road the receiver readers take: a command out, fixed-length replies and
// 128-byte low-frequency blocks in. UsbLinkStream puts it on the USB link; tests and
// benchmarks may read from memory instead.

#include <cstdint>
#include <string>

#include "instrument/usb_link.h"

namespace vorn {

class PointStream {
public:
  virtual ~PointStream() = default;
  virtual std::string SendUSB(const std::string& command) = 0;
  // Up to n bytes; shorter when the analyser stopped sending.
  virtual std::string ReadUSB(int32_t n) = 0;
  virtual std::string ReadBlock128() = 0;
};

class UsbLinkStream final : public PointStream {
public:
  explicit UsbLinkStream(UsbLink& link) : link_(link) {}
  std::string SendUSB(const std::string& command) override { return link_.SendUSB(command); }
  std::string ReadUSB(int32_t n) override { return link_.ReadUSB(n); }
  std::string ReadBlock128() override { return link_.ReadBlock128(); }

private:
  UsbLink& link_;
};

}  // namespace vorn
