#pragma once
// The synthesizer's commands as byte strings (multi-byte fields big-endian). A builder
// whose field does not fit (an address above 16777215, a 2-byte field above 65535, a
// negative value) gives nothing, so no command with a wrapped field is ever sent.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

// Point-memory addresses.
inline constexpr int32_t kSynthPlanBase = 1024;
inline constexpr int32_t kSynthCwPoint = 130064;
inline constexpr int32_t kSynthBandChangeTable = 130080;
inline constexpr int kSynthRecordSize = 14;

using SynthRecordBytes = std::array<uint8_t, kSynthRecordSize>;

// "P" n addr(2): n bytes of calibration memory.
std::optional<std::string> SynthMemReadCmd(int32_t count, int32_t address);
// "W" n addr(3) data: a write into the point memory (data of 1 to 255 bytes).
std::optional<std::string> SynthMemWriteCmd(int32_t address, const std::string& data);
std::optional<std::string> SynthRecordWriteCmd(int32_t address, const SynthRecordBytes& record);
// "YI" addr(3): run the point record at the address.
std::optional<std::string> SynthRunPointCmd(int32_t address);
// "YQ" word(2): the CW phase.
std::optional<std::string> SynthPhaseCmd(int32_t word);
// "YT" mode: 0 free run, 1 rising edge, 2 falling edge.
std::optional<std::string> SynthTriggerCmd(int32_t mode);
// "YA" mode: 00 stop lists and modulation, 01 modulation/complex, 0F level lists.
std::optional<std::string> SynthListModeCmd(int32_t mode);
// Two-letter (or one-letter) prefix, addr(3), count(2), dwell field(2): the list runs
// "YB"/"Yb", "X"/"x", "YD"/"Yd".
std::optional<std::string> SynthListRunCmd(const std::string& prefix, int32_t address,
                                           int32_t count, int32_t dwellField);

// "YR" word1(2) word2(2) dwell field(2): the phase hop.
std::optional<std::string> SynthPhaseHopCmd(int32_t word1, int32_t word2, int32_t dwellField);

inline const std::string kSynthAliveCmd = "Q";
inline const std::string kSynthHelloCmd = "H";
inline const std::string kSynthVersionCmd = "V";
inline const std::string kSynthLockCmd = "Y9";

}  // namespace vorn
