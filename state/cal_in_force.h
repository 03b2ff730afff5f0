#pragma once
// The calibration in force: one value derived from the six stored calibration flags,
// what it measures, and its status texts. Every place that asks "which calibration is in
// force" reads this value rather than the flags.

#include <string>

#include "state/vna_state.h"

namespace vorn {

enum class CalInForce {
  None,
  S11,          // one-port, port 1
  S21,          // forward response
  S11S21,       // one-path: S11 and S21
  TwelveTerm,   // a two-port 12-term calibration
  UnknownThru,  // a two-port calibration with the unknown thru (two error boxes)
  TRL,          // a two-port TRL / TRM calibration
};

// The precedence, first match wins: the order in which START picks its sweep loop,
// S11, then S21, then S11+S21, then the two-port calibration (Cal12Term), and inside
// it the unknown thru (CalUT) before TRL (CalTRL) before the plain 12 terms. CalUT and
// CalTRL without Cal12Term select nothing.
inline constexpr CalInForce kCalPrecedence[] = {CalInForce::S11,         CalInForce::S21, CalInForce::S11S21,
                                                CalInForce::UnknownThru, CalInForce::TRL, CalInForce::TwelveTerm};

// Whether the flags hold the calibration (its own flags set; others may be set too).
constexpr bool FlagsHold(const CalFlags& c, CalInForce k) {
  switch (k) {
    case CalInForce::None: return true;
    case CalInForce::S11: return c.CalS11;
    case CalInForce::S21: return c.CalS21;
    case CalInForce::S11S21: return c.CalS11S21;
    case CalInForce::TwelveTerm: return c.Cal12Term;
    case CalInForce::UnknownThru: return c.Cal12Term && c.CalUT;
    case CalInForce::TRL: return c.Cal12Term && c.CalTRL;
  }
  return false;
}

// The calibration in force: the first of kCalPrecedence the flags hold.
constexpr CalInForce CalInForceOf(const CalFlags& c) {
  for (CalInForce k : kCalPrecedence)
    if (FlagsHold(c, k)) return k;
  return CalInForce::None;
}

constexpr bool AnyCalInForce(const CalFlags& c) { return CalInForceOf(c) != CalInForce::None; }

// The six flags of exactly one calibration: its own set, the others cleared. CalOn and
// the rest of the group are left as they are.
constexpr void SetCalInForce(CalFlags& c, CalInForce k) {
  c.CalS11 = k == CalInForce::S11;
  c.CalS21 = k == CalInForce::S21;
  c.CalS11S21 = k == CalInForce::S11S21;
  c.Cal12Term = k == CalInForce::TwelveTerm || k == CalInForce::UnknownThru || k == CalInForce::TRL;
  c.CalUT = k == CalInForce::UnknownThru;
  c.CalTRL = k == CalInForce::TRL;
}

// A calibration or status file may set any combination of the flags; on reading, the
// flags become those of the one calibration the precedence picks, so that every reader
// of the state agrees on it.
constexpr void NormaliseCalFlags(CalFlags& c) { SetCalInForce(c, CalInForceOf(c)); }

// The parameters a calibration gives corrected.
struct CalMeasures {
  bool S11 = false, S21 = false, S12 = false, S22 = false;
  bool operator==(const CalMeasures&) const = default;
};

constexpr CalMeasures MeasuredBy(CalInForce k) {
  switch (k) {
    case CalInForce::None: return {};
    case CalInForce::S11: return {.S11 = true};
    case CalInForce::S21: return {.S21 = true};
    case CalInForce::S11S21: return {.S11 = true, .S21 = true};
    case CalInForce::TwelveTerm:
    case CalInForce::UnknownThru:
    case CalInForce::TRL: return {true, true, true, true};
  }
  return {};
}

// The same, but every parameter with no calibration in force: the conversions of the
// corrected data (system impedance) take all four as they stand then.
constexpr CalMeasures MeasuredOrAll(CalInForce k) {
  return k == CalInForce::None ? CalMeasures{true, true, true, true} : MeasuredBy(k);
}

// The parameters a request may name (the library's Measure, the save-on-trigger boxes):
// those measured, or with no calibration in force S11 and S21, which then meet the
// "no calibration" answer of their own.
constexpr CalMeasures MeasuredOrForward(CalInForce k) {
  return k == CalInForce::None ? CalMeasures{.S11 = true, .S21 = true} : MeasuredBy(k);
}

// Whether the calibration is one of the two-port kinds (all four parameters).
constexpr bool IsTwoPort(CalInForce k) { return MeasuredBy(k).S22; }

// Who shows the calibration's name: each keeps its own spelling.
enum class CalTextStyle {
  StatusPanel,    // status panel 3 ("S11 Cal", "12 Term Cal (TRL)"); doubt appends "?"
  OverloadReset,  // the overload reset's panel 3: the TRL text ends in a blank
  PlanUpload,     // the plan upload and the level routines: doubt appends " ?", or "?" after ")"
  Library,        // the remote library's GetInfo "CALTYPE" ("S11", "12 Term", "TRL")
};

// The name of the calibration in the style, with the style's mark of doubt when `doubt`
// (the calibration no longer matches the plan or level in force, CalInDoubt; the library
// has none).
inline std::string CalInForceText(CalInForce k, CalTextStyle style, bool doubt = false) {
  const bool lib = style == CalTextStyle::Library;
  std::string t;
  switch (k) {
    case CalInForce::None: t = lib ? "UnCal" : "UNCAL"; break;
    case CalInForce::S11: t = lib ? "S11" : "S11 Cal"; break;
    case CalInForce::S21: t = lib ? "S21" : "S21 Cal"; break;
    case CalInForce::S11S21: t = lib ? "S11+S21" : "S11+S21 Cal"; break;
    case CalInForce::TwelveTerm: t = lib ? "12 Term" : "12 Term Cal"; break;
    case CalInForce::UnknownThru: t = lib ? "12 Term (U/T)" : "12 Term Cal (U/T)"; break;
    case CalInForce::TRL:
      t = lib ? "TRL" : style == CalTextStyle::OverloadReset ? "12 Term Cal (TRL) " : "12 Term Cal (TRL)";
      break;
  }
  if (!doubt || lib) return t;
  if (style == CalTextStyle::PlanUpload && t.back() != ')') return t + " ?";
  return t + "?";
}

// Whether the calibration in force is in doubt, for every status text: it is used at
// another port-1 level than the one it was made at (CalLevel, whole dBm, against the
// level in force, both as single-precision numbers), or interpolated onto another plan.
inline bool CalInDoubt(const VnaState& s) {
  return static_cast<float>(s.plan.Port1Level) != static_cast<float>(s.cal.CalLevel) || s.cal.InterpolateCal;
}

// The name of the calibration in force in the style, marked when it is in doubt.
inline std::string CalStatusOf(const VnaState& s, CalTextStyle style) {
  return CalInForceText(CalInForceOf(s.cal), style, CalInDoubt(s));
}

}  // namespace vorn
