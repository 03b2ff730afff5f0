// The calibration dialog's analyser on the USB link.

#include "calibration/calibration_ports.h"
#include "instrument/plan_upload.h"
#include "instrument/settings_commands.h"
#include "instrument/usb_link.h"
#include "sweep/point_readers.h"

namespace vorn {

void LinkCalInstrument::SendUSB(const std::string& command) { link_.SendUSB(command); }

// The link's check leaves its outcome in the state, so NoResponse is read only after the call.
bool LinkCalInstrument::CheckInstrument() {
  link_.CheckInstrument();
  return !link_.State().run.NoResponse;
}

void LinkCalInstrument::WaitMs(int32_t ms) { link_.WaitMs(ms); }

// The order matters: the command goes out first, then the answer is drained, and the purge comes
// last to drop what is left. Without a clock the drain is skipped, and the 5 ms wait and the purge
// have to do.
void LinkCalInstrument::StopCalSweep() {
  link_.SendUSB("O");
  link_.WaitMs(5);
  if (Clock* clock = link_.Svc().clock) DrainAbortAnswer(link_, *clock, 2000);
  link_.PurgeUSB();
}

void LinkCalInstrument::LoadFreqSweep() { plan_.LoadFreqSweep(); }
void LinkCalInstrument::SetIdlePoint() { settings_.SetIdlePoint(); }
void LinkCalInstrument::SetIFBandwidth() { settings_.SetIFBandwidth(); }
// Takes the caller's index, where the overload above passes none on.
void LinkCalInstrument::SetIFBandwidth(int index) { settings_.SetIFBandwidth(index); }
void LinkCalInstrument::SetCWTime(bool on, float ms) { settings_.SetCWTime(on, ms); }
void LinkCalInstrument::ForceCalCWTime() { settings_.ForceCalCWTime(); }
void LinkCalInstrument::RestoreCWTime() { settings_.RestoreCWTime(); }
void LinkCalInstrument::RestartAveraging() { settings_.RestartAveraging(); }

bool LinkCalInstrument::ReadPointFwd(double& s11Re, double& s11Im, double& s21Re, double& s21Im, int bw,
                                     int lowFreq) {
  return readers_.ReadPointFwd(s11Re, s11Im, s21Re, s21Im, bw, lowFreq);
}

// The order here is S22 before S12, the reflection first as in ReadPointFwd.
bool LinkCalInstrument::ReadPointRev(double& s22Re, double& s22Im, double& s12Re, double& s12Im, int bw,
                                     int lowFreq) {
  return readers_.ReadPointRev(s22Re, s22Im, s12Re, s12Im, bw, lowFreq);
}

// The order here is S11, S21, S12, S22, so the last two pairs are swapped against ReadPointRev.
// All eight are plain doubles, and the compiler will not notice a mix-up.
bool LinkCalInstrument::ReadPointBoth(double& s11Re, double& s11Im, double& s21Re, double& s21Im,
                                      double& s12Re, double& s12Im, double& s22Re, double& s22Im, int bw,
                                      int lowFreq, int point) {
  return readers_.ReadPointBoth(s11Re, s11Im, s21Re, s21Im, s12Re, s12Im, s22Re, s22Im, bw, lowFreq, point);
}

}  // namespace vorn
