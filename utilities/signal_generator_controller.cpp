/*
 * Turns button presses into link commands for a CW output or a stepped sweep. Apply tidies the
 * boxes, uploads one record at its own address, sets the source band and then sends the instrument
 * to that record. Load does the same for a list of records at a second address, and Sweep starts
 * or stops that list. The uploads share LowFreqPoint with the main plan, so it is saved before and
 * restored after them. The reading timer is stopped by Form_Load, Apply and Sweep and restarted by
 * Close.
 */
#include "utilities/signal_generator_controller.h"

#include <cmath>

#include "base/byte_string.h"
#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/text_number.h"
#include "instrument/plan_upload.h"
#include "instrument/usb_link.h"

namespace vorn {

namespace {
constexpr const char* kTitle = "Signal Gen";
// Address as three bytes, high byte first: 300287 becomes 4, 148, 255.
std::string Address3(int a) { return ByteString({(a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF}); }
}  // namespace

// True means the press was refused and the caller must return. The library build passes through
// even in demo mode, without a message.
bool SignalGeneratorController::Demo() {
  if (!p_.state->run.InDemoMode || Library()) return false;
  p_.svc.prompter->Message("This function is not available in demo mode.");
  return true;
}

void SignalGeneratorController::TimerOn(bool on) {
  if (Library()) return;
  if (Timer* t = p_.svc.timers.Timer1) t->SetEnabled(on);
}

// Callers pass true only above 93.75 MHz; exactly 93.75 MHz still sends 0. The acknowledge is
// taken here so that it is not left in front of a later reply.
void SignalGeneratorController::SourceBand(bool high) {
  p_.link->SendUSB('j' + ByteString({high ? 1 : 0}));
  p_.link->WaitAck();
}

void SignalGeneratorController::GoToCwRecord() {
  p_.link->SendUSB("YI" + Address3(kCwPointAddress));
  p_.link->SendUSB(Option2 ? "Ym" : "YL");
}

void SignalGeneratorController::Form_Load() {
  p_.state->run.SigGenActive = true;
  TimerOn(false);
  CwOutputOn = 1;
  SweepPlanLoaded = false;
  SweepRunning = false;
  Command5Caption = "Sweep  off";
  Loaded = true;
}

void SignalGeneratorController::Apply_Click() {
  if (Demo()) return;
  TimerOn(false);
  VnaState& s = *p_.state;
  Prompter& ask = *p_.svc.prompter;
  // Rounds to 100 Hz, the last digit the box can show: 12.34567 MHz becomes 12345700 Hz and reads
  // 12.3457.
  double f = std::floor(Val(Text1) * 1e6 / 100.0 + 0.5) * 100.0;
  // Written as a negation so that a NaN also ends at the lower limit.
  if (!(f >= 300000.0)) {
    ask.Message("Value < 0.3MHz not allowed", kTitle, MsgButtons::OK, MsgIcon::Exclamation);
    f = 300000.0;
  }
  if (f > s.run.MaxFreq) {
    ask.Message("Value > maximum allowed", kTitle, MsgButtons::OK, MsgIcon::Exclamation);
    f = s.run.MaxFreq;
  }
  Text1 = FormatMask(f / 1e6, "###0.0000");
  double level = std::clamp(RoundHalfEven(Val(Text2), 1), -20.0, 10.0);
  if (level > 6.0 && f > 6e9) {
    ask.Message("Maximum level is +6 dBm above 6 GHz");
    level = 6.0;
  }
  s.plan.Port1Level = level;
  Text2 = GeneralText(level);
  const int kept = s.planUpload.LowFreqPoint[0];
  // The fifth argument changes form at 3 GHz: 1 GHz gives 5e9, 4 GHz gives -3.99e9.
  p_.plan->UploadSweepPlan(kCwPointAddress, 1, f, 1000.0, f < 3e9 ? 6e9 - f : -(f - 10e6), static_cast<float>(level));
  s.planUpload.LowFreqPoint[0] = kept;
  SourceBand(f > 93.75e6);
  // The record is selected only once the instrument has answered; otherwise Apply returns with the
  // caption as it was.
  p_.link->CheckInstrument();
  if (s.run.NoResponse) {
    ask.Message(kNoResponseText, kTitle, MsgButtons::OK, MsgIcon::Critical);
    return;
  }
  GoToCwRecord();
  Command3Caption = "ON";
  CwOutputOn = 1;
}

void SignalGeneratorController::Toggle_Click() {
  if (Demo()) return;
  VnaState& s = *p_.state;
  const int kept = s.planUpload.LowFreqPoint[0];
  if (CwOutputOn == 1) {
    CwOutputOn = 0;
    Command3Caption = "Off";
    // Off is not a separate command: the CW record is overwritten with 8 GHz at -100 dBm and
    // selected again. Switching on therefore has to rebuild the record from the boxes, which
    // Apply_Click does.
    p_.plan->UploadSweepPlan(kCwPointAddress, 1, 8e9, 1000.0, 8.1e9, -100.0f);
    p_.link->CheckInstrument();
    if (s.run.NoResponse)
      p_.svc.prompter->Message(kNoResponseText, kTitle, MsgButtons::OK, MsgIcon::Critical);
    else
      GoToCwRecord();
  } else {
    CwOutputOn = 1;
    Command3Caption = "On";
    Apply_Click();
  }
  s.planUpload.LowFreqPoint[0] = kept;
}

void SignalGeneratorController::StopSweep() {
  p_.link->SendUSB("Q");
  p_.link->ReadUSB(1);
  SweepRunning = false;
  Command5Caption = "Sweep  off";
  Command3Caption = "On";
  // The CW port choice takes over the port the sweep was using.
  Option2 = Option4;
  Option1 = !Option4;
  SetSweepPortEnabled("ON");
}

void SignalGeneratorController::Load_Click() {
  VnaState& s = *p_.state;
  double start = Val(Text3) * 1e6;
  double stop = Val(Text4) * 1e6;
  // The clamp to 30000 either way keeps the value inside int16_t before the conversion.
  const Converted<int16_t> n = CInt(std::clamp(Val(Text5), -30000.0, 30000.0));
  // A list needs 3 to 1001 points; the start stays inside the analyser's range too.
  int points = std::clamp(static_cast<int>(n.value), 3, 1001);
  start = std::clamp(start, 300000.0, 8.5e9);
  if (!(stop <= 8.5e9)) stop = 8.5e9;
  if (!(stop >= start)) stop = start;
  Text5 = IntegerText(points);
  Text3 = GeneralText(start / 1e6);
  Text4 = GeneralText(stop / 1e6);
  // At least 3 points keeps the divisor at 2 or more. 1000 to 2000 MHz in 101 points gives 10 MHz;
  // a stop below the start was raised to it and gives 0.
  double step = (stop - start) / (points - 1);
  if (step < 0.0) step = 0.0;
  double level = RoundHalfEven(Val(Text7), 1);
  if (!(level >= -20.0)) level = -20.0;
  if (level > 10.0) level = 10.0;
  const bool above6MHz = start > 6e6 || stop > 6e6;
  if (above6MHz && level > (Library() ? 10.0 : 6.0)) level = 6.0;
  Text7 = FormatMask(level, "#0.0");
  const double dwell = std::floor(Val(Text6));
  SweepDwell = static_cast<int>(std::clamp(dwell, 250.0, 60000.0));
  Text6 = FormatMask(SweepDwell, "####0");
  // Tested this late so that the boxes are corrected in demo mode too, while nothing reaches the
  // link.
  if (Demo()) return;
  if (p_.busyPointer) p_.busyPointer(true);
  if (SweepRunning) StopSweep();  // the list is never rewritten under a running sweep
  // The whole vector is copied, not just element 0 as for CW, because this upload covers many
  // points.
  const std::vector<int> mainFlags = s.planUpload.LowFreqPoint;
  SweepPoints = points;
  p_.plan->UploadSweepPlan(kSweepListAddress, SweepPoints, start, step, 1337500.0, static_cast<float>(level));
  SweepPlanLoaded = true;
  SourceBand(start > 93.75e6);
  s.planUpload.LowFreqPoint = mainFlags;
  if (p_.busyPointer) p_.busyPointer(false);
}

void SignalGeneratorController::Sweep_Click() {
  TimerOn(false);
  if (Demo()) return;
  if (SweepPlanLoaded && !SweepRunning) {
    p_.link->SendUSB("Yc" + ByteString({Option3 ? 0 : 1}));
    p_.link->WaitAck();
    // Points and dwell follow the address as 16-bit values, high byte first: 101 points at 500 us
    // are 0, 101, 1, 244. The limits in Load_Click, 1001 and 60000, keep both within two bytes.
    p_.link->SendUSB("YB" + Address3(kSweepListAddress) +
                     ByteString({(SweepPoints >> 8) & 0xFF, SweepPoints & 0xFF, (SweepDwell >> 8) & 0xFF,
                                 SweepDwell & 0xFF}));
    SweepRunning = true;
    Command5Caption = "Sweep on";
    Command3Caption = "Off";
    SetSweepPortEnabled("OFF");
  } else if (SweepRunning) {
    StopSweep();
  } else {
    p_.svc.prompter->Message("Please set a sweep plan first.");
    Command5Caption = "Sweep  off";
    SetSweepPortEnabled("ON");
  }
}

// SweepPlanLoaded is left alone, so a list survives hiding; Form_Load clears it.
void SignalGeneratorController::Close_Click() {
  SourceBand(false);
  p_.link->CheckInstrument();
  p_.state->run.SigGenActive = false;
  Command5Caption = "Sweep  off";
  SweepRunning = false;
  SetSweepPortEnabled("ON");
  TimerOn(true);
  Visible = false;
}

void SignalGeneratorController::QueryUnload() {
  Close_Click();
  Loaded = false;
}

}  // namespace vorn
