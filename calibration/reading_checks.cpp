/*
 * Guards the solving of a port's error box: it looks for readings and models that would spoil the
 * result, then solves each plan point from its load, short and open. SolveBothPorts scans the
 * arrays with CheckFinite first, while SolvePortAtEveryPoint relies on the per-point test in
 * CheckThreeStandards. Both pass each point through SolvePoint, which checks the inputs, solves,
 * checks the box and only then stores it. Per-point checks report success as an empty string,
 * whole-plan functions as kComputeOk, so the two results must not be mixed up. The caller prepares
 * the StandardModels beforehand, since unprepared kit tables are not used.
 */
#include "calibration/reading_checks.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <charconv>
#include <cmath>

#include "calibration/term_access.h"

namespace vorn::cal {
namespace {

bool Finite(Cplx z) { return std::isfinite(z.re) && std::isfinite(z.im); }
// The squared magnitude, which saves a square root: 3 + 4i gives 25. Agree therefore squares its
// tolerance as well.
double Norm(Cplx z) { return z.re * z.re + z.im * z.im; }

// Two values agreeing to within tol of the larger: |a - b| <= tol max(|a|, |b|).
bool Agree(Cplx a, Cplx b, double tol) { return Norm(Sub(a, b)) <= tol * tol * std::max(Norm(a), Norm(b)); }
// Two models a three-standard solution cannot tell apart.
bool SameModel(Cplx a, Cplx b) { return Agree(a, b, 1e-9); }
// Two readings of distinct standards never agree this closely on a working analyser: a
// duplicated or re-sent reading.
bool SameReading(Cplx a, Cplx b) { return Agree(a, b, 1e-6); }

// Whether the first n values are all finite: no value has every exponent bit set. A
// branch-free pass over the bits, so the check costs little beside the computation.
bool AllFinite(const double* v, int n) {
  // The exponent field plus one carries into the sign bit only when it is all ones.
  constexpr uint64_t kExponent = 0x7ff0000000000000ull, kExponentOne = 1ull << 52;
  uint64_t carries = 0;
  // The mask drops the sign, so negative values raise no carry. For 1.0 the field 0x3ff becomes
  // 0x400 and bit 63 stays clear; for an infinity or a NaN 0x7ff becomes 0x800, which sets it. OR
  // keeps a carry once it has appeared.
  for (int k = 0; k < n; ++k) carries |= (std::bit_cast<uint64_t>(v[k]) & kExponent) + kExponentOne;
  return (carries >> 63) == 0;
}

// Indexed like the g and m arrays of CheckThreeStandards; a different order here would make
// refusals name the wrong standard.
constexpr const char* kStandardName[3] = {"Load", "Short", "Open"};

}  // namespace

std::string FrequencyText(double hz) {
  const double a = std::abs(hz);
  // The unit and the scaled value are chosen by the same thresholds and must change together:
  // 2450000000 passes 1e9 and gives "2.45 GHz". The magnitude decides, so a negative value gets
  // the same unit as its positive counterpart.
  const char* unit = a >= 1e9 ? " GHz" : a >= 1e6 ? " MHz" : a >= 1e3 ? " kHz" : " Hz";
  const double scaled = a >= 1e9 ? hz / 1e9 : a >= 1e6 ? hz / 1e6 : a >= 1e3 ? hz / 1e3 : hz;
  char buf[32];
  // to_chars ignores the locale, which keeps the decimal point a point, and writes no terminating
  // zero, hence the string built from r.ptr.
  const auto r = std::to_chars(buf, buf + sizeof buf, scaled, std::chars_format::general, 6);
  return std::string(buf, r.ptr) + unit;
}

std::vector<NamedReading> IsolationReadings(const CalStandards& c) {
  const char* n = "Isolation";
  return {Reading(n, c.CalIsoSOS21), Reading(n, c.CalIsoSOS12), Reading(n, c.CalIsoLSS21),
          Reading(n, c.CalIsoLSS12), Reading(n, c.CalIsoSLS21), Reading(n, c.CalIsoSLS12),
          Reading(n, c.CalIsoOSS21), Reading(n, c.CalIsoOSS12), Reading(n, c.CalIsoSSS21),
          Reading(n, c.CalIsoSSS12), Reading(n, c.CalIsoOOS21), Reading(n, c.CalIsoOOS12),
          Reading(n, c.CalIsoLLS21), Reading(n, c.CalIsoLLS12)};
}

// The entries point into vna, so the list is usable only while vna lives. Two of the thru readings
// and both isolation readings are taken from the error term set, not from the standards. The list
// has 12 entries, or 26 with enhanced.
std::vector<NamedReading> TwoPortReadings(const VnaState& vna, bool enhanced) {
  const CalStandards& c = vna.calStd;
  const ErrorTermSet& e = vna.err;
  std::vector<NamedReading> r = {
      Reading("Port 1 Load", c.CalLoadP1),   Reading("Port 1 Short", c.CalShortP1),
      Reading("Port 1 Open", c.CalOpenP1),   Reading("Port 2 Load", c.CalLoadP2),
      Reading("Port 2 Short", c.CalShortP2), Reading("Port 2 Open", c.CalOpenP2),
      Reading("Thru", c.CalThruS11),         Reading("Thru", c.CalThruS22),
      {"Thru", &e.ErrTfRe, &e.ErrTfIm},      {"Thru", &e.ErrTrRe, &e.ErrTrIm},
      {"Isolation", &e.ErrIf0Re, &e.ErrIf0Im}, {"Isolation", &e.ErrIr0Re, &e.ErrIr0Im}};
  if (enhanced)
    for (const NamedReading& x : IsolationReadings(c)) r.push_back(x);
  return r;
}

namespace {

std::string NotANumberAt(const std::string& name, double f) {
  return name + " reading at " + FrequencyText(f) + " is not a number: repeat cal step";
}

}  // namespace

std::string NotANumber(const VnaState& vna, const char* name, int k) {
  // k counts from 0 and plan points from 1.
  return NotANumberAt(name, PointFreq(vna.plan, k + 1));
}

// Shrinks the range as it goes: with one array bad at index 40 and a later one bad at 12, first
// falls to 40, then to 12, and the later name is reported. Arrays bad at the same index leave the
// one listed first, because the next scan stops short of it. With no points nothing is scanned and
// the result is kComputeOk.
std::string CheckFinite(const VnaState& vna, const std::vector<NamedReading>& readings) {
  // The first bad point of each array, the earliest of them reported.
  int first = std::min(vna.plan.NumPoints, kMaxPoints);
  const char* name = nullptr;
  for (const NamedReading& r : readings) {
    const double *re = r.re->data(), *im = r.im->data();
    // The quick pass settles the usual case; the slower search for the index runs only on an array
    // that failed it.
    if (AllFinite(re, first) && AllFinite(im, first)) continue;
    for (int k = 0; k < first; ++k)
      if (!std::isfinite(re[k] + im[k])) {  // an infinity or a NaN in either part
        first = k;
        name = r.name;
        break;
      }
  }
  return name ? NotANumber(vna, name, first) : kComputeOk;
}

bool AllFinite(const std::vector<NamedReading>& readings, int first, int last) {
  // An empty range gives n = 0 and counts as finite.
  const int n = last - first;
  for (const NamedReading& r : readings)
    if (!AllFinite(r.re->data() + first, n) || !AllFinite(r.im->data() + first, n)) return false;
  return true;
}

// The finite tests must come before the comparisons, because a NaN makes Agree false and would
// pass as a distinct value. Readings are tested before models, so a point with both bad is
// reported as a bad reading. Pairs then run Load/Short, Load/Open, Short/Open.
std::string CheckThreeStandards(const Cplx g[3], const Cplx m[3], double f, const char* port) {
  for (int a = 0; a < 3; ++a)
    if (!Finite(m[a])) return NotANumberAt(std::string(port) + " " + kStandardName[a], f);
  for (int a = 0; a < 3; ++a)
    if (!Finite(g[a]))
      return std::string(port) + " " + kStandardName[a] + " model at " + FrequencyText(f) + " is not a number: check the kit";
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      // Two exactly zero values also agree, since 0 <= 0 holds.
      if (SameModel(g[a], g[b]))
        return std::string(port) + " " + kStandardName[a] + " and " + kStandardName[b] + " models are the same at " +
               FrequencyText(f) + ": the standards cannot be told apart, nothing applied";
      if (SameReading(m[a], m[b])) return ReadTheSame(std::string(port) + " " + kStandardName[a], kStandardName[b], f);
    }
  return {};
}

