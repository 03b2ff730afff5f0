#pragma once
// The frequency plan: BuildFreqPlan (start, step, points), the band-change table the
// synthesizer needs for a plan, and the writing of the plan's records.

#include <cstdint>
#include <string>

#include "siggen/synth_session.h"

namespace vorn {

inline constexpr int32_t kMaxPlanPoints = 9001;
inline constexpr int32_t kBandChangeEnd = 131068;

// 6 from 4 GHz, 5, 4, 3 down to 500 MHz, 2 from 125 MHz, 1 from 0.3 MHz, 0 below.
int BandCode(double fHz);

// Writes the table for PlanFreqs/PlanCount from 130080, each entry followed by FF FF.
// false after the message when the plan has more than 494 band changes (the table is
// then ended after the first 494).
bool WriteBandChanges(SynthSession& s);

// The band changes and one record per plan point from 1024; false (nothing but the
// table written) when the plan has too many band changes.
bool WritePlanRecords(SynthSession& s, float level);

// SetFreqPlan's back end: "OK" or an error text; PlanLevel and PlanDwell take their
// limited values even when a check then fails.
std::string BuildFreqPlan(SynthSession& s, double f1MHz, double fsMHz, int32_t k, int32_t t,
                          float p0);

}  // namespace vorn
