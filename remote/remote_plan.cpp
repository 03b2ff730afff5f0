#include "remote/remote_plan.h"

#include <array>
#include <cmath>
#include <optional>

#include "base/text_number.h"
#include "calibration/stored_terms.h"
#include "base/byte_string.h"
#include "remote/remote_call.h"

namespace vorn::remote {
namespace {

constexpr std::array<long, 11> kBandwidths = {140000, 70000, 35000, 15000, 10000, 5000,
                                              1000,   500,   100,   50,    10};

}  // namespace

long BandwidthHz(int index) {
  if (index < 0 || index > 10) return -1;
  return kBandwidths[static_cast<size_t>(index)];
}

int BandwidthIndexOf(long hz) {
  for (size_t k = 0; k < kBandwidths.size(); ++k)
    if (kBandwidths[k] == hz) return static_cast<int>(k);
  return -1;
}

std::string SetFreqPlan(Session& s, const VornVariant& startMHz, const VornVariant& stepMHz,
                        const VornVariant& points, const VornVariant& level, const VornVariant& bandwidthHz) {
  const Converted<int16_t> n = ToInt16(points);
  const Converted<double> fStart = ToDouble(startMHz), fStep = ToDouble(stepMHz);
  const Converted<float> dBm = ToRangedSingle(level);
  const Converted<int32_t> bw = ToInt32(bandwidthHz);
  if (!n.ok() || !fStart.ok() || !fStep.ok() || !dBm.ok() || !bw.ok()) return kInvalidValue;
  const double start = fStart.value * 1e6, step = fStep.value * 1e6;
  const double stop = (fStart.value + fStep.value * (n.value - 1)) * 1e6;
  const LibraryFlags& lib = s.lib();
  // Every comparison is false for a NaN, so a NaN fails the check that holds it.
  const bool ok = stop >= start && start >= lib.MinFreq && stop >= lib.MinFreq && stop <= lib.MaxFreq &&
                  start <= lib.MaxFreq && n.value >= 2 && n.value <= 10001 && step >= 10.0 &&
                  dBm.value >= -20.0f && dBm.value <= 10.0f &&
                  // Every point is uploaded at the set level: the plan's upper end decides.
                  (dBm.value <= 6.0f || stop <= 6e9) && lib.InstrumentFound != 0 && bw.value >= 10 &&
                  bw.value <= 140000;
  if (!ok) return kInvalidValue;

  VnaState& st = s.state();
  SweepPlan& plan = st.plan;
  // An analyser that does not answer leaves the plan and the calibration as they were.
  const SweepPlan planBefore = plan;
  const CalFlags calBefore = st.cal;
  std::optional<ErrorTermSet> termsBefore;
  if (st.cal.CalOn) termsBefore = st.err;
  auto noResponse = [&] {
    plan = planBefore;
    st.cal = calBefore;
    if (termsBefore) st.err = std::move(*termsBefore);
    return std::string(kNoResponse);
  };
  plan.StartFreq = start;
  plan.StopFreq = stop;
  plan.StepFreq = step;
  plan.NumPoints = n.value;
  plan.Port1Level = dBm.value;
  st.cal.InterpolateCal = st.cal.CalOn;
  if (!st.cal.CalOn) {
    const int index = BandwidthIndexOf(bw.value);
    if (index >= 0) {
      s.settings().SetIFBandwidth(index);
      if (NoAnswer(s)) return noResponse();
    }
  } else {
    const ErrorTermSet& e = st.err;
    bool restored = false;
    if (plan.StartFreq < e.OrigStartFreq) {
      s.prompter().Message(kStartOutsideCal, "", MsgButtons::OK, MsgIcon::Information);
      st.cal.InterpolateCal = false;
      RestoreTerms(st, s.prompter());
      restored = true;
    }
    if (plan.StopFreq > e.OrigStopFreq) {
      s.prompter().Message(kStopOutsideCal, "", MsgButtons::OK, MsgIcon::Information);
      st.cal.InterpolateCal = false;
      RestoreTerms(st, s.prompter());
      restored = true;
    }
    if (st.cal.InterpolateCal) {
      if (plan.NumPoints != e.OrigNumPoints || plan.StartFreq != e.OrigStartFreq ||
          plan.StopFreq != e.OrigStopFreq) {
        AllNewTerms(st, s.prompter(), nullptr);
      } else {
        st.cal.InterpolateCal = false;
        RestoreTerms(st, s.prompter());
      }
    }
    if (restored) {
      plan.StartFreq = e.OrigStartFreq;
      plan.StopFreq = e.OrigStopFreq;
      plan.NumPoints = e.OrigNumPoints;
      plan.StepFreq = e.OrigStepFreq;
      plan.FreqUnit = 1e6;
    }
  }
  s.plan().LoadFreqSweep();
  if (NoAnswer(s)) return noResponse();
  return "OK";
}

std::string SetCWmode(Session& s, const VornVariant& freqMHz, const VornVariant& points,
                      const VornVariant& level, const VornVariant& msPerPoint) {
  const double f = Must(ToDouble(freqMHz)) * 1e6;
  if (!(f >= 300000.0 && f <= 8.5e9)) return "Invalid Frq parameter";
  const int32_t n = Must(ToInt32(points));
  if (n < 2 || n > 10001) return "Invalid steps parameter";
  const float t = Must(ToRangedSingle(msPerPoint));
  if (!(t >= 0.5f && t <= 220.0f)) return "Invalid time parameter";
  const float u = Must(ToRangedSingle(level));
  if (!(u >= -20.0f && u <= 10.0f)) return "Invalid power parameter";
  return SetCwTimeSweep(s, f, n, u, t);
}

std::string SetCwTimeSweep(Session& s, double freqHz, int points, float level, float msPerPoint) {
  SweepPlan& plan = s.state().plan;
  const SweepPlan before = plan;
  plan.StartFreq = freqHz;
  plan.StepFreq = 10.0;
  plan.NumPoints = points;
  // The plan's last point, which the level rules and the point search read.
  plan.StopFreq = freqHz + 10.0 * (points - 1);
  plan.Port1Level = level;
  s.plan().LoadFreqSweep();
  if (NoAnswer(s)) {
    plan = before;  // an analyser that does not answer leaves the plan as it was
    return kNoResponse;
  }
  s.settings().SetCWTime(true, msPerPoint);
  return "OK";
}

std::string SetTrig(Session& s, const std::string& mode, const VornVariant& timeoutMs) {
  const Converted<int32_t> t = ToInt32(timeoutMs);
  if (!t.ok() || t.value < 0 || t.value > 1200000) return "Invalid argument";
  int m = -1;
  if (mode == "Free") m = 0;
  else if (mode == "Positive") m = 1;
  else if (mode == "Negative") m = 2;
  // An answer other than "OK" changes nothing, the time-out neither.
  if (m < 0) return "Invalid argument";
  SweepPlan& plan = s.state().plan;
  const int modeBefore = plan.TrigMode;
  plan.TrigMode = m;
  s.settings().SetTriggerMode();
  if (NoAnswer(s)) {
    plan.TrigMode = modeBefore;
    return kNoResponse;
  }
  s.state().settings.TriggerTimeoutMs = t.value;
  return "OK";
}

std::string PulseTrigOut(Session& s) {
  s.link().ReconnectIfLost();
  // Nothing sent is no pulse.
  return s.link().SendUSB(std::string("Ys") + ByteString({3}));
}

std::string SetSigGen(Session& s, const VornVariant& mode, const VornVariant& freqMHz,
                      const VornVariant& level, const std::string& port) {
  if (Upper(ToText(mode)) != "CW" || s.lib().InstrumentFound == 0) return "Error";
  const double f = Must(ToDouble(freqMHz));
  const float p = Must(ToRangedSingle(level));
  return SetCwSource(s, f, p, Upper(port));
}

std::string SetCwSource(Session& s, double freqMHz, float level, const std::string& port) {
  VnaState& st = s.state();
  const bool off = level == -100.0f;
  double f = 6e9;
  float planLevel = -100.0f;
  if (!off) {
    f = std::floor(freqMHz * 1e6 / 100.0 + 0.5) * 100.0;
    if (!(f >= 300000.0 && f <= s.lib().MaxFreq)) return "Error";
    if (!(level >= -20.0f && level <= 10.0f)) return "Error. Level exceeds range.";
    if (level > 6.0f && f > 6e9) return "Error. +6 dBm max above 6 GHz.";
    st.plan.Port1Level = RoundHalfEven(level, 1);
    planLevel = static_cast<float>(st.plan.Port1Level);
  }
  // The upload marks point 1's low-frequency flag for the source point; the sweep plan's
  // own flag is kept.
  const int lowFreq1 = st.planUpload.LowFreqPoint[1];
  s.plan().UploadSweepPlan(kSourcePlanAddress, 1, f, 1000.0, kPlanIfOffset, planLevel);
  st.planUpload.LowFreqPoint[1] = lowFreq1;
  if (s.link().CheckInstrument() == "E") return "Error";
  s.link().SendUSB("YI" + ByteString({(kSourcePlanAddress >> 16) & 0xFF, (kSourcePlanAddress >> 8) & 0xFF,
                                      kSourcePlanAddress & 0xFF}));
  if (!off) s.link().SendUSB(port == "PORT2" ? "Ym" : "YL");
  return "OK";
}

}  // namespace vorn::remote