std::string ReadTheSame(const std::string& first, const std::string& second, double f) {
  return first + " and " + second + " read the same at " + FrequencyText(f) +
         ": the standards cannot be told apart, nothing applied";
}

std::string CheckPortErrorBox(const PortErrorBox& b, double f, const char* port) {
  // Catches standards that passed the pairwise tolerances but still gave no usable solution. The
  // tracking is compared with exact zero, not with a tolerance.
  if (!Finite(b.directivity) || !Finite(b.sourceMatch) || !Finite(b.tracking) || b.tracking == Cplx{})
    return std::string(port) + " Load, Short and Open at " + FrequencyText(f) +
           ": the standards cannot be told apart, nothing applied";
  return {};
}

namespace {

// The standards of kit port kp at point i (load, short, open).
struct Standards {
  // Load, short, open: the order of kStandardName and of the arguments SolvePoint hands to
  // SolveThreeStandards.
  Cplx g[3];
};
Standards ModelsAt(const StandardModels& models, int kp, int i, double f, double openFloor) {
  return {{models.Load(kp, i, f), models.Short(kp, i, f), models.Open(kp, i, f, openFloor)}};
}

// The box of one port at index k, or the refusal (box untouched).
std::string SolvePoint(const Standards& s, const CplxPointArray& load, const CplxPointArray& shrt,
                       const CplxPointArray& open, int k, double f, const char* port, PortErrorBox& box) {
  const Cplx m[3] = {Get(load, k), Get(shrt, k), Get(open, k)};
  if (std::string refusal = CheckThreeStandards(s.g, m, f, port); !refusal.empty()) return refusal;
  // Solved into a local, so that a refused box never reaches the caller's.
  const PortErrorBox b = SolveThreeStandards(s.g[0], s.g[1], s.g[2], m[0], m[1], m[2]);
  if (std::string refusal = CheckPortErrorBox(b, f, port); !refusal.empty()) return refusal;
  box = b;
  return {};
}

// A negative count becomes 0 here; cast to size_t in the callers' resize it would turn into a huge
// size.
int PlanPoints(const VnaState& vna) { return std::max(0, std::min(vna.plan.NumPoints, kMaxPoints)); }

}  // namespace

