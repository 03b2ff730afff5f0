#pragma once
// The USB driver as the link sees it: the D2XX calls of the FTDI driver, with their
// status codes. Back ends: LibFtdiDriver (real devices through libftdi1) and
// SimDriver (devices simulated in-process).

#include <cstdint>
#include <string>

namespace vorn {

using FtHandle = uint32_t;  // 0 = no device

enum FtStatus : uint32_t {
  FT_OK = 0,
  FT_INVALID_HANDLE = 1,
  FT_DEVICE_NOT_FOUND = 2,
  FT_DEVICE_NOT_OPENED = 3,
  FT_IO_ERROR = 4,
  FT_INSUFFICIENT_RESOURCES = 5,
  FT_INVALID_PARAMETER = 6,
  FT_INVALID_BAUD_RATE = 7,
  FT_DEVICE_NOT_OPENED_FOR_ERASE = 8,
  FT_DEVICE_NOT_OPENED_FOR_WRITE = 9,
  FT_FAILED_TO_WRITE_DEVICE = 10,
  FT_OTHER_ERROR = 18,
};

// FT_OpenEx flags
inline constexpr uint32_t FT_OPEN_BY_SERIAL_NUMBER = 1;
inline constexpr uint32_t FT_OPEN_BY_DESCRIPTION = 2;
// FT_Purge masks
inline constexpr uint32_t FT_PURGE_RX = 1;
inline constexpr uint32_t FT_PURGE_TX = 2;
// FT_SetFlowControl modes
inline constexpr uint16_t FT_FLOW_NONE = 0x0000;
inline constexpr uint16_t FT_FLOW_RTS_CTS = 0x0100;
inline constexpr uint16_t FT_FLOW_DTR_DSR = 0x0200;
inline constexpr uint16_t FT_FLOW_XON_XOFF = 0x0400;

class FtDriver {
public:
  virtual ~FtDriver() = default;
  virtual FtStatus OpenEx(const std::string& arg, uint32_t flags, FtHandle* handle) = 0;
  virtual FtStatus Close(FtHandle h) = 0;
  // Blocks until n bytes arrived or the read time-out ran out; *got tells how many.
  virtual FtStatus Read(FtHandle h, uint8_t* buf, uint32_t n, uint32_t* got) = 0;
  virtual FtStatus Write(FtHandle h, const uint8_t* buf, uint32_t n, uint32_t* written) = 0;
  virtual FtStatus GetQueueStatus(FtHandle h, uint32_t* rxBytes) = 0;
  virtual FtStatus Purge(FtHandle h, uint32_t mask) = 0;
  virtual FtStatus SetTimeouts(FtHandle h, uint32_t readMs, uint32_t writeMs) = 0;
  virtual FtStatus SetUSBParameters(FtHandle h, uint32_t inSize, uint32_t outSize) = 0;
  virtual FtStatus SetLatencyTimer(FtHandle h, uint8_t ms) = 0;
  virtual FtStatus SetFlowControl(FtHandle h, uint16_t mode, uint8_t xon, uint8_t xoff) = 0;
  virtual FtStatus SetBaudRate(FtHandle h, uint32_t baud) = 0;
  virtual FtStatus CyclePort(FtHandle h) = 0;
  // The USB serial number of the device an open handle holds (the device information
  // call). A driver that cannot tell answers FT_OTHER_ERROR.
  virtual FtStatus GetSerialNumber(FtHandle, std::string* serial) {
    if (serial) serial->clear();
    return FT_OTHER_ERROR;
  }
};

}  // namespace vorn
