#pragma once
// Sweep-plan files: a head of keywords with values ("[FREQUENCYSWEEP]", "[LEVELSWEEP]",
// "[COMPLEXSWEEP]", "[LEVEL]", "[FREQUENCY]", "[DWELL]") and, after "[PLAN]", one
// point a line ("1, 1000.0"; "1, 45.0, -10.0" for a complex plan).
//
// A file is parsed whole into a staging plan; the library's plan changes only when the
// whole file was good.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "siggen/synth_session.h"

namespace vorn {

enum class PlanKind { Frequency, Level, LevelByName, Complex };

struct SynthSweepPlan {
  float level = 0.0f;      // [LEVEL] of a frequency plan, dBm
  bool levelGiven = false;
  double freqHz = 0.0;     // [FREQUENCY] of a level or complex plan
  int32_t dwell = 0;       // [DWELL], us
  bool dwellGiven = false;
  std::vector<double> values;  // frequencies in Hz, or levels in dBm
  std::vector<std::pair<float, float>> complex;  // phase (deg), level (dBm)
  size_t Count() const { return values.empty() ? complex.size() : values.size(); }
};

struct PlanParse {
  bool ok = false;
  // Shown to the user on failure; empty for a file of another kind (refused silently).
  std::string message;
  SynthSweepPlan plan;
};

// The fields of one plan line after the separator rules: commas and runs of blanks
// count as one separator, tabs as one more.
std::vector<std::string> PlanLineFields(std::string line);

PlanParse ParseSweepPlan(std::string_view text, PlanKind kind);

// Reads a frequency plan by name (relative names below s.planFolder) or, with useName
// false, through the file dialog; shows the reader's messages. By name the plan is
// also written into the synthesizer. True when the plan was taken.
bool ReadFreqSweepPlanFile(SynthSession& s, bool useName, const std::string& name);
// A level plan through the file dialog (with messages), or by name without any message
// (levels up to 17 dBm kept).
bool ReadPowerPlan(SynthSession& s);
bool ReadPowerPlan2(SynthSession& s, const std::string& name);
// A complex plan by name, or through the file dialog for "?" or an empty name.
bool ReadComplexPlan(SynthSession& s, const std::string& name);

}  // namespace vorn
