#pragma once
// The writers that turn frequencies and levels into complete point records and store
// them in the synthesizer's point memory, one memory write per record, built and sent
// strictly in order (each record's change bits follow the one before it).

#include <cstdint>

#include "siggen/synth_link.h"
#include "siggen/synth_state.h"

namespace vorn {

inline constexpr double kSynthOffsetHz = 4.1e6;
inline constexpr float kSynthLevel2Dbm = 3.0f;

// Moves f2 by 7 kHz away from the first spur of the list within 2 kHz of f.
void AvoidSynthSpurs(double f, double& f2);
// Synthesizer 2's frequency for output frequency f: f + offset, moved off the offset
// itself, 8.2 MHz, 2.05 MHz and (below 70 MHz) the spur list.
double SecondSynthFreq(double f, double offset);

// count records from address: point i at fStart + i x fStep, to address + 14 i. A
// point whose address does not fit three bytes is not written; the run goes on.
void WritePlanPoints(SynthLink& link, SynthState& state, int32_t address, int32_t count,
                     double fStart, double fStep, double offset, float level1, float level2);
// The parking record at the CW point: 193 MHz at -25 dBm, synthesizer 2 at 197.1 MHz.
void WriteParkPoint(SynthLink& link, SynthState& state);
// count records of one FM period around centre, every point in the centre's band.
void MakeFMTable(SynthLink& link, SynthState& state, int32_t address, int32_t count,
                 double centre, double deviation, double offset, float level1, float level2);

}  // namespace vorn
