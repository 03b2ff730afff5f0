#pragma once
// The phase-meter methods of the remote-control class on the library's hidden phase-meter
// dialog: frequency and bandwidth set (InitialisePhaseMeter), one reading on request,
// optionally normalising the phase or correcting the port-1 level first (MeasurePhase),
// and the dialog shown to the user (SelectPhaseMeter). The dialog's reading timer stays
// stopped: readings are taken only on request.

#include <functional>
#include <memory>
#include <string>

#include "remote/include/vorn_variant.h"
#include "remote/remote_session.h"
#include "utilities/phase_meter_controller.h"

namespace vorn::remote {

inline constexpr const char* kPhaseMeterFirmwareRequired = "Embedded SW V4.8 or above required.";
inline constexpr const char* kPhaseMeterNoSensitivity = "Error. No receiver sensitivity data.";

class RemotePhaseMeter {
public:
  explicit RemotePhaseMeter(Session& s);
  PhaseMeterController& Dialog() { return *dialog_; }

  // Clears the pending normalise and calibrate requests and stops the reading timer.
  void PhaseMeter_ResFlags();
  // One reading: phase, port-1 level, port-2 level and their ratio joined by ", ";
  // "No signal"; "No Response" for a reply that came short; kPhaseMeterNoSensitivity
  // when the sensitivity table has no usable row for the frequency.
  std::string Remote_PhaseMeas();

private:
  std::unique_ptr<PhaseMeterController> dialog_;
};

// The bandwidth list entry (0..10) of a bandwidth in Hz; -1 for one not in the list.
int PhaseMeterBandwidthEntry(int32_t hz);

std::string InitialisePhaseMeter(Session& s, const VornVariant& freqMHz, const VornVariant& bandwidthHz);
std::string MeasurePhase(Session& s, const std::string& mode, const std::string& reference);
// "OK" once the dialog was closed; the firmware refusal; "Error. No user interface"
// without one. A version reply that is no number fails the call (type mismatch).
std::string SelectPhaseMeter(Session& s);

// Shows the hidden phase-meter dialog modally, initialised with its timer running.
void SetPhaseMeterDialogHook(std::function<void(Session&)> show);

}  // namespace vorn::remote
