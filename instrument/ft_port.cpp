/*
 * Opens, configures and purges an FTDI port through the driver interface, and provides a
 * clock-based wait. Driver failures come back as short texts, with "OK" for success, so callers
 * compare strings. Each successful open in OpenFtPort is followed at once by ConfigureFtPort.
 */
#include "instrument/ft_port.h"

namespace vorn {

std::string ConfigureFtPort(FtDriver& driver, FtHandle h, bool setBaud) {
  if (driver.SetTimeouts(h, kUsbReadTimeoutMs, kUsbWriteTimeoutMs) != FT_OK)
    return "SetTimeouts Failed";
  if (driver.SetUSBParameters(h, kUsbTransferSize, kUsbTransferSize) != FT_OK)
    return "Set USB Failed";
  if (driver.SetLatencyTimer(h, kUsbLatencyMs) != FT_OK) return "Latency Timer Set Failed";
  if (driver.SetFlowControl(h, FT_FLOW_RTS_CTS, kUsbXon, kUsbXoff) != FT_OK)
    return "Flow Control Set Failed";
  if (setBaud && driver.SetBaudRate(h, kUsb2BaudRate) != FT_OK) return "Set baud rate failed";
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
  // Until here slot keeps the previous handle, which the retry needs for its Close and CyclePort
  // calls.
  slot = opened;
  FtOpenResult r{ConfigureFtPort(driver, slot, setBaud), true};
  // The close is attempted only after a failed setting. The opened flag stays true even then,
  // which tells this case from "Open Failed".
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
    // Strictly greater: with ms = 5 a reading of 5 still waits and 6 returns, so a start late
    // within a millisecond cannot shorten the wait.
    if (elapsed > ms) return;
    clock->SpinFor(static_cast<uint32_t>(ms - elapsed));
  }
}

}  // namespace vorn
