#pragma once
// The simulated analyser on a mixer bench: analyser port 1 on the mixer's RF port,
// port 2 on its IF port, the LO port fed by an outside source; or, for the calibration
// steps, standards, a thru or a power sensor on the test cables.
//
// Readings follow the point the source rests on (the plan record of the last "YI"): the
// source at the record's RF frequency, the receivers hearing 1 337 500 Hz below its
// receiver LO. "YL" and "Yl" (mixer receivers) drive port 1, "YM" drives port 2; "YU"
// answers one record of the four receivers, "Yu" the low-frequency blocks.
//
// The source's wave of 1 (receiver units) carries unitDbm; a power sensor on port 1
// reads the power incident on it.

#include <functional>
#include <string>

#include "platform/visa.h"
#include "sim/mixer_model.h"
#include "sim/power_sensor_sim.h"

namespace vorn {
class AnalyserSim;
class PlanDecoder;
}  // namespace vorn

namespace vorn::sim {

class MixerSetupSim {
public:
  // Installs "YL", "YM", "Yl", "YU" and "Yu" on the analyser (the path commands still
  // reach the handlers they replace). plan is the analyser's plan memory
  // (InstallPlanCommands); both must outlive the commands' use.
  MixerSetupSim(AnalyserSim& analyser, const PlanDecoder& plan);
  MixerSetupSim(AnalyserSim&, const PlanDecoder&&) = delete;
  MixerSetupSim(const MixerSetupSim&) = delete;
  MixerSetupSim& operator=(const MixerSetupSim&) = delete;

  enum class Fitted { Mixer, Cables, PowerSensor };
  // What is on the test cables: the mixer, what `cables` connects, or a sensor on port 1
  // (port 2 left open).
  Fitted fitted = Fitted::Mixer;
  Connection cables = ConnectStandards(IdealLoad(), IdealLoad());
  Cplx sensorMatch = 0.0;

  MixerModel mixer;
  ErrorModelFn errorModel = [](double) { return SwitchTermsOnly(0.0, 0.0); };
  // The LO at the mixer's LO port now (off when not set).
  std::function<LoDrive()> lo;
  Cplx drive{0.8, 0.6};
  double unitDbm = 0.0;
  // Bandwidth index the reply words are scaled for.
  int bwIndex = 0;

  // The tuned point.
  double SourceHz() const;
  double HeardHz() const;
  bool Reverse() const { return reverse_; }
  // The receivers now.
  ReceiverSet Receivers() const;
  // Power incident on a sensor on port 1 now (dBm).
  double SensorDbm() const;
  int Readings() const { return readings_; }

private:
  AnalyserSim& analyser_;
  const PlanDecoder& plan_;
  bool reverse_ = false;
  int readings_ = 0;
};

// A power sensor on port 1 of the bench: before each command it is given the power and
// frequency the analyser's source delivers into it.
class BenchSensor final : public VisaInstrument {
public:
  BenchSensor(MixerSetupSim& bench, PowerSensorSim& sensor) : bench_(bench), sensor_(sensor) {}
  void OnWrite(const std::string& text) override;
  std::string OnRead() override;
  void OnTimeout(int ms) override { sensor_.OnTimeout(ms); }

private:
  void Follow();
  MixerSetupSim& bench_;
  PowerSensorSim& sensor_;
};

}  // namespace vorn::sim
