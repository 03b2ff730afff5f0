#pragma once
// The amplifier tests of the remote-control class: the gain-compression (P1dB) and
// AM-to-PM calibrations and measurements run without their dialogs on the library's
// hidden dialogs, and the two dialogs shown to the user.
//
// A mid-run silence of the analyser answers the failure, never a placeholder value.

#include <functional>
#include <memory>
#include <string>

#include "instrument/point_stream.h"
#include "remote/include/vorn_variant.h"
#include "remote/remote_session.h"
#include "utilities/am_pm_controller.h"
#include "utilities/gain_compression_controller.h"

namespace vorn::remote {

inline constexpr const char* kP1dBCalRefusal =
    "This utility requires valid S21 or full calibration (not Unknown-Thru). Aborting.";

class RemoteAmpTests {
public:
  explicit RemoteAmpTests(Session& s);

  GainCompressionController& P1dB() { return *p1dB_; }
  AmPmController& AmPm() { return *amPm_; }
  // The ports the dialogs work through (a view plugs in its graph and printer).
  AmpTestPorts& Ports() { return ports_; }

  std::string RemP1dBCal(float loss1, float loss2, double fTestMHz);
  std::string RemP1dBMeas();
  std::string RemAMPMCal(float loss1, float loss2, double fTestMHz);
  std::string RemAMPMMeas(float pTest);

private:
  void Yield();
  Session& s_;
  UsbLinkStream stream_;
  AmpTestPorts ports_;
  std::unique_ptr<AmpLevelSweep> sweep_;
  std::unique_ptr<GainCompressionController> p1dB_;
  std::unique_ptr<AmPmController> amPm_;
  bool single_ = true;  // the last P1dB calibration was at one frequency
};

// The methods: the arguments converted (a failing conversion fails the call), the
// routine's text answered.
std::string DoP1dBCal(Session& s, const VornVariant& loss1, const VornVariant& loss2, const VornVariant& fTest);
std::string DoP1dBMeas(Session& s);
std::string DoAMPMCal(Session& s, const VornVariant& loss1, const VornVariant& loss2, const VornVariant& fTest);
std::string DoAMPMMeas(Session& s, const VornVariant& pTest);

// The dialogs shown modally by SelectP1dB, SelectAMPM (with an analyser connected),
// SelectMixerFrm (with an analyser connected) and SelectSaveMeas (always); without a
// user interface they show nothing.
struct PowerTestDialogHooks {
  std::function<void(Session&)> p1dB, amPm, mixer, saveMeas;
};
void SetPowerTestDialogHooks(PowerTestDialogHooks hooks);
void SelectP1dB(Session& s);
void SelectAMPM(Session& s);
void SelectMixerFrm(Session& s);
void SelectSaveMeas(Session& s);

}  // namespace vorn::remote
