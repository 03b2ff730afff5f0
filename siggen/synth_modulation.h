#pragma once
// Frequency and amplitude modulation: the rates, the internal tables the synthesizer
// plays with "X", external FM ("Z" with the carrier less the deviation and a deviation
// scale) and the external-AM table of 4096 level words sent after "YS".

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "siggen/synth_session.h"

namespace vorn {

struct ModulationRate {
  int32_t points;      // table records N
  int32_t dwellWord;   // time per point less 26 us
  const char* fmStatus;
  const char* amStatus;
};

inline constexpr ModulationRate kRate400Hz{72, 9, "Status: FM 400Hz", "Status: AM 400Hz"};
inline constexpr ModulationRate kRate1kHz{36, 3, "Status: FM 1kHz", "Status: AM 1kHz"};
// "400HZ" (after upper-casing) is 400 Hz, any other text 1 kHz.
const ModulationRate& RateFromText(const std::string& rate);

// Internal FM: the table from 1024, "YA" 01, the trigger back to free run, "X".
void RunInternalFM(SynthSession& s, double fHz, double devHz, float level,
                   const ModulationRate& rate);

// External FM offers 10, 20 and 40 kHz: the nearest, a tie going up.
double SnapExtDeviation(double kHz);
int32_t ExtFmDeviationScale(double kHz, double fHz);
// "YA" 01 and the external-FM command for the carrier and a snapped deviation.
void RunExternalFM(SynthSession& s, double fHz, double kHz);

// The voltage model of AM (peak-to-peak into 50 ohm, single precision).
float AmVolts(float dBm);
float AmLevel(float volts);
// The carrier voltage V0: the envelope kept between -20 dBm and +6 dBm (up to 3 GHz)
// or +10 dBm (above).
float AmCarrierAmplitude(float level, float m, double fHz);

// Internal AM: N single records at the carrier with the envelope's levels, "YA" 01,
// the trigger back to free run, "X".
void RunInternalAM(SynthSession& s, double fHz, float depthPercent, float level,
                   const ModulationRate& rate);
using ExtAmTable = std::array<int16_t, 4096>;
ExtAmTable ExtAmWords(const SynthCalTables& cal, double fHz, float depthPercent, float level);
// "YA" 01, the trigger back to free run, "YS" and the 32 blocks of 256 bytes.
void RunExternalAM(SynthSession& s, double fHz, float depthPercent, float level);

// "YA" 00: back to the CW point.
void StopModulation(SynthSession& s);

}  // namespace vorn
