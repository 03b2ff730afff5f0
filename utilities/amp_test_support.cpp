/*
 * Turns port-2 readings into corrected and dBm values and steps the port-1 level through a sweep
 * at one plan point for the amplifier tests. AmpLevelSweep::Run calls Step for each level, which
 * sets the level, checks that the analyser answers, reads one ratio and corrects it, and Run hands
 * the reading to the caller's callback. The analyser state behind the ports is shared: Step
 * changes the plan's port-1 level and Run restores it after a full sweep. The free functions
 * decode the sensitivity table, snap frequencies and choose graph bounds.
 */
#include "utilities/amp_test_support.h"

#include <cmath>

#include "base/byte_string.h"
#include "base/format_mask.h"
#include "base/text_number.h"
#include "instrument/instrument_tables.h"
#include "instrument/numeric.h"
#include "instrument/settings_commands.h"
#include "instrument/single_readings.h"
#include "instrument/usb_link.h"
#include "state/cal_in_force.h"

namespace vorn {

namespace {
// Joins two bytes, high byte first, as a signed number: 0xFF 0x38 is 65336 unsigned and becomes
// -200. The caller guarantees that at + 1 lies inside s.
int16_t Word16(const std::string& s, std::size_t at) {
  const auto hi = static_cast<uint8_t>(s[at]);
  const auto lo = static_cast<uint8_t>(s[at + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(hi * 256 + lo));
}
}  // namespace

bool DecodeRxSensTable(const std::string& data, std::vector<RxSensEntry>& table) {
  // Two words per row make 7000 bytes the least accepted length; bytes beyond that are ignored.
  if (data.size() < 4u * kRxSensRows) return false;
  std::vector<RxSensEntry> staged(kRxSensRows);
  for (int r = 0; r < kRxSensRows; ++r) {
    const std::size_t at = 4u * static_cast<std::size_t>(r);
    staged[static_cast<std::size_t>(r)].LevelOffset = static_cast<float>(Word16(data, at)) / 1000.0f;
    staged[static_cast<std::size_t>(r)].Sensitivity = static_cast<float>(Word16(data, at + 2)) / 10.0f;
  }
  table = std::move(staged);
  return true;
}

double RxLevelToDbm(double m, const RxSensEntry& row) {
  // The floor of 1e-11 keeps the logarithm defined for a zero or negative m and limits that term
  // to -220 dB. With m = 10000 and a sensitivity of 100 the ratio is 10, giving 20 dB plus the
  // offset. The row needs a sensitivity above zero, which SensRowAt ensures.
  return 20.0 * std::log10(std::max(m / 10.0 / row.Sensitivity, 1e-11)) + row.LevelOffset;
}

const RxSensEntry* SensRowAt(const std::vector<RxSensEntry>& table, double f) {
  const int s = FreqToSensIndex(f);  // clamped to the table
  if (s < 0 || s >= static_cast<int>(table.size())) return nullptr;
  const RxSensEntry& row = table[static_cast<std::size_t>(s)];
  if (!(row.Sensitivity > 0.0f)) return nullptr;
  return &row;
}

SnapResult SnapTestPoint(const SweepPlan& plan, double maxFreqHz, double fMHz, int& testPoint) {
  if (fMHz > maxFreqHz / 1e6) return SnapResult::AboveMaxFreq;
  double x = 0.0;
  // With a start of 1 MHz and a step of 0.5 MHz, 2.3 MHz gives 2.6 + 0.5, floored to point 3.
  if (plan.StepFreq != 0.0 && plan.NumPoints > 1) x = std::floor((fMHz * 1e6 - plan.StartFreq) / plan.StepFreq + 0.5);
  // The negated comparison also refuses a NaN, before the cast to int. testPoint is written on
  // success alone.
  if (!(x >= 0.0) || x > plan.NumPoints - 1) return SnapResult::OutsidePlan;
  testPoint = static_cast<int>(x);
  return SnapResult::Ok;
}

std::string PlanFreqText(const SweepPlan& plan, int point) {
  return FormatMask((plan.StartFreq + point * plan.StepFreq) / 1e6, "###0.0000");
}

double BoxValue2(const std::string& text) { return RoundHalfEven(Val(text), 2); }

// The result lies at least 1 below v before the zero rule: 3.2 gives 2, while 1.5 gives 0 and so
// -0.5.
double LowBound(double v) {
  const double b = std::floor(v - 1.0);
  return b == 0.0 ? -0.5 : b;
}

double HighBound(double v) {
  const double b = std::floor(v + 1.0);
  return b == 0.0 ? 0.5 : b;
}

void RangeOver(const std::vector<double>& values, double& lo, double& hi) {
  double mn = 100.0, mx = -100.0;
  for (double v : values) {
    if (v < mn) mn = v;
    if (v > mx) mx = v;
  }
  lo = LowBound(mn);
  hi = HighBound(mx);
}

int NearestOneDbDrop(const double* gain, int n) {
  const int last = n - 1;
  // Narrowed to float to agree with the controller's Gain0, which is a float. n must be at least
  // 1.
  const double g0 = static_cast<float>(gain[last]);
  int best = last;
  // For gains 18.7, 19.1, 19.8 and 20.0 the drops are 1.3, 0.9, 0.2 and 0, so index 1 wins.
  for (int i = last - 1; i >= 0; --i)
    if (std::fabs(1.0 - (g0 - gain[i])) < std::fabs(1.0 - (g0 - gain[best]))) best = i;
  return best;
}

bool RefusedInDemo(const AmpTestPorts& ports) {
  if (!ports.state->run.InDemoMode || ports.state->IsLibrary()) return false;
  if (ports.svc.prompter) ports.svc.prompter->Message("This function is not available in demo mode.");
  return true;
}

bool AmpTestMenuAllowed(const VnaState& state, Prompter& ask, const std::string& title) {
  if (!state.run.MeasIdle || state.run.Measuring) {
    ask.Message("Stop Sweep First", title, MsgButtons::OK, MsgIcon::Exclamation);
    return false;
  }
  if (!MeasuredBy(CalInForceOf(state.cal)).S21) {
    ask.Message("No S21 Calibration", title, MsgButtons::OK, MsgIcon::Exclamation);
    return false;
  }
  return true;
}

void AmpLevelSweep::TimerOn(bool on) {
  if (p_.state->IsLibrary()) return;
  if (Timer* t = p_.svc.timers.Timer1) t->SetEnabled(on);
}

bool AmpLevelSweep::Alive(const std::string& title) {
  p_.link->CheckInstrument();
  // The flag is read after CheckInstrument so that it reflects this check.
  if (!p_.state->run.NoResponse) return true;
  if (p_.svc.prompter) p_.svc.prompter->Message(kNoResponseText, title, MsgButtons::OK, MsgIcon::Critical);
  return false;
}

void AmpLevelSweep::SendIdlePoint(int point) {
  p_.link->SendUSB("YN");
  // The point goes out as two bytes, high byte first: 300 is sent as 1 and 44.
  p_.link->SendUSB(ByteString({(point / 256) & 0xFF, point % 256}));
}

void AmpLevelSweep::OverloadWarning(double magnitude) {
  if (p_.state->IsLibrary() || !(10000.0 * magnitude > 48000.0)) return;
  if (p_.svc.status) {
    p_.svc.status->SetPanel(3, "Port 2 Overload!");
    p_.svc.status->Refresh();
  }
  Timer* t2 = p_.svc.timers.Timer2;
  // The beep must be decided before Timer2 is enabled below; while that timer runs, further
  // overloads stay silent.
  if (!(t2 && t2->Enabled()) && p_.svc.beeper) p_.svc.beeper->Beep();
  if (t2) t2->SetEnabled(true);
}

bool AmpLevelSweep::Step(int p, float level, const LevelSweepOptions& opt, LevelReading& out) {
  VnaState& s = *p_.state;
  s.plan.Port1Level = level;
  p_.settings->SetPort1LevelPoint(p);
  if (opt.stopTimerAfterLevel) TimerOn(false);
  if (!Alive(opt.noResponseTitle)) return false;
  SendIdlePoint(p + 1);
  if (opt.waitAfterIdle) p_.link->WaitMs(1);
  if (!Alive(opt.noResponseTitle)) return false;
  p_.settings->SetSignalPath("Forward");
  double re = 0.0, im = 0.0, m = 0.0;
  ReadRxRatioOnce(*p_.stream, s, re, im, m);
  const auto i = static_cast<std::size_t>(p);
  // Subtracts the ErrIf term of this point from the raw ratio and divides by its ErrTf term, as
  // complex numbers.
  CplxDiv(re - s.err.ErrIfRe[i], im - s.err.ErrIfIm[i], s.err.ErrTfRe[i], s.err.ErrTfIm[i], out.sRe, out.sIm);
  out.magnitude = m;
  return true;
}

bool AmpLevelSweep::Run(int p, float topLevel, const LevelSweepOptions& opt,
                        const std::function<void(int, const LevelReading&)>& perLevel) {
  VnaState& s = *p_.state;
  if (p < 0 || p >= kMaxPoints) return false;
  const double kept = s.plan.Port1Level;
  if (opt.writeStatus && !s.IsLibrary() && p_.svc.status) p_.svc.status->SetPanel(5, s.run.SweepStatusText);
  int k = 0;
  // Whole-number steps are exact in float, so the end level -20 is included: a top of 3 gives 24
  // readings and a top of 0 gives 21.
  for (float level = topLevel; !(level < -20.0f); level -= 1.0f, ++k) {
    LevelReading r;
    if (!Step(p, level, opt, r)) return false;
    perLevel(k, r);
  }
  s.plan.Port1Level = kept;
  p_.settings->SetPort1LevelPoint(p);
  if (opt.stopTimerAfterLevel) TimerOn(false);
  // This last check can fail after perLevel has received all levels, so callers must judge the
  // sweep by the return value and not by the readings they hold.
  if (!Alive(opt.noResponseTitle)) return false;
  SendIdlePoint(p + 1);
  return true;
}

}  // namespace vorn
