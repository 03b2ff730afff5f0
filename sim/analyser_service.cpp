/*
 * Models the analyser's hardware well enough to answer monitor, lock, receiver and memory
 * commands. A reading starts at the plan record the decoder was last sent to: its bytes give
 * frequency and level, the replaceable model functions turn these into receiver levels, and the
 * result is scaled to integer counts. The models are called anew for every command, so a test can
 * swap them between two commands. The handlers refer to the service object itself and read its
 * public fields when they run.
 */
#include "sim/analyser_service.h"

#include <array>
#include <cmath>

#include "sim/analyser_sim.h"
#include "sim/plan_decoder.h"

namespace vorn::sim {

namespace {

constexpr double kRefFreq = 335544320.0;
// Synthesizer multiplier by band 0..10.
constexpr std::array<double, 11> kBandMultiplier = {0.25, 0.5, 0.5, 1, 2, 4, 8, 16, 8, 8, 8};
// Decimation factor by bandwidth index (140 kHz ... 10 Hz).
constexpr std::array<double, 11> kDecimation = {1, 2, 4, 8, 12, 24, 120, 240, 1200, 2400, 12000};
// Comes to exactly 32000 counts for a value of 1.0 at decimation 1.
constexpr double kCountsPerUnit = 262144.0 / 8.192;
constexpr uint32_t kFactoryCalLength = 65536;
constexpr uint32_t kFactoryCalData = 65539;

// Words are numbered from 1, so word 1 starts at byte 0 and word 14 at byte 52. Callers check the
// record length first, since substr throws when the start lies past the end.
uint32_t Word32(std::string_view r, std::size_t word) {
  return AnalyserSim::BigEndian(r.substr(4 * (word - 1), 4));
}
uint32_t Word16(std::string_view r, std::size_t word) {
  // Words 15 and 16 follow the fourteen 32-bit words.
  return AnalyserSim::BigEndian(r.substr(56 + 2 * (word - 15), 2));
}

// Straight-line frequency response through the self-test's expected levels.
double Interpolate(double f, const std::array<std::pair<double, double>, 5>& pts) {
  // Outside the table the nearest end value holds, so an untuned source at 0 Hz gets the first
  // one. Points must be in rising frequency order. With (1 MHz, -2.3) and (50 MHz, 0.0), 25.5 MHz
  // gives t = 0.5 and -1.15 dB.
  if (f <= pts.front().first) return pts.front().second;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    if (f <= pts[i].first) {
      const double t = (f - pts[i - 1].first) / (pts[i].first - pts[i - 1].first);
      return pts[i - 1].second + t * (pts[i].second - pts[i - 1].second);
    }
  }
  return pts.back().second;
}

void AppendWordLE(std::string& out, double value, double factor) {
  const double counts = std::nearbyint(value * factor * kCountsPerUnit);
  // Clamping has to come before the cast, because converting a double outside the int32_t range is
  // undefined. At decimation 12000 the limit is reached at a value of about 5.59.
  const double held = std::fmax(-2147483648.0, std::fmin(2147483647.0, counts));
  const uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(held));
  // A value of 1.0 at factor 1 is 32000 counts and goes out as 00 7D 00 00.
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
}

}  // namespace

namespace {

// One synthesizer half of a record: reference divider, integer and fraction words from
// base, its band in the given bits of word 15.
std::optional<double> SynthHalfHz(std::string_view r, std::size_t base, int bandShift) {
  if (r.size() < 60) return std::nullopt;
  // Four bits can hold 0 to 15, but the table ends at 10; higher bands give no frequency.
  const uint32_t band = (Word16(r, 15) >> bandShift) & 0xF;
  if (band >= kBandMultiplier.size()) return std::nullopt;
  // The low byte of each word is not part of the number, hence the shift; a zero divider is
  // refused before the division below.
  const double refDiv = Word32(r, base) >> 8;
  if (refDiv <= 0) return std::nullopt;
  const double n = Word32(r, base + 1) >> 8;
  const double frac = Word32(r, base + 6) >> 8;
  // The fraction counts in steps of 1/2^24. With divider 16, integer 100 and fraction 0x800000
  // this is 20971520 x 100.5 = 2107637760 Hz; band 4 then halves it to 1053818880 Hz.
  const double vco = kRefFreq / refDiv * (n + frac / 16777216.0);
  const double m = kBandMultiplier[band];
  // Bands 8 to 10 are mixed down from the reference, so here a higher oscillator frequency gives a
  // lower output.
  return band >= 8 ? kRefFreq - vco / m : vco / m;
}

}  // namespace

