/*
 * Plays the synthesizer's side of a byte stream. HostWrite gathers bytes in a pending buffer and
 * Parse cuts complete commands from it, logs them and hands them to Run, which changes memory or
 * mode state and queues replies for HostRead. Frequency records reach point memory first and are
 * decoded when a run command names their address. Levels are decoded through the tables in
 * calibration memory, so changes to that memory alter later results.
 */
#include "sim/synth_sim.h"

#include <algorithm>
#include <cstdio>

#include "platform/usb/ft_driver.h"
#include "sim/synth_level_model.h"

namespace vorn {

namespace {

// Each table takes 169 x 70 = 11830 bytes, so A ends at 19981, before B, and B ends at 32053,
// before block D at 32256.
constexpr uint32_t kTableA = 8152;
constexpr uint32_t kTableB = 20224;

uint32_t BigEndian(std::string_view b) {
  uint32_t v = 0;
  // The cast to an unsigned byte stops values above 127 from sign-extending into the higher bits.
  for (char c : b) v = (v << 8) | static_cast<uint8_t>(c);
  return v;
}

// Multiplier of a band code: frequency word = f x m.
double Multiplier(int code) {
  // Only the high nibble counts. Code 0x30 at 1.5 GHz means a word of 300,000,000.
  switch (code >> 4) {
    case 0x0:
    case 0x1: return 0.05;
    case 0x2: return 0.1;
    case 0x3: return 0.2;
    case 0x4: return 0.4;
    case 0x5: return 0.8;
    case 0x6: return 1.6;
    case 0x7: return 3.2;
    default: return 10.0;
  }
}

// The range a band code covers (the two ends of every band the device can lock in;
// the direct band 0x80 reaches 199 MHz, where the parking point uses it).
bool InBand(int code, double f, bool second) {
  // Lower ends are inclusive and upper ends exclusive. The second synthesizer has its own limits,
  // and some of its ranges overlap: 4.02 MHz is accepted under both 0x90 and 0xA0.
  switch (code >> 4) {
    case 0x0: return f >= 5.6e9;
    case 0x1: return f >= 4e9 && f < 5.6e9;
    case 0x2: return f >= 2e9 && f < 4e9;
    case 0x3: return f >= 1e9 && f < 2e9;
    case 0x4: return f >= 5e8 && f < 1e9;
    case 0x5: return f >= 2.5e8 && f < 5e8;
    case 0x6: return f >= 1.25e8 && f < 2.5e8;
    case 0x7: return second && f >= 6.25e7 && f < 1.25e8;
    case 0x8: return second ? f >= 4.15e6 && f < 6.25e7 : f >= 3e6 && f < 1.99e8;
    case 0x9: return second && f >= 4.0e6 && f < 6.25e7;
    case 0xA: return f >= 1e6 && f < (second ? 4.05e6 : 3e6);
    case 0xB: return f >= 3e5 && f < 1e6;
    default: return false;
  }
}

}  // namespace

SynthSim::SynthSim() : cal_(kCalMemorySize, 0xFF), points_(kPointMemorySize, 0) {
  // Blanks every record first, since the memory starts filled with 0xFF and only three records get
  // text below.
  for (int i = 1; i <= kIdentityRecords; ++i) SetIdentityRecord(i, "");
  SetIdentityRecord(1, "VornSource");
  SetSerialNumber(1234);
  SetIdentityRecord(15, "0403:6001");
  for (int k = 1; k <= kSynthSimGridPoints; ++k) {
    const std::string a = SynthSimModelRecord(1, k);
    const std::string b = SynthSimModelRecord(2, k);
    std::copy(a.begin(), a.end(), cal_.begin() + kTableA + 70 * (k - 1));
    std::copy(b.begin(), b.end(), cal_.begin() + kTableB + 70 * (k - 1));
  }
  // Blocks C (from 1150) and D (from 32256): kept by the host, used by nobody.
  for (uint32_t a = 0; a < 7002; ++a) {
    // Block C ends at 8151, directly before table A. The products wrap at 256, so offset 40 holds
    // 280 - 256 = 24.
    cal_[1150 + a] = static_cast<uint8_t>(a * 7);
    cal_[32256 + a] = static_cast<uint8_t>(a * 13);
  }
}

void SynthSim::SetIdentityRecord(int i, std::string_view text) {
  // An index outside 1..15 is ignored, which keeps the write within the first 165 bytes.
  if (i < 1 || i > kIdentityRecords) return;
  std::string r(text.substr(0, 11));
  r.resize(11, ' ');
  std::copy(r.begin(), r.end(), cal_.begin() + 11 * (i - 1));
}

std::string SynthSim::IdentityRecord(int i) const {
  if (i < 1 || i > kIdentityRecords) return {};
  const auto from = cal_.begin() + 11 * (i - 1);
  return std::string(from, from + 11);
}

void SynthSim::SetSerialNumber(int serial) {
  char text[24];
  std::snprintf(text, sizeof text, "%d B0007", serial);
  // The record keeps 11 characters, so a five-digit serial fills it exactly and a longer one cuts
  // into the batch.
  SetIdentityRecord(2, text);
}

// Copies the current bytes without a size check, so users of CalMemory may edit the vector but
// must not shrink it.
std::string SynthSim::CalTable(int output) const {
  const auto from = cal_.begin() + (output == 1 ? kTableA : kTableB);
  return std::string(from, from + 169 * 70);
}

// Commands run before this returns, so their replies are already queued. A command may be split
// over several writes.
void SynthSim::HostWrite(const uint8_t* data, size_t n) {
  pending_.append(reinterpret_cast<const char*>(data), n);
  Parse();
}

// Never waits: it hands over what is queued, up to n bytes, and returns that count.
size_t SynthSim::HostRead(uint8_t* buf, size_t n) {
  const size_t k = std::min(n, out_.size());
  std::copy_n(out_.begin(), k, buf);
  out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(k));
  return k;
}

