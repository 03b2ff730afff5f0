/*
 * Answers requests for trace data: it formats live and memory traces as text, stores and combines
 * the memory, and searches a trace for a frequency, an extreme or a bandwidth. GetData, GetMem,
 * AppMemMath and FndPt upper-case their text arguments and hand over to a worker that compares
 * them as they come. Live values lie in VnaState and the memory in RemoteTraces. MemoryMath
 * changes the live arrays in place, so later requests read the combined trace. Requests number
 * points from 1, the arrays from 0.
 */
#include "remote/remote_data.h"

#include <cmath>
#include <vector>

#include "base/number_text.h"
#include "base/text_number.h"
#include "instrument/cplx.h"
#include "remote/remote_call.h"
#include "remote/remote_derived.h"
#include "remote/remote_format.h"

namespace vorn::remote {
namespace {

// Writable real and imaginary arrays of parameter p. Values outside 0..2 select S22, so the
// callers refuse a negative index first.
std::array<PointArray*, 2> Live(VnaState& st, int p) {
  PointData& d = st.data;
  switch (p) {
    case 0: return {&d.CorrS11Re, &d.CorrS11Im};
    case 1: return {&d.CorrS21Re, &d.CorrS21Im};
    case 2: return {&d.CorrS12Re, &d.CorrS12Im};
    default: return {&d.CorrS22Re, &d.CorrS22Im};
  }
}

int Points(const VnaState& st) { return std::min(st.plan.NumPoints, kMaxPoints); }

// The value of point i's item "x,value" as a 32-bit number; false for anything else.
bool ItemValue(TraceFormatter& format, int i, std::string& text, float& v) {
  // The formatted text is parsed back, so a search compares the values as a client would read
  // them, smoothing included.
  if (!format.ValueText(i, text) || text.find(',') != std::string::npos) return false;
  const Converted<float> f = CSng(text);
  if (!f.ok()) return false;
  v = f.value;
  return true;
}

}  // namespace

// Point 0 or a negative point makes FormatTrace return the whole trace; GetMem has no such form
// and refuses it.
std::string GetData(Session& s, const VornVariant& param, const VornVariant& type, const VornVariant& point) {
  const int16_t n = Must(ToInt16(point));
  return FormatTrace(s.state(), s.traces(), Upper(ToText(param)), Upper(ToText(type)), n);
}

std::string GetMem(Session& s, const VornVariant& param, const VornVariant& type, const VornVariant& point) {
  const int16_t n = Must(ToInt16(point));
  return FormatMemory(s.state(), s.traces(), Upper(ToText(param)), Upper(ToText(type)), n);
}

std::string FormatMemory(const VnaState& st, const RemoteTraces& t, const std::string& param,
                         const std::string& type, int point) {
  if (point < 1 || point > Points(st)) return "Error";
  const int p = ParamIndexOf(param);
  if (p < 0) return "Error";
  const size_t k = static_cast<size_t>(point - 1);
  const ComplexTrace& m = t.LibMem[static_cast<size_t>(p)];
  double v = 0.0;
  if (type == "GD") {
    // Delay needs neighbouring points, so the whole memory trace is worked out for one answer; a
    // plan of fewer than two points gives an empty result.
    const std::vector<double> gd = GroupDelay(st.plan, m.Re, m.Im);
    if (gd.empty()) return "Error";
    v = gd[k];
  } else if (!PointValue(type, m.Re[k], m.Im[k], v)) {
    return "Error";
  }
  // The frequency comes from the plan in force at the request, as SaveToMem stores no frequencies.
  return GeneralText(st.plan.StartFreq + (point - 1) * st.plan.StepFreq) + "," + GeneralText(v);
}

// Copies the live arrays as they stand, so a trace already changed by MemoryMath is stored as
// changed. The flag set at the end is what lets MemoryMath combine with this parameter.
std::string SaveToMem(Session& s, const std::string& param) {
  const int p = ParamIndexOf(Upper(param));
  if (p < 0) return "Error";
  RemoteTraces& t = s.traces();
  const std::array<PointArray*, 2> live = Live(s.state(), p);
  ComplexTrace& m = t.LibMem[static_cast<size_t>(p)];
  for (int i = 0; i < Points(s.state()); ++i) {
    m.Re[static_cast<size_t>(i)] = (*live[0])[static_cast<size_t>(i)];
    m.Im[static_cast<size_t>(i)] = (*live[1])[static_cast<size_t>(i)];
  }
  t.MemoryStored[static_cast<size_t>(p)] = true;
  return "OK";
}

std::string AppMemMath(Session& s, const std::string& param, const std::string& func) {
  if (!s.traces().AnyMemory()) return "No Memory";
  return MemoryMath(s.state(), s.traces(), Upper(param), Upper(func));
}

// The undo copy is one step deep: each operation first saves the values it is about to change.
// After "-" and then "+", "RESTORE" brings back the result of "-". Restoring leaves the undo copy
// alone, so repeating it gives the same values.
std::string MemoryMath(VnaState& st, RemoteTraces& t, const std::string& param, const std::string& func) {
  const int p = ParamIndexOf(param);
  if (p < 0 || !(func == "-" || func == "+" || func == "/" || func == "RESTORE")) return "Error";
  // A parameter never stored has no memory to combine with.
  if (func != "RESTORE" && !t.MemoryStored[static_cast<size_t>(p)]) return "No Memory";
  const std::array<PointArray*, 2> live = Live(st, p);
  const ComplexTrace& m = t.LibMem[static_cast<size_t>(p)];
  ComplexTrace& undo = t.MathUndo[static_cast<size_t>(p)];
  for (int i = 0; i < Points(st); ++i) {
    const size_t k = static_cast<size_t>(i);
    double& re = (*live[0])[k];
    double& im = (*live[1])[k];
    if (func == "RESTORE") {
      re = undo.Re[k];
      im = undo.Im[k];
      continue;
    }
    undo.Re[k] = re;
    undo.Im[k] = im;
    if (func == "-") re -= m.Re[k], im -= m.Im[k];
    else if (func == "+") re += m.Re[k], im += m.Im[k];
    else {
      // The quotient goes to q first because re and im refer to the live values, and the division
      // needs both of them unchanged.
      const Cplx q = Div({re, im}, {m.Re[k], m.Im[k]});
      re = q.re;
      im = q.im;
    }
  }
  return "OK";
}

std::string FndPt(Session& s, const VornVariant& freqMHz, const std::string& param, const std::string& type,
                  const std::string& func) {
  const float f = Must(ToRangedSingle(freqMHz));
  return FindPoint(s, f, Upper(param), Upper(type), Upper(func));
}

std::string FindPoint(Session& s, float freqMHz, const std::string& param, const std::string& type,
                      const std::string& func) {
  VnaState& st = s.state();
  const SweepPlan& plan = st.plan;
  const double f = freqMHz;
  // The test is negated so that a NaN is refused too. The limits are held in Hz, the request is in
  // MHz.
  if (!(s.lib().MinFreq / 1e6 <= f && f <= s.lib().MaxFreq / 1e6)) {
    s.prompter().Message(kOutsideInstrument + GeneralTextSingle(freqMHz), "", MsgButtons::OK, MsgIcon::None);
    return "Error";
  }
  // Rounds to the nearest point, counted from 1. With a start of 1 MHz and a step of 1 MHz, 3.4
  // MHz gives floor(2.4 + 1.5) = 3, the point at 3 MHz.
  const double nd = std::floor((f * 1e6 - plan.StartFreq) / plan.StepFreq + 1.5);
  const int points = Points(st);
  if (!(nd >= 1.0 && nd <= points)) {
    s.prompter().Message(kOutsideCal, "", MsgButtons::OK, MsgIcon::None);
    return "Error";
  }
  int n = static_cast<int>(nd);
  if (func == "NORMAL") return FormatTrace(st, s.traces(), param, type, n) + "," + IntegerText(n);
  const bool pk = func == "PK", mn = func == "MIN";
  const bool below = func == "-3DB" || func == "-6DB", above = func == "+3DB" || func == "+6DB";
  if (!pk && !mn && !below && !above) return "Error";
  if ((below || above) && type != "LOGMAG") return "Error";
  if (st.plan.NumPoints > kMaxPoints) return "Error";
  // Every point's value; the table is as long as the plan.
  std::vector<float> v(static_cast<size_t>(points));
  TraceFormatter format(st, s.traces(), param, type);
  std::string text;
  for (int i = 1; i <= points; ++i)
    if (!ItemValue(format, i, text, v[static_cast<size_t>(i - 1)])) return "Error";
  // The peak and "MIN" searches start beyond ordinary trace values. "+3DB" and "+6DB" start at 0,
  // so only lower values count, and without one n stays at the requested point.
  float ext = pk || below ? -1e9f : (mn ? 1e9f : 0.0f);
  if (pk || mn) n = 1;
  for (int i = 1; i <= points; ++i) {
    const float x = v[static_cast<size_t>(i - 1)];
    // The strict comparison keeps the first of several equal extremes.
    if ((pk || below) ? x > ext : x < ext) {
      ext = x;
      n = i;
    }
  }
  const std::string fText = GeneralText(plan.StartFreq + (n - 1) * plan.StepFreq);
  if (pk || mn) return fText + "," + GeneralTextSingle(ext) + "," + IntegerText(n);
  const float step = func[1] == '3' ? 3.0f : 6.0f;
  const float target = below ? ext - step : ext + step;
  // Scans one whole side of the extreme for the value closest to the target, not just up to the
  // first crossing. On a tie the point nearer the extreme stays, since the scan moves away from
  // it.
  auto nearest = [&](int from, int to, int dir) {
    int edge = from;
    float best = std::fabs(v[static_cast<size_t>(from - 1)] - target);
    for (int i = from + dir; dir > 0 ? i <= to : i >= to; i += dir) {
      const float d = std::fabs(v[static_cast<size_t>(i - 1)] - target);
      if (d < best) best = d, edge = i;
    }
    return edge;
  };
  // An extreme at the first or last point serves as its own edge on that side. With edges at
  // points 40 and 63 and a step of 1 MHz, the width reported is 23 steps, 23000000 Hz.
  const int lower = n < 2 ? 1 : nearest(n - 1, 1, -1);
  const int upper = n >= points ? points : nearest(n + 1, points, 1);
  return fText + "," + GeneralTextSingle(ext) + "," + GeneralText(plan.StepFreq * (upper - lower)) + "," +
         IntegerText(n);
}

}  // namespace vorn::remote
