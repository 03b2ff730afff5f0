#pragma once
// The library's measurement engine: Measure makes one complete measurement inside the
// call. It picks a sweep sequence from the calibration in force, sweeps the analyser
// once per average (and per captured sweep of a save-on-trigger capture), hands the
// bytes that arrive to a point processor, and returns a result text. Nothing is shown:
// the data-access methods format the per-point arrays afterwards.

#include <string>

#include "remote/include/vorn_variant.h"
#include "remote/remote_session.h"

namespace vorn::remote {

inline constexpr const char* kNoValidCal = "No valid cal";
inline constexpr const char* kNoCal = "No cal";

// "OK", "Error" (no analyser), "No valid cal" (the parameter asks for what the
// calibration cannot deliver), "No cal", "" (a measurement is running already), a
// sequence's no-calibration or no-response text, or a capture's failure text.
std::string Measure(Session& s, const VornVariant& para);

// Runs the sequence of the calibration in force (or the raw one); "" while one runs.
std::string MeasureDispatch(Session& s);

// The four blocking sequences.
std::string MeasureS11(Session& s);
std::string MeasureS21(Session& s);
std::string MeasureS11S21(Session& s);
std::string RemoteSweepAll(Session& s);

// The time a sweep may go without data, ms: 250 per bandwidth step and 10 per point,
// plus the trigger time-out while a trigger mode is in force.
double MeasureDeadlineMs(const VnaState& st);

}  // namespace vorn::remote
