#pragma once
// The single-value settings: CW, phase, RF off, trigger mode, lock status and the
// hardware information. All of them work on the CW point at 130064, which the
// synthesizer runs after "YI" 01 FC 10.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "siggen/synth_session.h"

namespace vorn {

inline constexpr double kSynthMinHz = 300000.0;
inline constexpr double kSynthMaxHz = 8192000000.0;

// 15 identity records (element i = record i), element 10 replaced by the firmware
// version; element 0 unused.
using IdentityRecords = std::array<std::string, 16>;

// Where the phase divisor starts: SetPhase divides from 125 MHz on, the other users
// only above it.
enum class PhaseEdge { Inclusive, Exclusive };

// |phi| (limited to 360) x 16384 / 360, halves to even.
int32_t PhaseWord(double phi);
// w divided (halves up) by the factor of the band of fMHz; unchanged below the edge.
int32_t DividePhaseWord(int32_t w, double fMHz, PhaseEdge edge);
// The divided word for the phase hop: f in Hz.
int32_t PhaseWordScale(double fHz, int32_t w);

std::string SetCW(SynthSession& s, double fMHz, float level);
std::string SetPhaseDeg(SynthSession& s, double fMHz, float phi);
// The CW phase at CWFrequencyHz (the phase of SetPhase).
std::string SetCwPhase(SynthSession& s, double phi);
std::string RFOff(SynthSession& s);
// Sends RequestedTriggerMode after the alive test; false (mode unchanged, "No
// Response" shown) when the synthesizer did not answer.
bool SetTriggerMode(SynthSession& s);
bool ResetSigGenTrigger(SynthSession& s);
// "SETTRIGGER": "OK", or "Error. No Response." when the alive test failed.
std::string SetTrigger(SynthSession& s, int16_t mode);
// The status byte AND 5; nothing when no byte came.
std::optional<int> ReadLockByte(SynthSession& s);
std::string LockStatusText(std::optional<int> lock);
// Fills the records; false (after "No Response" was shown) when an alive test after a
// record failed, the rest then left empty.
bool ReadSynthHardwareInfo(SynthSession& s, IdentityRecords& records);

}  // namespace vorn
