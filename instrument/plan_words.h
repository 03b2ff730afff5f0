#pragma once
// The synthesizer words of one sweep-plan point: for the RF and the LO synthesizer the
// band, reference divider, integer and 24-bit fractional division, drive word and VCO
// code (looked up in the calibrated VCO tables), and the flags that tell the analyser
// what changed since the previous point. Plain arithmetic, no instrument traffic.

#include <string_view>

#include "state/plan_state.h"

namespace vorn {

// The band (0..10) of a synthesizer frequency; isLO moves the band-2 edge to
// 3 001 337 500 Hz. Frequencies below 300 kHz are taken as band 10.
int SynthBand(double f, bool isLO);

// Drive value D (1.2 .. 2.0) for a frequency.
float SynthDriveLevel(double f);

// VCO code of the even table position nearest to fVCO, found by a six-round search of
// the table of the half ("RF" or other = LO) and divider (5 when divided, else 8).
double VCOCode(const VCOTableSet& tables, double fVCO, bool divided, std::string_view half);

// One stored VCO table entry (3 bytes; missing bytes count as 0) as a frequency in Hz.
double DecodeVCOEntry(std::string_view entry, double scale);

// The LO after the moves away from the spur frequencies of low RF frequencies and
// from the reference harmonics 9, 11 and 7 x SynthRefFreq.
double MoveLOFromSpurs(double fRF, double fLO);

void ResetPlanState(SynthPlanState& state);

// Fills words 1..16 of one point. fLO is taken by value: the spur moves change only
// the local copy.
void ComputeSynthWords(SynthPlanState& state, const VCOTableSet& tables, double fRF, double fLO,
                       bool notFirst, PlanWords& words);

}  // namespace vorn
