#pragma once
// The amplifier tests against the simulated analyser: the instrument rig, a Rapp
// amplifier on the bench at the level each step programs, an ideal response calibration,
// a sensitivity table that reads port-2 power back in dBm, a recording graph and a
// fixed date and time.

#include <map>
#include <memory>
#include <utility>

#include "instrument/settings_bytes.h"
#include "instrument/tests/instrument_rig.h"
#include "sim/amplifier_model.h"
#include "utilities/am_pm_controller.h"
#include "utilities/gain_compression_controller.h"

namespace vorn {

struct AmpRig {
  explicit AmpRig(int points = 11, double startHz = 1e9, double stepHz = 10e6,
                  BuildVariant variant = BuildVariant::Program)
      : rig(21, variant), stream(*rig.link) {
    VnaState& s = rig.state;
    s.plan.NumPoints = points;
    s.plan.StartFreq = startHz;
    s.plan.StepFreq = stepHz;
    s.plan.StopFreq = startHz + (points - 1) * stepHz;
    s.plan.Port1Level = -5.0;
    s.run.SweepSet = true;
    s.cal.CalOn = s.cal.CalS21 = true;
    for (int k = 0; k < points; ++k) {
      s.err.ErrTfRe[static_cast<std::size_t>(k)] = 1.0;
      s.err.ErrTfIm[static_cast<std::size_t>(k)] = 0.0;
    }
    s.folders.DataFolder = "/tmp";
    bench.sensitivity = 1000.0;  // readings well above the receiver words' resolution
    rig.sim.WriteEeprom(1150, sim::SensitivityTableBytes(bench.sensitivity, bench.levelOffsetDb));
    rig.sim.FixEepromSum();
    rig.StartUp();
    // The level bytes of every level at every point, as the host computes them: what the
    // analyser's source makes of them.
    for (int p = 1; p <= points; ++p) {
      const double f = s.plan.FreqOfPoint(p);
      for (int l = -25; l <= 6; ++l) {
        const std::string b = LevelBytes(s.tables, f, PointLevelCap(s, static_cast<float>(l), f));
        levelOf[{p, b}] = l;
      }
    }
    bench.pointFreq = [this](int p) { return rig.state.plan.FreqOfPoint(p); };
    bench.levelOfBytes = [this](const std::array<uint8_t, 3>& b) -> std::optional<double> {
      const std::string key(reinterpret_cast<const char*>(b.data()), 3);
      const auto it = levelOf.find({rig.side.plan->idlePoint, key});
      if (it == levelOf.end()) return std::nullopt;
      return it->second;
    };
    sim::AttachAmplifierBench(rig.sim, rig.side, bench);
    ports.state = &s;
    ports.link = rig.link.get();
    ports.settings = rig.settings.get();
    ports.stream = &stream;
    ports.svc = rig.svc;
    ports.graph = &graph;
    ports.busyPointer = [this](bool on) { busy.push_back(on); };
    ports.now = [] { return std::pair<std::string, std::string>{"19/12/2026", "06:10:00"}; };
    gc = std::make_unique<GainCompressionController>(ports);
    am = std::make_unique<AmPmController>(ports);
    gc->Form_Load();
    am->Form_Load();
  }

  ScriptedPrompter& Prompts() { return rig.ts.prompter; }
  std::vector<std::string> Messages() const { return rig.ts.prompter.MessageTexts(); }

  InstrumentRig rig;
  UsbLinkStream stream;
  sim::AmplifierBench bench;
  std::map<std::pair<int, std::string>, double> levelOf;
  RecordingAuxGraph graph;
  std::vector<bool> busy;
  AmpTestPorts ports;
  std::unique_ptr<GainCompressionController> gc;
  std::unique_ptr<AmPmController> am;
};

}  // namespace vorn
