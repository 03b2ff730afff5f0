/*
 * Checks the arguments of the four modulation starts, hands accepted values to the Run functions
 * with the frequency converted from MHz to Hz, and shows the result on the panel if there is one.
 * The on/off text is examined first, so a stop ignores the other arguments. The internal modes
 * accept onOff and rate in either case, while the external modes start only on an exact "ON".
 */
#include "siggen/synth_remote_modes.h"

#include <cctype>
#include <cmath>

#include "base/format_mask.h"
#include "base/text_number.h"
#include "siggen/synth_modulation.h"
#include "siggen/synth_panel_controller.h"
#include "siggen/synth_settings.h"

namespace vorn {

namespace {

SynthPanelController* Panel(SynthSession& s) {
  if (s.controller) s.controller->EnsureLoaded();
  return s.controller;
}

// The remote off: "YA" 00 and the panel back at CW; the CW point is not rewritten.
std::string ModulationOff(SynthSession& s, bool includingLevelSweep) {
  StopModulation(s);
  if (SynthPanelController* p = Panel(s)) {
    // The FM stops pass false here and the AM stops pass true.
    p->StopButtonsPlain(includingLevelSweep);
    p->Status[1] = "Status: CW";
  }
  return "OK";
}

void ShowStarted(SynthSession& s, const char* status) {
  if (SynthPanelController* p = Panel(s)) {
    p->Status[1] = status;
    p->StopButtonsPlain();
  }
}

// Both ends count as inside. A NaN fails the comparisons, so callers refuse it without a separate
// test.
bool InRange(double v, double lo, double hi) { return v >= lo && v <= hi; }

}  // namespace

std::string UpperText(std::string text) {
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string StartFM(SynthSession& s, double freqMHz, double devKHz, float level,
                    const std::string& rate, const std::string& onOff) {
  if (UpperText(onOff) != "ON") return ModulationOff(s, false);
  const double f = freqMHz * 1e6;
  if (!InRange(f, kSynthMinHz, kSynthMaxHz)) return "Error. Freq outside valid range.";
  // Rounded before its range check, so 17.04 is accepted as 17.0; StartAM checks the level as
  // given and refuses 17.04.
  const auto l = static_cast<float>(RoundHalfEven(static_cast<double>(level), 1));
  // The sign of the deviation is ignored: -75 runs as 75,000 Hz.
  if (!(std::fabs(devKHz) <= 200.0)) return "Error. Deviation exceeds 200kHz.";
  if (!InRange(l, -25.0, 17.0)) return "Error. Level outside valid range.";
  const ModulationRate& r = RateFromText(UpperText(rate));
  // Called for its side effect: the panel is loaded before the modulation starts, not first when
  // ShowStarted asks for it.
  Panel(s);
  RunInternalFM(s, f, std::fabs(devKHz) * 1000.0, l, r);
  ShowStarted(s, r.fmStatus);
  return "OK";
}

std::string StartExtFM(SynthSession& s, double freqMHz, double devKHz, float,
                       const std::string& onOff) {
  if (onOff != "ON") return ModulationOff(s, false);
  const double f = freqMHz * 1e6;
  if (!(f >= kSynthMinHz)) return "Value < 0.3MHz not allowed";
  if (!(f <= kSynthMaxHz)) return "Value > 8.192GHz not allowed";
  // Only a NaN or an infinity is refused; a finite deviation of any size goes to SnapExtDeviation,
  // and the snapped value is both shown and run.
  if (!std::isfinite(devKHz)) return "Error. Deviation exceeds 200kHz.";
  const double d = SnapExtDeviation(devKHz);
  if (SynthPanelController* p = Panel(s)) {
    p->Text1 = FormatMask(f / 1e6, "###0.00000");
    p->Text7 = FormatMask(d, "##0.0");
  }
  RunExternalFM(s, f, d);
  if (SynthPanelController* p = Panel(s)) p->Status[1] = "Status: Ext FM";
  return "OK";
}

std::string StartAM(SynthSession& s, double freqMHz, float depth, float level,
                    const std::string& rate, const std::string& onOff) {
  if (UpperText(onOff) != "ON") return ModulationOff(s, true);
  if (!InRange(freqMHz, 0.3, 8192.0)) return "Error. Frequency outside allowed range.";
  // The depth is checked before it is rounded, so 4.96 is refused although it would round to 5.0.
  if (!InRange(depth, 5.0, 90.0)) return "Error. Modulation depth is 5-90%.";
  const auto d = static_cast<float>(RoundHalfEven(static_cast<double>(depth), 1));
  if (!InRange(level, -25.0, 17.0)) return "Error. Output level outside allowed range.";
  const ModulationRate& r = RateFromText(UpperText(rate));
  Panel(s);
  RunInternalAM(s, freqMHz * 1e6, d, level, r);
  ShowStarted(s, r.amStatus);
  return "OK";
}

std::string StartExtAM(SynthSession& s, double freqMHz, float depth, float level,
                       const std::string& onOff) {
  if (onOff != "ON") return ModulationOff(s, true);
  // Values beyond the ranges are held at their ends; a NaN or an infinity is none.
  if (!std::isfinite(freqMHz)) return "Error. Frequency outside allowed range.";
  if (!std::isfinite(level)) return "Error. Output level outside allowed range.";
  double fMHz = freqMHz;
  // A frequency of 9000 MHz is held at 8192, and the held value is what the panel shows and the
  // modulation uses.
  if (!(fMHz >= 0.3)) fMHz = 0.3;
  if (fMHz > 8192.0) fMHz = 8192.0;
  SynthPanelController* p = Panel(s);
  if (p) p->Text1 = FormatMask(fMHz, "###0.00000");
  // Unlike frequency and level, a depth outside its range ends the start with a text. The panel
  // already shows the new frequency by then, but RunExternalAM has not been called.
  if (!(depth >= 5.0f)) return "Minimum modulation depth is 5%. Value reset.";
  if (depth > 90.0f) return "Maximum modulation depth is 90%. Value reset.";
  const auto d = static_cast<float>(RoundHalfEven(static_cast<double>(depth), 1));
  float l = level;
  // The level is held silently: -30 becomes -25 and the start goes on.
  if (!(l >= -25.0f)) l = -25.0f;
  if (l > 17.0f) l = 17.0f;
  if (p) {
    p->Text24 = FormatMask(d, "#0.0");
    for (int k = 1; k <= 3; ++k) p->SetCheck(k, false);
  }
  RunExternalAM(s, fMHz * 1e6, d, l);
  ShowStarted(s, "Status: AM Ext");
  if (p) p->DeselectOption(PanelOption::FmOff);
  return "OK";
}

}  // namespace vorn
