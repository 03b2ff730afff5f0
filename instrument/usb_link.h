#pragma once
// The USB link: the only road to the analyser (first slot) and to the electronic
// calibration module (second slot). Commands and replies are byte strings: one char per
// byte, every value 0..255 kept. While InDemoMode is set, writes, reads, queue queries
// and purges of both slots go to the demo emulator instead of the driver.
//
// The remote-library build (VnaState::Variant == BuildVariant::Library) has no demo
// mode, a quieter recovery, no retries on the second slot, an open by serial number,
// a re-open and a replay source for the point reads.

#include <cstdint>
#include <string>

#include "instrument/ft_port.h"
#include "platform/services.h"
#include "platform/usb/ft_driver.h"
#include "state/vna_state.h"

namespace vorn {

// Result texts of the link.
inline constexpr const char* kUsbOk = "OK";
inline constexpr const char* kUsbError = "Error";
inline constexpr const char* kUsbOpenFailed = "Open Failed";
inline constexpr const char* kUsbCloseFailed = "Close Failed";
// The analyser did not answer (the alive test, a measurement or a command).
inline constexpr const char* kNoResponseText = "No Response";
inline constexpr const char* kUsbRecoverMessage =
    "USB error. Unplug and replug the USB connector to continue";

// The longest command SendUSBBlock writes in one call.
inline constexpr size_t kUsbBlockMax = 1002;

// What the link hands its primitives to in demo mode.
class DemoPort {
public:
  virtual ~DemoPort() = default;
  virtual std::string Demo_SendCommand(const std::string& command) = 0;
  virtual std::string Demo_ReadReply(int32_t n) = 0;
  virtual int32_t Demo_QueueLength() = 0;
  virtual void Demo_Purge() = 0;
};

// The remote library's save-on-trigger replay: while active, point reads take their
// bytes from it.
class ReplaySource {
public:
  virtual ~ReplaySource() = default;
  virtual bool Active() const = 0;
  virtual std::string Read(int32_t n) = 0;
  virtual int32_t Remaining() const = 0;
};

// True when the link's primitives go to the demo emulator: demo mode in the program
// build (the remote library has no demo mode).
inline bool DemoRouting(const VnaState& s) { return s.run.InDemoMode && !s.IsLibrary(); }

// Reads the analyser's answer to "O" byte by byte until it ends in "XX" or more than
// limitMs have passed; stray bytes before it are dropped with it.
template <class Link>
void DrainAbortAnswer(Link& link, Clock& clock, uint32_t limitMs) {
  std::string reply;
  const uint32_t from = clock.NowMs();
  for (;;) {
    if (link.USBQueueCount() >= 1) {
      reply += link.ReadUSB(1);
    } else {
      clock.Spin();
    }
    if (reply.size() >= 2 && reply.compare(reply.size() - 2, 2, "XX") == 0) return;
    if (ElapsedMs(from, clock.NowMs()) > limitMs) return;
  }
}

class UsbLink {
public:
  UsbLink(VnaState& state, FtDriver& driver, const Services& services);

  void SetDemoPort(DemoPort* demo) { demo_ = demo; }
  void SetReplaySource(ReplaySource* replay) { replay_ = replay; }

  // Analyser slot
  std::string OpenUSB(const std::string& description);
  std::string OpenUSBBySerial(const std::string& serial);  // remote library
  std::string ReopenUSB();                                  // remote library
  std::string CloseUSB();
  // The client closed the analyser (remote library): the alive test reopens nothing
  // until an open succeeds again.
  std::string CloseUSBForClient();
  // The client's open found no analyser (remote library): as after its close, the alive
  // test reopens nothing until an open succeeds.
  void ForgetAnalyser();
  std::string CyclePortUSB();
  std::string SendUSB(const std::string& command);
  std::string SendUSBBlock(const std::string& command);
  std::string ReadUSB(int32_t n);
  std::string ReadUSBAnsi(int32_t n);
  int32_t USBQueueCount();
  std::string PurgeUSB();
  // Sets NoResponse; returns "E" in the library build when it sets it, else "". The
  // re-opens of the alive test and the recovery reach only the analyser that was open:
  // by its USB serial number when the driver told it, else by the description. In the
  // library build the alive test opens nothing in a state that never opened an analyser,
  // after the client's close, or after the client's open failed.
  std::string CheckInstrument();
  // Remote library, for the calls that run no alive test: an analyser this state opened
  // and lost (a failed recovery) is opened again as the alive test does; otherwise
  // nothing happens.
  void ReconnectIfLost();
  void RecoverUSB();
  std::string ReadBlock128();
  std::string AdoptSecondDevice();
  bool WaitAck();
  void WaitMs(int32_t ms);
  // Ends a sweep the analyser is still sending, as a measurement's stop does: what is
  // queued is dropped, "O" stops the sweep, its answer is drained up to "XX" (1 s at
  // most) and the link is purged, so that the next command gets its own reply.
  void StopSweep();

  // Second slot
  std::string OpenUSB2(const std::string& description);
  std::string CloseUSB2();
  std::string CyclePortUSB2();
  std::string PurgeUSB2();
  std::string SendUSB2(const std::string& command);
  std::string ReadUSB2(int32_t n);
  std::string ReadUSB2Ansi(int32_t n);

  // The remote-library build knows when no analyser is open (never opened, closed, or
  // lost and not found again): the analyser slot's commands then fail and its reads come
  // back empty at once, as from a silent analyser, without waiting or recovering.
  bool NoAnalyserOpen() const { return state_.IsLibrary() && !analyserOpen_; }

  const std::string& UsbDescription() const { return usbDescription_; }
  FtHandle Handle() const { return handle_; }
  FtHandle Handle2() const { return handle2_; }
  VnaState& State() { return state_; }
  const Services& Svc() const { return svc_; }

private:
  bool Demo() const { return DemoRouting(state_); }
  bool ReplayActive() const;
  std::string OpenSlot(FtHandle& slot, const std::string& arg, uint32_t flags, bool secondSlot,
                       bool recordDescription);
  std::string Configure(FtHandle h, bool secondSlot);
  std::string ClosePort(FtHandle h);
  std::string CyclePort(FtHandle h);
  std::string Purge(FtHandle h);
  // One read attempt: up to n single-byte reads, stopping at a time-out or an error.
  std::string ReadAttempt(FtHandle h, int32_t n);
  bool WriteByte(FtHandle h, char byte);
  // After the analyser slot was opened: its serial number, and the client's close undone.
  void RecordSerial();
  // The alive test's and the recovery's open: never another analyser than the one that
  // was open (its serial number), by the description only when the driver did not tell.
  std::string ReopenAnalyser(const std::string& description);
  // The alive test's reopen with its settling wait and purge; false when it opened
  // nothing.
  bool ReopenLost();

  VnaState& state_;
  FtDriver& driver_;
  Services svc_;
  DemoPort* demo_ = nullptr;
  ReplaySource* replay_ = nullptr;
  FtHandle handle_ = 0;
  FtHandle handle2_ = 0;
  bool analyserOpen_ = false;
  std::string usbDescription_;
  // The USB serial number of the analyser last opened ("" when the driver did not tell).
  std::string openSerial_;
  // An analyser this state opened and may open again (remote library: none before the
  // client's first open, after its close or after its failed open).
  bool reopenable_ = false;
};

}  // namespace vorn