void SynthSim::Purge(uint32_t mask) {
  // A partly received command stays in pending_, unlike in Reset.
  if (mask & FT_PURGE_RX) out_.clear();
}

// Drops both byte queues but keeps the memories, the mode state and the log.
void SynthSim::Reset() {
  out_.clear();
  pending_.clear();
}

std::optional<size_t> SynthSim::ArgBytes(std::string_view prefix, std::string_view rest) const {
  static const std::pair<const char*, size_t> kFixed[] = {
      {"Q", 0},  {"H", 0},  {"V", 0},  {"P", 3},  {"YI", 3}, {"YQ", 2}, {"YT", 1},
      {"Y9", 0}, {"YA", 1}, {"YB", 7}, {"Yb", 7}, {"X", 7},  {"x", 7},  {"YD", 7},
      {"Yd", 7}, {"YR", 6}, {"YS", 8192}, {"Z", 8}};
  if (prefix == "W") {
    if (rest.empty()) return std::nullopt;
    // One count byte, three address bytes and the data: a 14-byte record needs 18. Until the count
    // byte arrives the length is unknown.
    return 4 + static_cast<size_t>(static_cast<uint8_t>(rest[0]));
  }
  for (const auto& [p, n] : kFixed)
    if (prefix == p) return n;
  // Parse's lists of accepted letters must match the table above; a prefix missing here would be
  // run with no arguments.
  return 0;
}

void SynthSim::Parse() {
  size_t pos = 0;
  while (pos < pending_.size()) {
    std::string_view buf = std::string_view(pending_).substr(pos);
    std::string prefix;
    const char c = buf[0];
    if (c == 'Y') {
      // A lone Y cannot be classified yet, so it waits for the next write.
      if (buf.size() < 2) break;
      prefix = std::string(buf.substr(0, 2));
      if (std::string_view("IQT9ABbDdRS").find(buf[1]) == std::string_view::npos) {
        AppendBounded(log_, SimCommandRecord{prefix, {}, false}, logLimit_);
        pos += 2;
        continue;
      }
    } else if (std::string_view("QHVPWXxZ").find(c) != std::string_view::npos) {
      prefix = std::string(1, c);
    } else {
      // Drops just this one byte; whatever follows it is parsed as a new command.
      AppendBounded(log_, SimCommandRecord{std::string(1, c), {}, false}, logLimit_);
      pos += 1;
      continue;
    }
    const std::optional<size_t> need = ArgBytes(prefix, buf.substr(prefix.size()));
    // Leaves pos at the prefix, so the unfinished command is kept whole and examined again when
    // more bytes come.
    if (!need || buf.size() < prefix.size() + *need) break;
    const std::string args(buf.substr(prefix.size(), *need));
    pos += prefix.size() + *need;
    AppendBounded(log_, SimCommandRecord{prefix, args, true}, logLimit_);
    Run(prefix, args);
  }
  // Erasing once, after the loop, keeps the views into pending_ valid while commands run.
  pending_.erase(0, pos);
}

