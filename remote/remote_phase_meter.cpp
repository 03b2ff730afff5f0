/*
 * Runs a phase-meter controller on behalf of remote calls, with the session supplying its link,
 * plan and settings. InitialisePhaseMeter checks its arguments, loads the saved setup and then
 * applies the arguments over it; MeasurePhase picks the reference and mode and takes one reading.
 * Both first clear pending requests and stop the timer through PhaseMeter_ResFlags.
 * SelectPhaseMeter is separate: it checks the firmware and shows the dialog through a hook set
 * from outside.
 */
#include "remote/remote_phase_meter.h"

#include "app/launchers.h"
#include "base/number_text.h"
#include "base/text_number.h"
#include "remote/remote_call.h"
#include "remote/remote_methods.h"

namespace vorn::remote {
namespace {

std::function<void(Session&)>& DialogHook() {
  static auto& show = *new std::function<void(Session&)>;  // never ended: calls may run at exit
  return show;
}

}  // namespace

RemotePhaseMeter::RemotePhaseMeter(Session& s) {
  PhaseMeterPorts ports;
  ports.state = &s.state();
  ports.link = &s.link();
  ports.plan = &s.plan();
  ports.settings = &s.settings();
  ports.svc = s.services();
  ports.settingsFolder = s.state().folders.DataFolder;
  dialog_ = std::make_unique<PhaseMeterController>(ports);
  dialog_->Form_Load();
}

void RemotePhaseMeter::PhaseMeter_ResFlags() {
  dialog_->NormaliseRequest = dialog_->CalibrateRequest = false;
  dialog_->StopReadingTimer();
}

std::string RemotePhaseMeter::Remote_PhaseMeas() {
  PhaseMeterController& d = *dialog_;
  switch (d.TakeReading(true)) {
    case PhaseMeterController::ReadingResult::Ok:
      return d.PhaseText + ", " + d.Port1Text + ", " + d.Port2Text + ", " + d.RatioText;
    case PhaseMeterController::ReadingResult::NoSignal: return "No signal";
    case PhaseMeterController::ReadingResult::ShortReply: return kNoResponse;
    case PhaseMeterController::ReadingResult::NoSensitivity: return kPhaseMeterNoSensitivity;
    case PhaseMeterController::ReadingResult::Busy: break;
  }
  // Reached for Busy, when no new reading was taken.
  return "Error. Reading in progress.";
}

int PhaseMeterBandwidthEntry(int32_t hz) {
  constexpr int32_t kHz[] = {140000, 70000, 35000, 15000, 10000, 5000, 1000, 500, 100, 50, 10};
  // Only exact values match: 15000 gives entry 3, 12000 gives -1.
  for (int k = 0; k < 11; ++k)
    if (kHz[k] == hz) return k;
  return -1;
}

std::string InitialisePhaseMeter(Session& s, const VornVariant& freqMHz, const VornVariant& bandwidthHz) {
  const double f = Must(ToDouble(freqMHz));
  // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
  if (!(f >= 0.3 && f <= 8500.0)) return "Invalid frequency.";
  const int32_t b = Must(ToInt32(bandwidthHz));
  if (b < 10 || b > 140000) return "Invalid bandwidth.";
  RemotePhaseMeter& pm = s.phaseMeter();
  PhaseMeterController& d = pm.Dialog();
  // The folder of the settings file is known once an analyser was found.
  d.SetSettingsFolder(s.state().folders.DataFolder);
  d.PhaseMeterInitialise();
  pm.PhaseMeter_ResFlags();
  // A frequency the analyser never got: the sequence ends there.
  if (!d.FreqSent) return kNoResponse;
  // The arguments take precedence over the saved settings.
  d.Text1 = GeneralText(f);
  const int entry = PhaseMeterBandwidthEntry(b);
  // A bandwidth within the range but not in the list, such as 12000, leaves the entry chosen by
  // the initialisation.
  if (entry >= 0) d.BandwidthListIndex = entry;
  d.Set_Click();
  // Read again because Set_Click has just applied the new values.
  return d.FreqSent ? "OK" : kNoResponse;
}

std::string MeasurePhase(Session& s, const std::string& modeIn, const std::string& referenceIn) {
  const std::string mode = Upper(modeIn);
  const std::string reference = Upper(referenceIn);
  RemotePhaseMeter& pm = s.phaseMeter();
  PhaseMeterController& d = pm.Dialog();
  // Cleared before the mode is examined, so a request left by an earlier call does not carry over
  // into this reading.
  pm.PhaseMeter_ResFlags();
  // Any reference other than P1 selects the second choice, so exactly one of the two flags is
  // true.
  d.RefPort1 = reference == "P1";
  d.RefMinusPort1 = !d.RefPort1;
  if (mode == "NORMALISE") d.Normalise_Click();
  else if (mode == "CORRECTPORT1LEVEL") d.Calibrate_Click();
  return pm.Remote_PhaseMeas();
}

std::string SelectPhaseMeter(Session& s) {
  UsbLink& link = s.link();
  // No analyser: its version never came, as for the other methods.
  if (link.SendUSB("V") != kUsbOk) return kNoResponse;
  const std::string reply = link.ReadUSB(3);
  if (reply.empty()) return kNoResponse;
  const Converted<double> version = CDbl(reply);
  if (!version.ok()) throw CallFailure{VORN_CALL_TYPE_MISMATCH};
  if (version.value < kPhaseMeterFirmware) return kPhaseMeterFirmwareRequired;
  // Tested after the firmware, so an analyser that is too old is reported even where no dialog
  // could be shown.
  if (!UserInterfaceAvailable() || !DialogHook()) return kNoUserInterface;
  DialogHook()(s);
  return "OK";
}

void SetPhaseMeterDialogHook(std::function<void(Session&)> show) { DialogHook() = std::move(show); }

}  // namespace vorn::remote
