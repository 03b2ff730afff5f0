#pragma once
// The few libftdi1 operations LibFtdiDriver is built on, behind an interface so the
// driver's own logic (device matching, read-ahead buffer, deadlines, purges, port
// cycles) can be exercised against a stand-in without hardware.
//
// Return values follow libftdi1: 0 or a byte count on success, a negative number on
// failure. A session is one opened device; its id is positive.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

inline constexpr int kFtdiVendorId = 0x0403;

// One FTDI device found on the bus.
struct FtdiDeviceEntry {
  std::string description;  // USB product string
  std::string serial;       // USB serial number string
  int productId = 0;
  uint8_t bus = 0;
  uint8_t address = 0;
};

class FtdiCalls {
public:
  virtual ~FtdiCalls() = default;
  // Every FTDI device (vendor 0x0403) of the FT232/FT2232/FT4232/FT232H/FT-X families.
  virtual int List(std::vector<FtdiDeviceEntry>* out) = 0;
  // Opens the device at the entry's bus and address; the session id, or < 0.
  virtual int Open(const FtdiDeviceEntry& device) = 0;
  // Releases the session; it is gone afterwards even when the result is < 0.
  virtual int Close(int session) = 0;
  // Takes what the device has ready, up to size bytes, with one bulk transfer: it waits
  // no longer than one latency period and never for more data; 0 when nothing is there.
  virtual int ReadData(int session, uint8_t* buf, int size) = 0;
  virtual int WriteData(int session, const uint8_t* buf, int size) = 0;
  virtual int SetWriteTimeout(int session, uint32_t ms) = 0;
  virtual int SetReadChunkSize(int session, uint32_t size) = 0;
  virtual int SetWriteChunkSize(int session, uint32_t size) = 0;
  virtual int SetLatencyTimer(int session, uint8_t ms) = 0;
  // mode: 0, 0x0100 (RTS/CTS), 0x0200 (DTR/DSR) or 0x0400 (Xon/Xoff with xon, xoff).
  virtual int SetFlowControl(int session, uint16_t mode, uint8_t xon, uint8_t xoff) = 0;
  virtual int SetBaudRate(int session, uint32_t baud) = 0;
  virtual int PurgeRx(int session) = 0;  // data the device sent that was not read yet
  virtual int PurgeTx(int session) = 0;  // data written that the device has not taken
  // Resets the chip and the USB port; the session is to be closed afterwards.
  virtual int Reset(int session) = 0;
};

// The real calls on libftdi1.
std::unique_ptr<FtdiCalls> MakeLibFtdiCalls();

// Pieces of the real calls, on their own for tests.

// Reads a device's product and serial-number strings with one read each (a reader
// returns < 0 on failure and leaves a NUL-terminated string in buf otherwise). A device
// without a serial-number string keeps its description, so it can still be opened by
// description; a failed product read leaves the description empty.
using UsbStringRead = std::function<int(char* buf, int size)>;
void FillDeviceStrings(FtdiDeviceEntry& entry, const UsbStringRead& product,
                       const UsbStringRead& serial);

// One bulk transfer from the chip holds packets of packetSize bytes, each starting with
// the chip's two modem-status bytes. Moves the data bytes of the `got` bytes in buf to
// its start; returns their count.
int StripModemStatus(uint8_t* buf, int got, int packetSize);

}  // namespace vorn