std::string SolvePortAtEveryPoint(const VnaState& vna, const StandardModels& models, int kp,
                                  double openFloor, const char* port, const CplxPointArray& load,
                                  const CplxPointArray& shrt, const CplxPointArray& open,
                                  std::vector<PortErrorBox>& boxes) {
  const int n = PlanPoints(vna);
  boxes.resize(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    const double f = models.Freq(i);
    // Points count from 1 for the models and from 0 for readings and boxes. The first refusal ends
    // the loop, and the boxes from that point on are not solved.
    if (std::string s = SolvePoint(ModelsAt(models, kp, i, f, openFloor), load, shrt, open, i - 1, f, port,
                                   boxes[static_cast<std::size_t>(i - 1)]);
        !s.empty())
      return s;
  }
  return kComputeOk;
}

std::string SolveBothPorts(const VnaState& vna, const StandardModels& models, int kp2, bool enhanced,
                           std::vector<PortErrorBox>& boxes1, std::vector<PortErrorBox>& boxes2) {
  const CalStandards& c = vna.calStd;
  // Runs before the box vectors are touched, and also covers the thru and isolation readings,
  // which the per-point checks below do not see.
  if (std::string s = CheckFinite(vna, TwoPortReadings(vna, enhanced)); s != kComputeOk) return s;
  const int n = PlanPoints(vna);
  boxes1.resize(static_cast<std::size_t>(n));
  boxes2.resize(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    const int k = i - 1;
    const double f = models.Freq(i);
    const Standards g1 = ModelsAt(models, 0, i, f, kTwoPortOpenFloor);
    // Port 2 on the port-1 kit takes the same standards.
    const Standards g2 = kp2 == 0 ? g1 : ModelsAt(models, kp2, i, f, kTwoPortOpenFloor);
    // Both ports are solved at one point before the next, so the refusal belongs to the earliest
    // failing point, with port 1 first when both fail there.
    if (std::string s = SolvePoint(g1, c.CalLoadP1, c.CalShortP1, c.CalOpenP1, k, f, "Port 1",
                                   boxes1[static_cast<std::size_t>(k)]);
        !s.empty())
      return s;
    if (std::string s = SolvePoint(g2, c.CalLoadP2, c.CalShortP2, c.CalOpenP2, k, f, "Port 2",
                                   boxes2[static_cast<std::size_t>(k)]);
        !s.empty())
      return s;
  }
  return kComputeOk;
}

}  // namespace vorn::cal
