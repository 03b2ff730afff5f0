#pragma once
// The simulated analyser's plan memory and the commands that write it: the segment
// table "W", full records "B", short records "b", list mode "YA", return to start
// "Y9", go to point "YI", and the level plans "N" / "YK" and the idle point "YN".
// Decoded from the command layouts alone, so what a test finds here is what the bytes
// said, not what the program meant.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorn {

using PlanRecordBytes = std::array<uint8_t, 60>;

struct DecodedSegment {
  uint32_t address = 0;  // plan address of the first record
  int points = 0;
  int cwByte = 0;
  int bandwidthIndex = 0;
};

class PlanDecoder {
public:
  enum class Status { NotMine, NeedMore, Done };
  struct Step {
    Status status = Status::NotMine;
    std::size_t consumed = 0;
    std::string reply;  // "*" for the acknowledged commands
  };

  // Decodes the command at the front of in. NotMine when it is no plan command,
  // NeedMore when its bytes have not all arrived yet.
  Step Consume(std::span<const uint8_t> in);

  // The plan memory, by record address (16-bit word address).
  const PlanRecordBytes* RecordAt(uint32_t address) const;
  std::size_t RecordCount() const { return records_.size(); }
  const std::vector<DecodedSegment>& Segments() const { return segments_; }
  int SegmentPoints() const;

  int listMode = -1;       // byte of the last "YA"
  int returnToStart = -1;  // byte of the last "Y9"
  int64_t goToAddress = -1;  // address of the last "YI"
  int idlePoint = -1;      // point of the last "YN"
  int levelPlanByte = -1;  // byte after the last "N"
  // Three level bytes per point (from 1) of the last "N"; of "YK" at its point.
  std::unordered_map<int, std::array<uint8_t, 3>> levelBytes;
  int yk1 = -1;            // byte after "YK"
  int fullRecords = 0, shortRecords = 0, acksSent = 0;

private:
  void StoreRecord(uint32_t address, const PlanRecordBytes& r);

  std::unordered_map<uint32_t, PlanRecordBytes> records_;
  std::vector<DecodedSegment> segments_;
  std::vector<uint8_t> segmentMemory_ = std::vector<uint8_t>(256, 0);
  bool haveLast_ = false;
  uint32_t lastAddress_ = 0;
  PlanRecordBytes last_{};
};

}  // namespace vorn
