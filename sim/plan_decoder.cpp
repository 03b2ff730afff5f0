#include "sim/plan_decoder.h"

namespace vorn {

namespace {

uint32_t Be3(std::span<const uint8_t> b, std::size_t at) {
  return (static_cast<uint32_t>(b[at]) << 16) | (static_cast<uint32_t>(b[at + 1]) << 8) | b[at + 2];
}

// 0-based positions in a record of the bytes a short record carries, in its order:
// word 3 bytes 2-3, word 6 byte 2, word 7 bytes 1-3, word 10 bytes 2-3, word 13 byte 2,
// word 14 bytes 1-3, word 15 high byte, word 16 low byte.
constexpr int kCarried[14] = {
    4 * 2 + 1, 4 * 2 + 2,               // word 3
    4 * 5 + 1,                          // word 6
    4 * 6 + 0, 4 * 6 + 1, 4 * 6 + 2,    // word 7
    4 * 9 + 1, 4 * 9 + 2,               // word 10
    4 * 12 + 1,                         // word 13
    4 * 13 + 0, 4 * 13 + 1, 4 * 13 + 2, // word 14
    56,                                 // word 15 high
    59,                                 // word 16 low
};

}  // namespace

const PlanRecordBytes* PlanDecoder::RecordAt(uint32_t address) const {
  auto it = records_.find(address);
  return it == records_.end() ? nullptr : &it->second;
}

int PlanDecoder::SegmentPoints() const {
  int n = 0;
  for (const auto& s : segments_) n += s.points;
  return n;
}

void PlanDecoder::StoreRecord(uint32_t address, const PlanRecordBytes& r) {
  records_[address] = r;
  last_ = r;
  lastAddress_ = address;
  haveLast_ = true;
}

PlanDecoder::Step PlanDecoder::Consume(std::span<const uint8_t> in) {
  Step s;
  if (in.empty()) return s;
  auto need = [&](std::size_t n) { return in.size() < n; };
  const uint8_t c0 = in[0];
  const int c1 = in.size() > 1 ? in[1] : -1;

  if (c0 == 'W') {
    if (need(5)) return {Status::NeedMore, 0, {}};
    const std::size_t len = in[1];
    if (need(5 + len)) return {Status::NeedMore, 0, {}};
    const uint32_t address = Be3(in, 2);
    for (std::size_t i = 0; i < len; ++i) {
      const std::size_t at = address + i;
      if (at >= segmentMemory_.size()) segmentMemory_.resize(at + 1, 0);
      segmentMemory_[at] = in[5 + i];
    }
    // The segment table lives at address 0: a count, then 7 bytes per segment.
    segments_.clear();
    const int count = segmentMemory_[0];
    for (int k = 0; k < count && 1u + 7u * (k + 1) <= segmentMemory_.size(); ++k) {
      const std::size_t o = 1 + 7u * k;
      DecodedSegment seg;
      seg.address = (static_cast<uint32_t>(segmentMemory_[o]) << 16) | (segmentMemory_[o + 1] << 8) | segmentMemory_[o + 2];
      seg.points = segmentMemory_[o + 3] * 256 + segmentMemory_[o + 4];
      seg.cwByte = segmentMemory_[o + 5];
      seg.bandwidthIndex = segmentMemory_[o + 6];
      segments_.push_back(seg);
    }
    ++acksSent;
    return {Status::Done, 5 + len, "*"};
  }
  if (c0 == 'B') {
    if (need(5)) return {Status::NeedMore, 0, {}};
    const std::size_t len = in[1];
    if (need(5 + len)) return {Status::NeedMore, 0, {}};
    PlanRecordBytes r{};
    for (std::size_t i = 0; i < len && i < r.size(); ++i) r[i] = in[5 + i];
    StoreRecord(Be3(in, 2), r);
    ++fullRecords;
    ++acksSent;
    return {Status::Done, 5 + len, "*"};
  }
  if (c0 == 'b') {
    if (need(15)) return {Status::NeedMore, 0, {}};
    PlanRecordBytes r = last_;
    for (int i = 0; i < 14; ++i) r[kCarried[i]] = in[1 + i];
    StoreRecord(haveLast_ ? lastAddress_ + 30 : 256, r);
    ++shortRecords;
    return {Status::Done, 15, {}};
  }
  if (c0 == 'N') {
    const std::size_t n = 2 + 3u * static_cast<std::size_t>(SegmentPoints());
    if (need(n)) return {Status::NeedMore, 0, {}};
    levelPlanByte = in[1];
    levelBytes.clear();
    for (int p = 0; p < SegmentPoints(); ++p)
      levelBytes[p + 1] = {in[2 + 3 * p], in[3 + 3 * p], in[4 + 3 * p]};
    return {Status::Done, n, {}};
  }
  if (c0 != 'Y') return s;
  if (c1 < 0) return {Status::NeedMore, 0, {}};
  switch (c1) {
    case 'A':
      if (need(3)) return {Status::NeedMore, 0, {}};
      listMode = in[2];
      return {Status::Done, 3, {}};
    case '9':
      if (need(3)) return {Status::NeedMore, 0, {}};
      returnToStart = in[2];
      ++acksSent;
      return {Status::Done, 3, "*"};
    case 'I':
      if (need(5)) return {Status::NeedMore, 0, {}};
      goToAddress = Be3(in, 2);
      return {Status::Done, 5, {}};
    case 'N':
      if (need(4)) return {Status::NeedMore, 0, {}};
      idlePoint = in[2] * 256 + in[3];
      return {Status::Done, 4, {}};
    case 'K': {
      if (need(8)) return {Status::NeedMore, 0, {}};
      yk1 = in[2];
      levelBytes[in[3] * 256 + in[4]] = {in[5], in[6], in[7]};
      return {Status::Done, 8, {}};
    }
    default:
      return s;
  }
}

}  // namespace vorn
