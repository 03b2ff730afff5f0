/*
 * Computes the response of a limiting amplifier between two pads and turns it into the receiver
 * readings a simulated analyser sends. A "YU" command looks up the level bytes stored for the
 * parked point, converts them to dBm, builds the device at that level and renders one record. Each
 * reading is also logged in the bench, and that log drives the fault injection.
 */
#include "sim/amplifier_model.h"

#include <cmath>

#include "sim/analyser_sim.h"
#include "sim/receiver_renderer.h"

namespace vorn::sim {

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
}

// With the default values, -11 dBm in gives u = 1 and an output of 4 - 1.5, about 2.5 dBm.
double RappAmplifier::OutputDbm(double pinDbm) const {
  // In voltage units of sqrt(mW): u = G vin / vsat, vout = vsat u / (1 + u^2p)^(1/2p).
  const double u = std::pow(10.0, (pinDbm + gainDb - psatDbm) / 20.0);
  const double p2 = 2.0 * smoothness;
  const double vout = u / std::pow(1.0 + std::pow(u, p2), 1.0 / p2);
  return psatDbm + 20.0 * std::log10(vout);
}

Cplx RappAmplifier::Gain(double pinDbm) const {
  const double out = OutputDbm(pinDbm);
  const double mag = std::pow(10.0, (out - pinDbm) / 20.0);
  return std::polar(mag, (phaseDeg + amPmDegPerDb * out) * kDegToRad);
}

// For smoothness 2 and 4 dBm saturated power, u is 0.875 and the result about 1.84 dBm. The final
// -1 turns the uncompressed output into the compressed one.
double RappAmplifier::OutputP1dBDbm() const {
  // The gain is 1 dB down where (1 + u^2p)^(1/2p) = 10^(1/20).
  const double u = std::pow(std::pow(10.0, smoothness / 10.0) - 1.0, 1.0 / (2.0 * smoothness));
  return psatDbm + 20.0 * std::log10(u) - 1.0;
}

// Negative values are stored in two's complement: -1.5 dB becomes -1500, bytes FA 24. Scaled
// values must fit 16 bits, so offsets stay within about 32.7 dB.
std::string SensitivityTableBytes(double sensitivity, double levelOffsetDb) {
  const auto offset = static_cast<uint16_t>(static_cast<int16_t>(std::lround(levelOffsetDb * 1000.0)));
  const auto sens = static_cast<uint16_t>(static_cast<int16_t>(std::lround(sensitivity * 10.0)));
  std::string row;
  row += static_cast<char>(offset >> 8);
  row += static_cast<char>(offset & 0xFF);
  row += static_cast<char>(sens >> 8);
  row += static_cast<char>(sens & 0xFF);
  std::string out;
  out.reserve(7000);
  for (int r = 0; r < 1750; ++r) out += row;
  return out;
}

SMatrix AmplifierBench::DeviceAt(double levelDbm) const {
  if (throughConnected) return Thru();
  // The amplifier sees the level after the input pad, so that pad shifts the compression point;
  // the output pad does not.
  const Cplx g = amp.Gain(levelDbm - padInDb);
  const SMatrix amplifier{0.0, 1e-4, g, 0.0};
  return Cascade(Cascade(Attenuator(padInDb), amplifier), Attenuator(padOutDb));
}

std::string AmplifierBench::Reading(int point, std::optional<double> levelDbm) const {
  ReceiverRenderer r;
  // For a switched-off source, -100 dBm only selects the device's gain; the drive itself is 0.
  const double level = levelDbm.value_or(-100.0);
  const SMatrix dut = DeviceAt(level);
  r.connection = ConnectDevice([dut](double) { return dut; });
  // a0 reads the port-1 power in the units the sensitivity table converts back.
  r.drive = levelDbm ? sensitivity * std::pow(10.0, (level - levelOffsetDb) / 20.0) / 1000.0 : 0.0;
  const double f = pointFreq ? pointFreq(point) : 1e9;
  std::string out;
  AppendRecord(out, r.Receivers(f, false), bwIndex);
  return out;
}

void AttachAmplifierBench(AnalyserSim& analyser, const AnalyserPlanSide& side, AmplifierBench& bench) {
  PlanDecoder* plan = side.plan.get();
  analyser.AddCommand({"YU", 0, {}, [plan, &bench](AnalyserSim& a, std::string_view) {
                         const int point = plan->idlePoint;
                         std::optional<double> level;
                         const auto it = plan->levelBytes.find(point);
                         if (it != plan->levelBytes.end() && bench.levelOfBytes)
                           level = bench.levelOfBytes(it->second);
                         // Logged before the check below, so a limit of 3 still answers the third
                         // reading.
                         bench.readings.emplace_back(point, level.value_or(-100.0));
                         a.Reply(bench.Reading(point, level));
                         if (bench.silentAfterReadings >= 0 &&
                             static_cast<int>(bench.readings.size()) >= bench.silentAfterReadings)
                           a.SetAliveReply('x');
                       }});
}

}  // namespace vorn::sim
