#pragma once
// Opening and configuring an FTDI port, the purge pair, the alive answer and the
// busy wait: the steps that the analyser link and the synthesizer link take alike.

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/usb/ft_driver.h"

namespace vorn {

// Driver settings applied after every open.
inline constexpr uint32_t kUsbReadTimeoutMs = 4000;
inline constexpr uint32_t kUsbWriteTimeoutMs = 4000;
inline constexpr uint32_t kUsbTransferSize = 512;
inline constexpr uint8_t kUsbLatencyMs = 1;
inline constexpr uint8_t kUsbXon = 0x11;
inline constexpr uint8_t kUsbXoff = 0x13;
inline constexpr uint32_t kUsb2BaudRate = 31250;

// What an open attempt came to: the answer text ("OK" or the first failure) and
// whether the device was opened at all (a failed setting closes it again).
struct FtOpenResult {
  std::string result;
  bool opened = false;
};

// Read/write time-outs 4000/4000 ms, transfers 512/512 bytes, latency 1 ms, RTS/CTS
// with XON 0x11 and XOFF 0x13, and with setBaud 31250 baud: "OK" or the text of the
// first setting that failed.
std::string ConfigureFtPort(FtDriver& driver, FtHandle h, bool setBaud);

// Opens by description or serial number (flags) into slot. When the first attempt
// fails, the handle the slot holds is closed, its port cycled and the open tried once
// more. Then the port is configured; a failed setting closes it again ("Close Failed"
// when that close fails too).
FtOpenResult OpenFtPort(FtDriver& driver, FtHandle& slot, const std::string& arg, uint32_t flags,
                        bool setBaud);

// Purges the receive buffer, then the transmit buffer; "Error" (and no second purge)
// when the first fails.
std::string PurgeFtPort(FtDriver& driver, FtHandle h);

// "R", "S" or "T": the answer of a live instrument to "Q".
inline bool IsAliveAnswer(const std::string& reply) {
  return reply == "R" || reply == "S" || reply == "T";
}

// Waits on the clock until a reading more than ms after the start; wrap-safe. The real
// clock sleeps through the wait, the manual one moves a millisecond a turn. Nothing to
// wait on without a clock.
void BusyWaitMs(Clock* clock, int32_t ms);

}  // namespace vorn
