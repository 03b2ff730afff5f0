/*
 * Encodes sweep points into binary plan records and builds the commands that go with them.
 * PlanEncoder takes points in order: it computes the synthesiser words, merges in level and port-2
 * offset, packs the record and appends a full or short frame to a batch. Since the short form
 * depends on the previous record, the encoder carries state from point to point. AddPoint reports
 * when the batch is due, and the caller must then take it and call ClearBatch. ComputePlanRecords
 * drives the same encoder for its records alone.
 */
#include "instrument/plan_records.h"

#include <array>
#include <cmath>

#include "instrument/instrument_tables.h"
#include "instrument/plan_words.h"
#include "state/cal_in_force.h"

namespace vorn {

namespace {

void PutByte(std::string& s, int b) { s.push_back(static_cast<char>(static_cast<unsigned char>(b))); }

void PutAddress3(std::string& s, int address) {
  PutByte(s, (address >> 16) & 0xFF);
  PutByte(s, (address >> 8) & 0xFF);
  PutByte(s, address & 0xFF);
}

// Record bytes (0-based) the short form does not carry.
struct UncarriedMask {
  std::array<bool, kPlanRecordBytes> carried{};
  constexpr UncarriedMask() {
    // kShortFormBytes counts from 1, the mask from 0.
    for (int b : kShortFormBytes) carried[static_cast<std::size_t>(b - 1)] = true;
  }
};
constexpr UncarriedMask kMask{};

// The short form is usable only if every byte it leaves out is unchanged from the previous record.
bool UncarriedEqual(const PlanRecord& a, const PlanRecord& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!kMask.carried[i] && a[i] != b[i]) return false;
  return true;
}

int Bits(double word) { return static_cast<int>(word); }

// A word as the record holds it: its low 32 bits. The words of frequencies in the
// analyser's range always fit; anything else wraps rather than overflowing.
uint32_t Word32(double v) {
  if (v >= 0.0 && v < 4294967296.0) return static_cast<uint32_t>(v);
  if (!std::isfinite(v)) return 0;
  // fmod keeps the sign of its argument, so negatives are shifted up: -1 becomes 4294967295.
  double r = std::fmod(std::floor(v), 4294967296.0);
  if (r < 0) r += 4294967296.0;
  return static_cast<uint32_t>(r);
}

}  // namespace

float PlanLevelCap(float dBm, double f) { return (dBm > 6.0f && f > 6e9) ? 6.0f : dBm; }

// Words count from 1 and are stored high byte first: words 1 to 14 take four bytes each (offsets 0
// to 55), words 15 and 16 only their low 16 bits (56 to 59).
PlanRecord PackPlanRecord(const PlanWords& words) {
  PlanRecord r{};
  for (int n = 1; n <= 14; ++n) {
    const uint32_t v = Word32(words[n]);
    const std::size_t o = 4u * static_cast<std::size_t>(n - 1);
    r[o] = static_cast<uint8_t>(v >> 24);
    r[o + 1] = static_cast<uint8_t>(v >> 16);
    r[o + 2] = static_cast<uint8_t>(v >> 8);
    r[o + 3] = static_cast<uint8_t>(v);
  }
  for (int n = 15; n <= 16; ++n) {
    const uint32_t v = Word32(words[n]) & 0xFFFFu;
    const std::size_t o = 56u + 2u * static_cast<std::size_t>(n - 15);
    r[o] = static_cast<uint8_t>(v >> 8);
    r[o + 1] = static_cast<uint8_t>(v);
  }
  return r;
}

void LevelToPlanWords(const InstrumentTablesState& tables, double f, float dBm, PlanWords& words,
                      LevelWordCache* cache) {
  const int dac = LevelWordAt(tables, f, dBm, cache);
  words[15] = words[15] + 15.0;
  // The DAC value sits from bit 4 up. The OR cannot clear bits, so a second call on the same words
  // would mix two values.
  words[16] = Bits(words[16]) | (dac * 16);
}

std::string SegmentTableCommand(const PlanUploadState& plan) {
  int count = plan.SweepSegmentCount;
  if (count < 1) return {};
  if (count > 16) count = 16;
  std::string s = "W";
  // The length covers the count byte and seven bytes per segment, 15 for two segments; the cap of
  // 16 keeps it at 113 or less.
  PutByte(s, 7 * count + 1);
  PutAddress3(s, 0);
  PutByte(s, count);
  int address = kMainPlanAddress;
  for (int e = 1; e <= count; ++e) {
    const SweepSegmentEntry& seg = plan.SweepSegmentTable[static_cast<std::size_t>(e)];
    PutAddress3(s, address);
    PutByte(s, (seg.Points >> 8) & 0xFF);
    PutByte(s, seg.Points & 0xFF);
    PutByte(s, seg.CWByte);
    PutByte(s, seg.BandwidthIndex);
    // Segments lie back to back, so each starts where the points of the one before end.
    address += kRecordAddressStep * seg.Points;
  }
  return s;
}

