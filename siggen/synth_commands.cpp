/*
 * Builds the synthesizer's commands as byte strings and sends nothing itself. One helper appends
 * big-endian fields to a prefix and gives up at the first field that does not fit; the builders
 * differ in prefix, field order and field widths. Callers must test the result before sending it.
 */
#include "siggen/synth_commands.h"

#include <algorithm>
#include <initializer_list>

#include "base/byte_string.h"
#include "instrument/numeric.h"

namespace vorn {

namespace {

// A big-endian field of 1, 2 or 3 bytes.
struct Field {
  int32_t value;
  int bytes;
};

// The prefix and its fields; nothing when a field does not fit its bytes.
std::optional<std::string> Command(std::string s, std::initializer_list<Field> fields) {
  for (const Field& f : fields) {
    int hi = 0, mid = 0, lo = 0;
    bool ok = false;
    if (f.bytes == 3) {
      ok = Split3Bytes(f.value, hi, mid, lo);
      if (ok) s += ByteString({hi, mid, lo});
    } else if (f.bytes == 2) {
      ok = Split2Bytes(f.value, hi, lo);
      if (ok) s += ByteString({hi, lo});
    } else {
      // Any width other than 2 or 3 is taken as one byte.
      ok = AppendByte(s, f.value);
    }
    if (!ok) return std::nullopt;
  }
  return s;
}

}  // namespace

// The address has two bytes here, so it ends at 65535, while writes and runs take three.
std::optional<std::string> SynthMemReadCmd(int32_t count, int32_t address) {
  return Command("P", {{count, 1}, {address, 2}});
}

std::optional<std::string> SynthMemWriteCmd(int32_t address, const std::string& data) {
  if (data.empty()) return std::nullopt;
  // The length is cut to 256 before the cast so that a huge size cannot wrap into a valid count;
  // 256 does not fit one byte, so longer data is refused. Two bytes for 130080 give "W" 02 01 FC
  // 20 and then the data.
  std::optional<std::string> s =
      Command("W", {{static_cast<int32_t>(std::min<size_t>(data.size(), 256)), 1}, {address, 3}});
  if (!s) return std::nullopt;
  return *s + data;
}

std::optional<std::string> SynthRecordWriteCmd(int32_t address, const SynthRecordBytes& record) {
  return SynthMemWriteCmd(address, BytesToString(record));
}

std::optional<std::string> SynthRunPointCmd(int32_t address) {
  return Command("YI", {{address, 3}});
}

std::optional<std::string> SynthPhaseCmd(int32_t word) { return Command("YQ", {{word, 2}}); }

std::optional<std::string> SynthTriggerCmd(int32_t mode) { return Command("YT", {{mode, 1}}); }

std::optional<std::string> SynthListModeCmd(int32_t mode) { return Command("YA", {{mode, 1}}); }

std::optional<std::string> SynthListRunCmd(const std::string& prefix, int32_t address,
                                           int32_t count, int32_t dwellField) {
  return Command(prefix, {{address, 3}, {count, 2}, {dwellField, 2}});
}

std::optional<std::string> SynthPhaseHopCmd(int32_t word1, int32_t word2, int32_t dwellField) {
  return Command("YR", {{word1, 2}, {word2, 2}, {dwellField, 2}});
}

}  // namespace vorn
