#include "sim/mixer_setup_sim.h"

#include <cmath>
#include <string_view>

#include "sim/analyser_service.h"
#include "sim/analyser_sim.h"
#include "sim/plan_decoder.h"

namespace vorn::sim {
namespace {

constexpr double kReceiverIfHz = 1337500.0;

std::string_view RecordOf(const PlanDecoder& plan) {
  if (plan.goToAddress < 0) return {};
  const PlanRecordBytes* r = plan.RecordAt(static_cast<uint32_t>(plan.goToAddress));
  if (!r) return {};
  return {reinterpret_cast<const char*>(r->data()), r->size()};
}

}  // namespace

MixerSetupSim::MixerSetupSim(AnalyserSim& analyser, const PlanDecoder& plan) : analyser_(analyser), plan_(plan) {
  // Path commands: the bench follows them, and so do the handlers they had.
  for (const auto& [prefix, reverse] : {std::pair<const char*, bool>{"YL", false}, {"Yl", false}, {"YM", true}}) {
    const SimCommand* old = analyser_.FindCommand(prefix);
    auto before = old ? old->handler : nullptr;
    const bool rev = reverse;
    analyser_.AddCommand({prefix, 0, {}, [this, before, rev](AnalyserSim& a, std::string_view args) {
                            reverse_ = rev;
                            if (before) before(a, args);
                          }});
  }
  analyser_.AddCommand({"YU", 0, {}, [this](AnalyserSim& a, std::string_view) {
                          ++readings_;
                          std::string out;
                          AppendRecord(out, Receivers(), bwIndex);
                          a.Reply(out);
                        }});
  analyser_.AddCommand({"Yu", 0, {}, [this](AnalyserSim& a, std::string_view) {
                          ++readings_;
                          std::string out;
                          AppendLowFreqBlocks(out, Receivers(), bwIndex);
                          a.Reply(out);
                        }});
}

double MixerSetupSim::SourceHz() const { return PlanRecordRfHz(RecordOf(plan_)).value_or(0.0); }

double MixerSetupSim::HeardHz() const { return PlanRecordLoHz(RecordOf(plan_)).value_or(0.0) - kReceiverIfHz; }

ReceiverSet MixerSetupSim::Receivers() const {
  const double fs = SourceHz(), fh = HeardHz();
  if (fitted == Fitted::Mixer)
    return RenderMixerReceivers(errorModel, mixer, lo ? lo() : LoDrive{}, fs, fh, reverse_, drive, unitDbm);
  if (std::fabs(fs - fh) >= kHeardWithinHz) return {};
  const SMatrix s = fitted == Fitted::Cables ? cables.At(fs) : SMatrix{sensorMatch, 0.0, 0.0, 1.0};
  return RenderReceivers(errorModel(fs), s, reverse_, drive);
}

double MixerSetupSim::SensorDbm() const {
  const double fs = SourceHz();
  const ErrorBox p1 = errorModel(fs).port1;
  const Cplx incident = p1.trackIn * drive / (1.0 - p1.sourceMatch * sensorMatch);
  return 20.0 * std::log10(std::abs(incident)) + unitDbm;
}

void BenchSensor::Follow() {
  sensor_.actualHz = bench_.SourceHz();
  sensor_.powerDBm = bench_.fitted == MixerSetupSim::Fitted::PowerSensor ? bench_.SensorDbm() : -100.0;
}

void BenchSensor::OnWrite(const std::string& text) {
  Follow();
  sensor_.OnWrite(text);
}

std::string BenchSensor::OnRead() {
  Follow();
  return sensor_.OnRead();
}

}  // namespace vorn::sim