std::string ListModeCommand(const PlanUploadState& plan) {
  std::string s = "YA";
  PutByte(s, plan.PlanModeFlag != 0 ? 1 : 0);
  return s;
}

std::string ReturnToStartCommand(const PlanUploadState& plan) {
  std::string s = "Y9";
  PutByte(s, plan.ReturnToStart == 1 ? 1 : 0);
  return s;
}

std::string GoToPointCommand(int address) {
  std::string s = "YI";
  PutAddress3(s, address);
  return s;
}

std::optional<std::string> PlanStatusText(const VnaState& state) {
  // With no calibration the panel is left as it is.
  if (!AnyCalInForce(state.cal)) return std::nullopt;
  return CalStatusOf(state, CalTextStyle::PlanUpload);
}

PlanEncoder::PlanEncoder(PlanUploadState& plan, const InstrumentTablesState& tables, int base, int points,
                         double start, double step, double ifOffset, float dBm)
    : plan_(plan), tables_(tables), base_(base), points_(points), start_(start), step_(step),
      ifOffset_(ifOffset), dBm_(dBm) {
  ResetPlanState(plan_.synth);
  // Replaces the value left by an earlier plan, which would otherwise decide bit 3 of the first
  // point's word 16.
  plan_.PrevPlanWord15Low = 99;
  // A batch passes the limit by at most one frame if it is cleared when due, so it does not
  // reallocate.
  batch_.reserve(kBatchLimit + 2 * (5 + kPlanRecordBytes));
}

// prev_ is kept on purpose: the first point of the next batch may still use the short form.
void PlanEncoder::ClearBatch() {
  batch_.clear();
  fullRecords_ = 0;
}

// Call with i rising by one from 0, because a short frame carries no address and is relative to
// the point before.
bool PlanEncoder::AddPoint(int i) {
  const double f = i * step_ + start_;
  const double fLO = f + ifOffset_;
  const std::size_t lf = static_cast<std::size_t>(i) + 1;
  if (lf < plan_.LowFreqPoint.size()) plan_.LowFreqPoint[lf] = f <= 900000.0 ? 1 : 0;

  ComputeSynthWords(plan_.synth, plan_.VCOTables, f, fLO, i != 0, words_);

  // Exactly -100 is a special level: 0x3E90 puts 1001 into the DAC field, so the result is above
  // the 1000 the look-up can give.
  if (dBm_ == -100.0f) {
    LevelToPlanWords(tables_, f, -20.0f, words_, &levelCache_);
    words_[16] = Bits(words_[16]) | 0x3E90;
  } else {
    LevelToPlanWords(tables_, f, PlanLevelCap(dBm_, f), words_, &levelCache_);
  }

  const int low15 = Bits(words_[15]) & 0xFF;
  // Bit 3 of word 16 marks a changed low byte in word 15. The comparison comes before the port-2
  // offset is added, so a change in the offset alone does not set it.
  if (low15 == plan_.PrevPlanWord15Low) words_[16] = Bits(words_[16]) & ~8;
  else words_[16] = Bits(words_[16]) | 8;
  plan_.PrevPlanWord15Low = low15;

  // The mask drops the low four bits, including what LevelToPlanWords added there, to make room
  // for the offset.
  words_[15] = (Bits(words_[15]) & 0xFFF0) + P2OffsetAt(tables_, f);

  const PlanRecord record = PackPlanRecord(words_);
  lastShort_ = havePrev_ && UncarriedEqual(record, prev_);
  prev_ = record;
  havePrev_ = true;

  if (lastShort_) {
    batch_.push_back('b');
    for (int b : kShortFormBytes) batch_.push_back(static_cast<char>(record[static_cast<std::size_t>(b - 1)]));
  } else {
    batch_.push_back('B');
    PutByte(batch_, kPlanRecordBytes);
    PutAddress3(batch_, base_ + kRecordAddressStep * i);
    batch_.append(reinterpret_cast<const char*>(record.data()), record.size());
    ++fullRecords_;
  }
  return batch_.size() > kBatchLimit || i == points_ - 1;
}

std::vector<PlanRecord> ComputePlanRecords(const VnaState& state, int base, int points, double start,
                                           double step, double ifOffset, float dBm) {
  // The encoder resets and updates its plan state, so it works on a copy and the caller's state
  // stays as it was.
  PlanUploadState plan = state.planUpload;
  PlanEncoder enc(plan, state.tables, base, points, start, step, ifOffset, dBm);
  std::vector<PlanRecord> out;
  out.reserve(static_cast<std::size_t>(points > 0 ? points : 0));
  for (int i = 0; i < points; ++i) {
    // The frames are not needed here; clearing them keeps the batch small.
    if (enc.AddPoint(i)) enc.ClearBatch();
    out.push_back(enc.LastRecord());
  }
  return out;
}

}  // namespace vorn