std::optional<double> PlanRecordRfHz(std::string_view r) { return SynthHalfHz(r, 1, 12); }

std::optional<double> PlanRecordLoHz(std::string_view r) { return SynthHalfHz(r, 8, 4); }

int PlanRecordLevelDac(std::string_view r) {
  if (r.size() < 60) return 0;
  return static_cast<int>((Word16(r, 16) >> 4) & 0x3FF);
}

std::string UniformLevelRecords() {
  std::string record(180, '\0');
  // Each of the 36 entries takes 5 bytes: level, DAC value, and a last byte left at zero. The
  // level is sign and magnitude in hundredths of a dBm, high byte first: +15 dBm is 05 DC, -20 dBm
  // is 87 D0.
  for (int k = 1; k <= 36; ++k) {
    const int level = 15 - (k - 1);  // dBm
    const int magnitude = std::abs(level) * 100;
    const int dac = 100 + 15 * (k - 1);
    const std::size_t at = static_cast<std::size_t>(5 * (k - 1));
    record[at] = static_cast<char>((level < 0 ? 0x80 : 0) | ((magnitude >> 8) & 0x7F));
    record[at + 1] = static_cast<char>(magnitude & 0xFF);
    record[at + 2] = static_cast<char>(dac >> 8);
    record[at + 3] = static_cast<char>(dac & 0xFF);
  }
  std::string all;
  // 129 copies of 180 bytes make 23220, which from address 8152 end at 31371, inside the EEPROM.
  for (int i = 0; i < 129; ++i) all += record;
  return all;
}

// Inverse of the DAC column above: 100 gives 15 dBm, 325 gives 0 and 625 gives -20. Values outside
// that range are extrapolated, not clamped.
double UniformLevelOfDac(int dac) { return (325.0 - dac) / 15.0; }

AnalyserService::AnalyserService(AnalyserSim& sim, const PlanDecoder& plan)
    : sim_(sim), plan_(plan) {
  lockStatus = [](double) { return 7; };
  monitorWords = [] { return std::array<uint16_t, 4>{427, 427, 427, 427}; };  // 1.5 V each
  // Reads portsJoined at each call, so a test can join or open the ports after construction. Open
  // ports ignore the source level.
  port2Db = [this](const TunedPoint& p) {
    if (!portsJoined) return -90.0;
    static const std::array<std::pair<double, double>, 5> response = {
        {{1e6, -2.3}, {50e6, 0.0}, {1e9, 0.7}, {3e9, -0.4}, {6e9, 0.9}}};
    return p.levelDbm + Interpolate(p.rfHz, response);
  };
  refDb = [](const TunedPoint& p) {
    static const std::array<std::pair<double, double>, 5> response = {
        {{1e6, -6.1}, {50e6, -4.0}, {1e9, -2.4}, {3e9, -2.4}, {6e9, -0.5}}};
    return p.levelDbm + Interpolate(p.rfHz, response);
  };
  sim_.WriteEeprom(kLevelRecordsAddress, UniformLevelRecords());
  Install();
}

