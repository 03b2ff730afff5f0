#include "siggen/synth_commands.h"

#include "base/byte_string.h"
#include "instrument/numeric.h"

namespace vorn {

namespace {

bool Append3(std::string& s, int32_t value) {
  int hi = 0, mid = 0, lo = 0;
  if (!Split3Bytes(value, hi, mid, lo)) return false;
  s += ByteString({hi, mid, lo});
  return true;
}

bool Append2(std::string& s, int32_t value) {
  int hi = 0, lo = 0;
  if (!Split2Bytes(value, hi, lo)) return false;
  s += ByteString({hi, lo});
  return true;
}

bool Append1(std::string& s, int32_t value) { return AppendByte(s, value); }

}  // namespace

std::optional<std::string> SynthMemReadCmd(int32_t count, int32_t address) {
  std::string s = "P";
  if (!Append1(s, count) || !Append2(s, address)) return std::nullopt;
  return s;
}

std::optional<std::string> SynthMemWriteCmd(int32_t address, const std::string& data) {
  std::string s = "W";
  if (data.empty() || !Append1(s, static_cast<int32_t>(data.size())) || !Append3(s, address))
    return std::nullopt;
  return s + data;
}

std::optional<std::string> SynthRecordWriteCmd(int32_t address, const SynthRecordBytes& record) {
  return SynthMemWriteCmd(address, BytesToString(record));
}

std::optional<std::string> SynthRunPointCmd(int32_t address) {
  std::string s = "YI";
  if (!Append3(s, address)) return std::nullopt;
  return s;
}

std::optional<std::string> SynthPhaseCmd(int32_t word) {
  std::string s = "YQ";
  if (!Append2(s, word)) return std::nullopt;
  return s;
}

std::optional<std::string> SynthTriggerCmd(int32_t mode) {
  std::string s = "YT";
  if (!Append1(s, mode)) return std::nullopt;
  return s;
}

std::optional<std::string> SynthListModeCmd(int32_t mode) {
  std::string s = "YA";
  if (!Append1(s, mode)) return std::nullopt;
  return s;
}

std::optional<std::string> SynthListRunCmd(const std::string& prefix, int32_t address,
                                           int32_t count, int32_t dwellField) {
  std::string s = prefix;
  if (!Append3(s, address) || !Append2(s, count) || !Append2(s, dwellField)) return std::nullopt;
  return s;
}

}  // namespace vorn
