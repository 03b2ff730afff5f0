#pragma once
// The remote library's save-on-trigger object: the hidden save-on-trigger dialog (its
// capture set and copy back), and the replay buffer that a triggered capture of several
// sweeps is recorded into before the measurement engine processes it.
//
// Recording takes, for every sweep and plan point, exactly the point's bytes (32 forward,
// 64 both directions; 512 and 1024 at or below 900 kHz), reading 32 at a time while bytes
// wait; a point that has not arrived within 1 s plus the trigger time-out of its start
// ends the recording with "Timeout". The buffer is sized for the whole capture before
// anything is recorded, up to kReplayCapacity bytes; a capture that would not fit is
// refused with kReplayTooLarge and nothing is read.
//
// After a complete recording the link's point reads are served from the buffer (the
// replay) until the target number of sweeps has been captured or EndReplay is called;
// a read past what was recorded returns only what remains.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "instrument/usb_link.h"
#include "remote/remote_sot_port.h"
#include "trigger_capture/save_on_trigger_controller.h"

namespace vorn::remote {

class Session;

// 1024 sweeps of 1039 points at 64 bytes each.
inline constexpr std::int64_t kReplayCapacity = 68091904;
inline constexpr const char* kReplayTooLarge = "Error. Capture too large for the replay buffer.";
inline constexpr const char* kReplayTimeout = "Timeout";

// The bytes the analyser sends for one point of a capture.
int ReplayRecordLength(bool bothDirections, bool lowFrequency);

// A capture graph that draws on another one while a view shows the dialog, and on
// nothing otherwise.
class ForwardingCaptureGraph final : public CaptureGraph {
public:
  CaptureGraph* target = nullptr;
  void Clear() override { if (target) target->Clear(); }
  void SetGridDivisions(int x, int y) override { if (target) target->SetGridDivisions(x, y); }
  void SetCaptions(const std::string& x, const std::string& y) override { if (target) target->SetCaptions(x, y); }
  void SetRange(double a, double b, double c, double d) override { if (target) target->SetRange(a, b, c, d); }
  void SetTitle(const std::string& t) override { if (target) target->SetTitle(t); }
  void AddElement() override { if (target) target->AddElement(); }
  void SetElementName(const std::string& n) override { if (target) target->SetElementName(n); }
  void SetElementLineColour(Rgb c) override { if (target) target->SetElementLineColour(c); }
  void SetElementPointColour(Rgb c) override { if (target) target->SetElementPointColour(c); }
  void SetElementPointSymbol(int code) override { if (target) target->SetElementPointSymbol(code); }
  void SetElementFilledPoints(bool on) override { if (target) target->SetElementFilledPoints(on); }
  void SetElementShown(bool on) override { if (target) target->SetElementShown(on); }
  void SetElementIdentification(bool on) override { if (target) target->SetElementIdentification(on); }
  void PlotPoint(double x, double y, int element) override { if (target) target->PlotPoint(x, y, element); }
  std::string SavePicture(const std::string& path) override {
    return target ? target->SavePicture(path) : std::string("No graph");
  }
};

class RemoteCapture final : public RemoteSotPort, public ReplaySource {
public:
  // Serves the session's link from the replay while it is on.
  explicit RemoteCapture(Session& s);
  ~RemoteCapture() override;
  RemoteCapture(const RemoteCapture&) = delete;
  RemoteCapture& operator=(const RemoteCapture&) = delete;

  // RemoteSotPort
  std::string BuffData(Session& s, const std::string& mode, int count) override;
  void CaptureSweep(Session& s) override;

  // ReplaySource
  bool Active() const override { return SotBufferedMode != 0; }
  std::string Read(int32_t n) override { return ReadBuffSerial(n); }
  int32_t Remaining() const override { return Buff_Qlength(); }

  // The next n recorded bytes (fewer when fewer remain; empty when none).
  std::string ReadBuffSerial(int32_t n);
  // Recorded bytes not yet served, never below 0.
  int32_t Buff_Qlength() const;
  int64_t FillPos() const { return fill_; }
  int64_t ReadPos() const { return read_; }

  void BeginReplay() { SotBufferedMode = -1; }
  void EndReplay() { SotBufferedMode = 0; }
  // -1 while the link's reads are served from the buffer, else 0.
  int SotBufferedMode = 0;

  // The hidden dialog and its graph (a view that shows the dialog points the graph at
  // its own).
  SaveOnTriggerController& Dialog() { return *dialog_; }
  ForwardingCaptureGraph& Graph() { return graph_; }

private:
  Session& s_;
  ForwardingCaptureGraph graph_;
  std::unique_ptr<SaveOnTriggerController> dialog_;
  std::vector<char> buffer_;
  int64_t fill_ = 0, read_ = 0;
};

}  // namespace vorn::remote
