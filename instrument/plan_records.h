#pragma once
// The bytes of the sweep plan: 60-byte records packed from the plan words, the "W"
// segment table, and the batches of full ("B") and short ("b") records an upload sends.
// Plain computation, no instrument traffic.

#include <optional>
#include <string>
#include <vector>

#include "instrument/instrument_tables.h"
#include "state/vna_state.h"

namespace vorn {

inline constexpr int kMainPlanAddress = 256;
inline constexpr int kSinglePointAddress = 130064;
// Plan memory is addressed in 16-bit words: a record takes 30 addresses.
inline constexpr int kRecordAddressStep = 30;
// A batch is sent once it is longer than this.
inline constexpr std::size_t kBatchLimit = 139;
// Record bytes (1-based) that the short form carries, in the order it sends them.
inline constexpr int kShortFormBytes[14] = {10, 11, 22, 25, 26, 27, 38, 39, 50, 53, 54, 55, 57, 60};

// The plan's source level at f: +6 dBm at most above 6 GHz.
float PlanLevelCap(float dBm, double f);

// Words 1..14 as 32-bit, 15 and 16 as 16-bit values, most significant byte first.
PlanRecord PackPlanRecord(const PlanWords& words);

// Level bits of a point: word 15 + 15, word 16 OR level-DAC value x 16.
void LevelToPlanWords(const InstrumentTablesState& tables, double f, float dBm, PlanWords& words,
                      LevelWordCache* cache = nullptr);

// "W" with the first min(count, 16) segments; empty when count is below 1.
std::string SegmentTableCommand(const PlanUploadState& plan);

// "YA" with the list-mode byte, "Y9" with the return-to-start byte, "YI" with the
// three address bytes of a plan record.
std::string ListModeCommand(const PlanUploadState& plan);
std::string ReturnToStartCommand(const PlanUploadState& plan);
std::string GoToPointCommand(int address);

// The calibration-status text of panel 3 after a plan or level change; nothing when no
// calibration flag is set.
std::optional<std::string> PlanStatusText(const VnaState& state);

// Computes the records of one upload point by point and gathers them into batches.
class PlanEncoder {
public:
  PlanEncoder(PlanUploadState& plan, const InstrumentTablesState& tables, int base, int points,
              double start, double step, double ifOffset, float dBm);
  // The tables are held by reference: a temporary is refused.
  PlanEncoder(PlanUploadState&, const InstrumentTablesState&&, int, int, double, double, double,
              float) = delete;

  // Computes point i (0-based, in order) and appends it to the batch. True when the
  // batch is due to be sent (longer than 139 bytes, or the last point).
  bool AddPoint(int i);
  const std::string& Batch() const { return batch_; }
  int FullRecordsInBatch() const { return fullRecords_; }
  void ClearBatch();
  const PlanRecord& LastRecord() const { return prev_; }
  bool LastWasShort() const { return lastShort_; }

private:
  PlanUploadState& plan_;
  const InstrumentTablesState& tables_;
  int base_, points_;
  double start_, step_, ifOffset_;
  float dBm_;
  PlanWords words_;
  LevelWordCache levelCache_;
  PlanRecord prev_{};
  bool havePrev_ = false;
  bool lastShort_ = false;
  std::string batch_;
  int fullRecords_ = 0;
};

// The records an upload of the main plan computes, for tests and benchmarks: works on a
// copy of the plan state.
std::vector<PlanRecord> ComputePlanRecords(const VnaState& state, int base, int points, double start,
                                           double step, double ifOffset, float dBm);

}  // namespace vorn