// Indexes args without checks, relying on Parse to pass the full length that ArgBytes gave. H and
// YR have no branch here, so they are only logged.
void SynthSim::Run(const std::string& prefix, std::string_view args) {
  if (prefix == "Q") {
    if (alive_) Reply(std::string(1, *alive_));
  } else if (prefix == "V") {
    std::string v = version_.substr(0, 3);
    v.resize(3, ' ');
    Reply(v);
  } else if (prefix == "P") {
    const size_t n = static_cast<uint8_t>(args[0]);
    const uint32_t address = BigEndian(args.substr(1, 2));
    std::string r(n, '\xFF');
    // Bytes past the end of memory keep the 0xFF fill, so the reply still has n bytes.
    for (size_t k = 0; k < n; ++k)
      if (address + k < cal_.size()) r[k] = static_cast<char>(cal_[address + k]);
    Reply(r);
  } else if (prefix == "W") {
    const uint32_t address = BigEndian(args.substr(1, 3));
    const std::string_view data = args.substr(4);
    // Data beyond the end of point memory is discarded, yet the command still counts as a write.
    for (size_t k = 0; k < data.size(); ++k)
      if (address + k < points_.size()) points_[address + k] = static_cast<uint8_t>(data[k]);
    ++pointWrites_;
  } else if (prefix == "YI") {
    runAddress_ = BigEndian(args);
    // Takes a snapshot: rewriting the record later does not change Output until the next YI.
    output_ = PointAt(runAddress_);
    running_ = true;
  } else if (prefix == "YQ") {
    phaseWord_ = static_cast<int>(BigEndian(args));
  } else if (prefix == "YT") {
    triggerMode_ = static_cast<uint8_t>(args[0]);
  } else if (prefix == "Y9") {
    if (status_) Reply(std::string(1, static_cast<char>(*status_)));
  } else if (prefix == "YA") {
    listMode_ = static_cast<uint8_t>(args[0]);
  } else if (prefix == "YB" || prefix == "Yb" || prefix == "X" || prefix == "x" ||
             prefix == "YD" || prefix == "Yd") {
    listRun_ = {prefix, BigEndian(args.substr(0, 3)), static_cast<int>(BigEndian(args.substr(3, 2))),
                static_cast<int>(BigEndian(args.substr(5, 2)))};
  } else if (prefix == "Z") {
    // Byte 4 lies between the two fields and is not stored.
    extFmWord_ = BigEndian(args.substr(0, 4));
    extFmScale_ = BigEndian(args.substr(5, 3));
  } else if (prefix == "YS") {
    extAm_.assign(4096, 0);
    for (size_t i = 0; i < 4096; ++i)
      extAm_[i] = static_cast<uint8_t>(args[2 * i]) * 256 + static_cast<uint8_t>(args[2 * i + 1]);
  }
}

SynthSimPoint SynthSim::Decode(std::string_view record) const {
  SynthSimPoint p;
  // A record shorter than 14 bytes leaves the remaining bytes zero.
  for (size_t k = 0; k < p.bytes.size() && k < record.size(); ++k)
    p.bytes[k] = static_cast<uint8_t>(record[k]);
  const auto& b = p.bytes;
  // Each half of the record is seven bytes: a four-byte word, a band code and a two-byte level, at
  // offsets 0 and 7.
  const uint32_t word1 = BigEndian(std::string_view(reinterpret_cast<const char*>(&b[0]), 4));
  const uint32_t word2 = BigEndian(std::string_view(reinterpret_cast<const char*>(&b[7]), 4));
  p.code1 = b[4] & 0xF0;
  p.code2 = b[11] & 0xF0;
  p.f1Hz = word1 / Multiplier(p.code1);
  p.f2Hz = word2 / Multiplier(p.code2);
  p.level1Word = b[5] * 256 + b[6];
  p.level2Word = b[12] * 256 + b[13];
  p.level1Dbm = SynthSimDecodeLevel(CalTable(1), 1, p.f1Hz, p.level1Word);
  p.level2Dbm = SynthSimDecodeLevel(CalTable(2), 2, p.f2Hz, p.level2Word);
  // A zero second word skips the second band check, so such a record is judged by its first
  // frequency alone.
  p.bandOk = InBand(p.code1, p.f1Hz, false) && (word2 == 0 || InBand(p.code2, p.f2Hz, true));
  return p;
}

double SynthSim::ExtAmLevel(size_t i, double fHz) const {
  // Before the first YS the table is empty, so every index gives 0.
  if (i >= extAm_.size()) return 0.0;
  return SynthSimDecodeLevel(CalTable(1), 1, fHz, extAm_[i]);
}

SynthSimPoint SynthSim::PointAt(uint32_t address) const { return Decode(PointBytes(address, 14)); }

std::string SynthSim::PointBytes(uint32_t address, size_t n) const {
  std::string r(n, '\0');
  // Addresses past the end of point memory read as zero, so the result is always n bytes long.
  for (size_t k = 0; k < n; ++k)
    if (address + k < points_.size()) r[k] = static_cast<char>(points_[address + k]);
  return r;
}

std::vector<std::string> SynthSim::CommandNames() const {
  std::vector<std::string> names;
  // Includes unknown commands, in order of arrival; with a log limit set, the oldest may be gone.
  for (const SimCommandRecord& r : log_) names.push_back(r.command);
  return names;
}

}  // namespace vorn
