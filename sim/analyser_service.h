#pragma once
// The service side of the simulated analyser: what the hardware self-test, the EEPROM
// restore and the factory-calibration download talk to.
//
//  - The source rests on the plan record that the last "YI" named, as the plan-memory
//    decoder holds it: the RF frequency is taken back from the record's synthesizer
//    words and the level from its level-DAC value.
//  - "T" answers the four monitor words, "I" the lock status of the tuned point.
//  - "YU" answers one reading of the four receivers at the tuned point: a0, a3, b0, b3,
//    in-phase and quadrature words, least significant byte first.
//  - "EE" writes its block into the EEPROM and acknowledges it, unless the
//    acknowledgement of that block address is to be dropped.
//  - "p" flash reads answer nothing from a given address on, when asked to.
//
// Every model is a function the tests may replace to inject a fault.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vorn {

class AnalyserSim;
class PlanDecoder;

namespace sim {

// The test point the source is tuned to.
struct TunedPoint {
  double rfHz = 0.0;
  int levelDac = 0;
  double levelDbm = 0.0;
};

// RF frequency of a 60-byte plan record (words 1, 2, 7 and the RF band of word 15);
// nothing when the record is short or names no band.
std::optional<double> PlanRecordRfHz(std::string_view record);
// Receiver LO frequency of a record (words 8, 9, 14 and the LO band of word 15): the
// receivers hear what lies 1 337 500 Hz below it.
std::optional<double> PlanRecordLoHz(std::string_view record);
// Level-DAC value (bits 4 to 13 of word 16).
int PlanRecordLevelDac(std::string_view record);

// The level records of the service model: every grid frequency gets the same record,
// 36 levels from +15 dBm down to -20 dBm in 1 dB steps with DAC values 100, 115, ...,
// 625; so the DAC value of a level L is 325 - 15 L.
std::string UniformLevelRecords();
double UniformLevelOfDac(int dac);
inline constexpr uint32_t kLevelRecordsAddress = 8152;

class AnalyserService {
public:
  // Installs the service commands on sim (replacing "T", "I", "YU", "EE" and "p") and
  // writes the uniform level records into its EEPROM. The plan decoder (of
  // InstallPlanCommands) tells where the source rests. Both must outlive the commands'
  // use.
  AnalyserService(AnalyserSim& sim, const PlanDecoder& plan);
  AnalyserService(AnalyserSim&, const PlanDecoder&&) = delete;
  AnalyserService(const AnalyserService&) = delete;
  AnalyserService& operator=(const AnalyserService&) = delete;

  // Models (replace to inject faults).
  // Status byte of "I" at the tuned RF frequency: 7 all locked.
  std::function<int(double rfHz)> lockStatus;
  // The four monitor words of "T".
  std::function<std::array<uint16_t, 4>()> monitorWords;
  // Receiver levels in dB at the tuned point (port-2 test b3, port-1 reference a0).
  std::function<double(const TunedPoint&)> port2Db;
  std::function<double(const TunedPoint&)> refDb;
  // DAC value -> output level in dBm.
  std::function<double(int dac)> levelOfDac = UniformLevelOfDac;

  // Healthy defaults: with the ports joined b3 follows the level with a small
  // frequency response, open ports leave b3 at -90 dB.
  bool portsJoined = false;
  // Bandwidth index the reply words are scaled for (0..10).
  int bandwidthIndex = 0;

  // The factory calibration file in flash: length at 65536, bytes from 65539.
  void SetFactoryCal(std::string_view file);
  // "p" reads at or above this address answer nothing (the analyser falls silent).
  std::optional<uint32_t> flashSilentFrom;
  // "EE" blocks at these addresses are written but not acknowledged.
  std::set<uint32_t> dropAckAt;

  // Where the source rests now (all zero before the first "YI" of a known record).
  TunedPoint Tuned() const;
  int EepromWrites() const { return eepromWrites_; }

private:
  void Install();
  std::string Reading() const;

  AnalyserSim& sim_;
  const PlanDecoder& plan_;
  int eepromWrites_ = 0;
};

}  // namespace sim
}  // namespace vorn
