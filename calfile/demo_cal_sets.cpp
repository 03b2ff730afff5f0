/*
 * Builds four demonstration states, each with a sweep plan, four display channels, the corrected
 * S-parameters of a simulated device and an ideal calibration, and writes each as a calibration
 * file. The plan comes first, because the device is evaluated at the plan's points and the
 * calibration copies the plan's frequencies and point count. All steps work on the one state
 * passed in and set only part of it, so the rest of the file holds whatever that state held
 * before.
 */
#include "calfile/demo_cal_sets.h"

#include <cmath>
#include <complex>
#include <filesystem>
#include <memory>
#include <system_error>

#include "base/text_file.h"
#include "calfile/cal_file_writer.h"
#include "sim/rf_models.h"

namespace vorn {

namespace {

using C = std::complex<double>;

// A lossless Butterworth low-pass prototype of order n at the normalised complex
// frequency s: S21 from its poles, S11 of the matching magnitude (all-pole filters
// have |S11|^2 = 1 - |S21|^2) with the phase of the reflection zeros at s = 0.
sim::SMatrix Butterworth(int n, C s) {
  // The poles lie on the unit circle in the left half plane; for n = 1 the angle is pi and the
  // pole is -1. On the j axis |h|^2 = 1 / (1 + |s|^2n), so s = j gives one half, the 3 dB edge.
  C h = 1.0;
  for (int k = 1; k <= n; ++k) {
    const double a = sim::kPi * (2.0 * k + n - 1) / (2.0 * n);
    h /= s - C(std::cos(a), std::sin(a));
  }
  const double mag2 = std::norm(h);
  C refl = std::pow(s, n) * h;  // |s^n h|^2 = |s|^2n / (1 + |s|^2n) on the j axis
  // Near s = 0 rounding can bring |S21|^2 to 1 or above, which leaves no power to reflect.
  if (mag2 >= 1.0) refl = 0.0;
  return {refl, h, h, refl};
}

// The tables in MakeDemoCalState fill this by position, so the field order matters: {"dB", -10, 4,
// 1, ...} is reference -10 at position 4 with 1 per division.
struct ChannelSetUp {
  const char* units;
  double ref;
  int refPos;
  double scale;
  const char* parameter;
  const char* graphType;
};

void SetChannels(VnaState& s, const std::array<ChannelSetUp, 4>& ch, const char* layout) {
  for (int c = 0; c < 4; ++c) {
    DisplayChannel& d = s.display.DisplayChannels[static_cast<size_t>(c)];
    d.Units = ch[c].units;
    d.RefValue = ch[c].ref;
    d.RefPosition = ch[c].refPos;
    d.ScalePerDiv = ch[c].scale;
    d.Parameter = ch[c].parameter;
    d.GraphType = ch[c].graphType;
    d.IsActive = c == 0;
  }
  s.display.ActiveChannel = 1;
  s.display.ChannelLayout = layout;
}

// Needs at least two points, since the step divides by points - 1: 300 kHz to 8.5 GHz in 401
// points gives 8.4997e9 / 400 = 21.24925 MHz.
void SetPlan(VnaState& s, double start, double stop, int points) {
  auto& p = s.plan;
  p.StartFreq = start;
  p.StopFreq = stop;
  p.NumPoints = points;
  p.StepFreq = (stop - start) / (points - 1);
  p.FreqUnit = 1e6;
  s.run.SweepSet = true;
}

// A 12-term calibration whose terms are ideal, stored on the plan in force.
void IdealCalibration(VnaState& s) {
  // Only these real parts are written. Imaginary parts and the other error terms keep their
  // earlier values, so the terms are ideal only on a freshly made state.
  auto& e = s.err;
  const int n = s.plan.NumPoints;
  for (int i = 0; i < n; ++i) {
    e.ErrRfRe[i] = e.ErrRrRe[i] = e.ErrTfRe[i] = e.ErrTrRe[i] = 1.0;
    e.OrigErrRfRe[i] = e.OrigErrRrRe[i] = e.OrigErrTfRe[i] = e.OrigErrTrRe[i] = 1.0;
  }
  e.OrigStartFreq = s.plan.StartFreq;
  e.OrigStopFreq = s.plan.StopFreq;
  e.OrigStepFreq = s.plan.StepFreq;
  e.OrigNumPoints = static_cast<int16_t>(n);
  auto& c = s.cal;
  c.CalOn = c.Cal12Term = true;
  c.CalType = "All";
  c.CalLevel = 0;
  s.plan.Port1Level = 0;
  s.run.SweepStatusText = "Sweep Off";
}

void SetCorrected(VnaState& s, const sim::TwoPortFn& device) {
  auto& d = s.data;
  for (int i = 0; i < s.plan.NumPoints; ++i) {
    // Plan points count from 1, the data arrays from 0.
    const sim::SMatrix m = device(s.plan.FreqOfPoint(i + 1));
    d.CorrS11Re[i] = m.s11.real(), d.CorrS11Im[i] = m.s11.imag();
    d.CorrS21Re[i] = m.s21.real(), d.CorrS21Im[i] = m.s21.imag();
    d.CorrS12Re[i] = m.s12.real(), d.CorrS12Im[i] = m.s12.imag();
    d.CorrS22Re[i] = m.s22.real(), d.CorrS22Im[i] = m.s22.imag();
  }
}

}  // namespace

std::string DemoCalFileName(int set) { return "DefCal" + std::to_string(set) + ".cal"; }

// Any number other than 1, 2 or 3 gives the stepped line of set 4.
void MakeDemoCalState(int set, VnaState& s) {
  s.run.InDemoMode = true;
  switch (set) {
    case 1:  // 10 dB attenuator over the whole range: flat loss, good match
      SetPlan(s, 300000.0, 8.5e9, 401);
      SetChannels(s,
                  {{{"dB", -10, 4, 1, "S21", "LogMag"},
                    {"dB", 0, 1, 10, "S11", "LogMag"},
                    {"deg", 0, 5, 45, "S21", "Phase"},
                    {"U", 0, 5, 1, "S11", "Smith"}}},
                  "all");
      SetCorrected(s, [](double) { return sim::Attenuator(10.0); });
      break;
    case 2:  // band-pass filter, 1 GHz centre, 200 MHz wide
      SetPlan(s, 500e6, 1.5e9, 401);
      SetChannels(s,
                  {{{"dB", 0, 1, 10, "S21", "LogMag"},
                    {"dB", 0, 1, 10, "S11", "LogMag"},
                    {"ns", 0, 0, 5, "S21", "Group Delay"},
                    {"U", 0, 5, 1, "S11", "Smith"}}},
                  "all");
      SetCorrected(s, [](double f) {
        const double f0 = 1e9, bw = 200e6;
        // Maps the band to the low-pass prototype: s = 5j (f/f0 - f0/f). It is 0 at 1 GHz and
        // about j at 1.105 GHz, so the 3 dB edges lie 200 MHz apart.
        const C jw(0.0, f / f0);
        return Butterworth(5, (jw + 1.0 / jw) * (f0 / bw));
      });
      break;
    case 3:  // low-pass filter, 1 GHz cut-off
      SetPlan(s, 10e6, 3e9, 801);
      SetChannels(s,
                  {{{"dB", 0, 1, 10, "S21", "LogMag"},
                    {"dB", 0, 1, 10, "S11", "LogMag"},
                    {"deg", 0, 5, 45, "S21", "Phase"},
                    {"U", 1, 9, 1, "S11", "SWR"}}},
                  "all");
      SetCorrected(s, [](double f) { return Butterworth(7, C(0.0, f / 1e9)); });
      break;
    default: {  // stepped-impedance line, shown as a step response
      const int n = 1024;
      const double step = 8.5e9 / n;
      // Starting at one step makes every point a multiple of the step and the last one 8.5 GHz.
      SetPlan(s, step, step * n, n);
      SetChannels(s,
                  {{{"mU", 0, 5, 100, "S11", "TD"},
                    {"dB", 0, 1, 10, "S11", "LogMag"},
                    {"dB", 0, 1, 2, "S21", "LogMag"},
                    {"U", 0, 5, 1, "S11", "Smith"}}},
                  "one-two");
      s.td.TDStartNs = -1;
      s.td.TDStopNs = 4;
      s.td.TDStepNs = (s.td.TDStopNs - s.td.TDStartNs) / (n - 1);
      // With StepFreq = span / (n - 1), this is 1 / StepFreq in nanoseconds.
      s.td.TDMaxSpanNs = static_cast<float>((n - 1) / (s.plan.StopFreq - s.plan.StartFreq) / 1e-9);
      s.td.TDWindow = "RaisedCos";
      s.td.TDTermination = "Auto";
      SetCorrected(s, [](double f) {
        const sim::SMatrix low = sim::Line({0.05, 0.5, 30.0, 0.7, 50.0}, f);
        const sim::SMatrix high = sim::Line({0.05, 0.5, 75.0, 0.7, 50.0}, f);
        return sim::Cascade(low, high);
      });
      break;
    }
  }
  // Must follow SetPlan, whose values it stores as the calibration's own.
  IdealCalibration(s);
}

std::string WriteDemoCalFiles(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return ec.message();
  // Stops at the first failure and returns its text; files already written stay.
  for (int set = 1; set <= 4; ++set) {
    auto s = std::make_unique<VnaState>();
    MakeDemoCalState(set, *s);
    FileResult r = WriteFileReplacing(std::filesystem::path(folder) / DemoCalFileName(set), WriteCalFile(*s));
    if (!r.ok) return r.error;
  }
  return "OK";
}

}  // namespace vorn