void AnalyserService::SetFactoryCal(std::string_view file) {
  const uint32_t n = static_cast<uint32_t>(file.size());
  // The length is stored high byte first, so 70000 becomes 01 11 70. Flash has room for 983037
  // data bytes; WriteFlash drops what lies beyond.
  const char len[3] = {static_cast<char>((n >> 16) & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                       static_cast<char>(n & 0xFF)};
  sim_.WriteFlash(kFactoryCalLength, std::string_view(len, 3));
  sim_.WriteFlash(kFactoryCalData, file);
}

TunedPoint AnalyserService::Tuned() const {
  TunedPoint t;
  if (plan_.goToAddress < 0) return t;
  const PlanRecordBytes* r = plan_.RecordAt(static_cast<uint32_t>(plan_.goToAddress));
  if (!r) return t;
  const std::string_view bytes(reinterpret_cast<const char*>(r->data()), r->size());
  // A record without a usable band leaves the frequency at 0, but its level is still taken.
  t.rfHz = PlanRecordRfHz(bytes).value_or(0.0);
  t.levelDac = PlanRecordLevelDac(bytes);
  t.levelDbm = levelOfDac(t.levelDac);
  return t;
}

std::string AnalyserService::Reading() const {
  const TunedPoint tuned = Tuned();
  // The index is held within 0 to 10 so that it cannot leave the decimation table.
  const double factor = kDecimation[static_cast<std::size_t>(
      bandwidthIndex < 0 ? 0 : (bandwidthIndex > 10 ? 10 : bandwidthIndex))];
  // Levels become amplitudes, hence the division by 20: -20 dB is 0.1, or 3200 counts at
  // decimation 1.
  const double a0 = std::pow(10.0, refDb(tuned) / 20.0);
  const double b3 = std::pow(10.0, port2Db(tuned) / 20.0);
  std::string out;
  // a0, a3, b0, b3: in-phase then quadrature.
  for (double v : {a0, 0.0, 0.0, 0.0, 0.0, 0.0, b3, 0.0}) AppendWordLE(out, v, factor);
  return out;
}

void AnalyserService::Install() {
  const auto countInFirst = [](const AnalyserSim&, std::string_view fixed) -> size_t {
    return fixed.empty() ? 0 : static_cast<uint8_t>(fixed[0]);
  };
  sim_.AddCommand({"T", 0, {}, [this](AnalyserSim& s, std::string_view) {
                     std::string out;
                     for (uint16_t w : monitorWords()) {
                       // Monitor words go out high byte first, unlike those of "YU": 427 is sent
                       // as 01 AB.
                       out.push_back(static_cast<char>(w >> 8));
                       out.push_back(static_cast<char>(w & 0xFF));
                     }
                     s.Reply(out);
                   }});
  sim_.AddCommand({"I", 0, {}, [this](AnalyserSim& s, std::string_view) {
                     s.Reply(std::string(1, static_cast<char>(lockStatus(Tuned().rfHz))));
                   }});
  sim_.AddCommand({"YU", 0, {}, [this](AnalyserSim& s, std::string_view) { s.Reply(Reading()); }});
  sim_.AddCommand({"EE", 3, countInFirst, [this](AnalyserSim& s, std::string_view a) {
                     // The fixed arguments are the count and a two-byte address; the data starts
                     // at offset 3. A block whose acknowledgement is dropped is still written and
                     // counted.
                     const uint32_t address = AnalyserSim::BigEndian(a.substr(1, 2));
                     s.WriteEeprom(address, a.substr(3));
                     ++eepromWrites_;
                     if (!dropAckAt.count(address)) s.Reply("*");
                   }});
  sim_.AddCommand({"p", 4, {}, [this](AnalyserSim& s, std::string_view a) {
                     const uint32_t address = AnalyserSim::BigEndian(a.substr(1, 3));
                     // Only the start address is compared, so a read that begins just below the
                     // limit is answered in full.
                     if (flashSilentFrom && address >= *flashSilentFrom) return;
                     s.Reply(s.ReadFlash(address, static_cast<uint8_t>(a[0])));
                   }});
}

}  // namespace vorn::sim
