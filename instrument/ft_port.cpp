#include "instrument/ft_port.h"

namespace vorn {

namespace {

constexpr uint32_t kReadTimeoutMs = 4000;
constexpr uint32_t kWriteTimeoutMs = 4000;
constexpr uint32_t kTransferSize = 512;
constexpr uint8_t kLatencyMs = 1;
constexpr uint8_t kXon = 0x11;
constexpr uint8_t kXoff = 0x13;
constexpr uint32_t kBaudRate = 31250;

}  // namespace

std::string ConfigureFtPort(FtDriver& driver, FtHandle h, bool setBaud) {
  if (driver.SetTimeouts(h, kReadTimeoutMs, kWriteTimeoutMs) != FT_OK) return "SetTimeouts Failed";
  if (driver.SetUSBParameters(h, kTransferSize, kTransferSize) != FT_OK) return "Set USB Failed";
  if (driver.SetLatencyTimer(h, kLatencyMs) != FT_OK) return "Latency Timer Set Failed";
  if (driver.SetFlowControl(h, FT_FLOW_RTS_CTS, kXon, kXoff) != FT_OK)
    return "Flow Control Set Failed";
  if (setBaud && driver.SetBaudRate(h, kBaudRate) != FT_OK) return "Set baud rate failed";
  return "OK";
}

FtOpenResult OpenFtPort(FtDriver& driver, FtHandle& slot, const std::string& arg, uint32_t flags,
                        bool setBaud) {
  FtHandle opened = 0;
  if (driver.OpenEx(arg, flags, &opened) != FT_OK) {
    // The device may still be held by this slot's previous handle: let it go, reset the
    // port and try once more.
    driver.Close(slot);
    driver.CyclePort(slot);
    opened = 0;
    if (driver.OpenEx(arg, flags, &opened) != FT_OK) return {"Open Failed", false};
  }
  slot = opened;
  FtOpenResult r{ConfigureFtPort(driver, slot, setBaud), true};
  if (r.result != "OK" && driver.Close(slot) != FT_OK) r.result = "Close Failed";
  return r;
}

std::string PurgeFtPort(FtDriver& driver, FtHandle h) {
  if (driver.Purge(h, FT_PURGE_RX) != FT_OK) return "Error";
  if (driver.Purge(h, FT_PURGE_TX) != FT_OK) return "Error";
  return "OK";
}

void BusyWaitMs(Clock* clock, int32_t ms) {
  if (clock == nullptr) return;
  const uint32_t start = clock->NowMs();
  for (;;) {
    const int64_t elapsed = ElapsedMs(start, clock->NowMs());
    if (elapsed > ms) return;
    clock->Spin();
  }
}

}  // namespace vorn
