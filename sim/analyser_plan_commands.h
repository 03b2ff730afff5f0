#pragma once
// Hooks the plan-memory decoder, the settings responder and the instrument tables into
// the simulated analyser: "W", "B", "b", "YA", "Y9", "YI", "N", "YK", "YN" go to the
// decoder; "YT", "YW", "Yd", "Y6", "YL", "YM", "YR", "t" to the settings. The memory
// reads "P" and "p" of the core answer from the tables written into its images.

#include <cstdint>
#include <memory>

#include "sim/analyser_settings.h"
#include "sim/analyser_tables.h"
#include "sim/plan_decoder.h"

namespace vorn {

class AnalyserSim;

struct AnalyserPlanSide {
  std::shared_ptr<PlanDecoder> plan;
  std::shared_ptr<AnalyserSettings> settings;
};

// Installs the commands; they keep the returned objects alive.
AnalyserPlanSide InstallPlanCommands(AnalyserSim& sim);

// Writes seeded tables into the analyser's EEPROM and flash and fixes the sum byte.
AnalyserTablesTruth LoadAnalyserTables(AnalyserSim& sim, uint32_t seed);

}  // namespace vorn
