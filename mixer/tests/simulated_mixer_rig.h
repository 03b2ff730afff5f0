#pragma once
// The conversion-loss dialog's controllers on the simulated bench: the analyser simulator
// renders a mixer (7 dB loss, mismatched RF and IF ports, feedthrough, LO leakage) between
// its ports through a full error model, the LO comes from the real signal-generator
// library driving the simulated synthesizer, the levels from a simulated sensor on
// port 1. Every step goes through the plan upload, the USB link and the point readers;
// the prompts connect what they name.

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "instrument/low_freq_demod.h"
#include "instrument/tests/instrument_rig.h"
#include "mixer/analyser_mix_readings.h"
#include "mixer/level_calibration.h"
#include "mixer/tests/ideal_kit.h"
#include "mixer/tests/recording_graph.h"
#include "mixer/tests/synth_host.h"
#include "sim/mixer_setup_sim.h"

namespace vorn::test {

// Tolerance of the corrected loss: the receiver words resolve 1 part in 7.68e6 of a unit
// at this bandwidth (readings of 0.1 to 1 unit: under 1e-5 dB), the sensor's replies
// carry 7 digits (under 1e-5 dB), the kit equals the simulated standards; 0.002 dB leaves
// a wide margin over these and is 25 times tighter than a user's 0.05 dB.
inline constexpr double kLossToleranceDb = 0.002;

inline constexpr const char* kSensorName = "USB0::0x2A8D::0x1918::MY00012345::0::INSTR";
inline constexpr int kSimLibrarySynth = 4, kSimSensorEntry = 3;

// Answers the connection prompts by fitting what they name.
class ConnectingPrompter final : public Prompter {
public:
  explicit ConnectingPrompter(sim::MixerSetupSim& bench) : bench_(bench) {}
  MsgResult Message(const std::string& text, const std::string&, MsgButtons b, MsgIcon) override {
    using sim::OneportStandard;
    shown.push_back(text);
    auto cables = [this](OneportStandard p1, OneportStandard p2) {
      bench_.fitted = sim::MixerSetupSim::Fitted::Cables;
      bench_.cables = sim::ConnectStandards(p1, p2);
    };
    if (text == "Connect calibration Short to port 1 and Open to port 2") cables(sim::IdealShort(), sim::IdealOpen());
    if (text == "Connect calibration Open to port 1 and Short to port 2") cables(sim::IdealOpen(), sim::IdealShort());
    if (text == "Connect calibration Load to port 1") cables(sim::IdealLoad(), sim::IdealOpen());
    if (text == "Connect calibration Load to port 2") cables(sim::IdealOpen(), sim::IdealLoad());
    if (text.rfind("Connect test cables using", 0) == 0) {
      bench_.fitted = sim::MixerSetupSim::Fitted::Cables;
      bench_.cables = sim::ConnectDevice([](double) { return sim::Thru(); });
    }
    if (text == "Connect cable that connects to the RF port of the mixer to the power meter.")
      bench_.fitted = sim::MixerSetupSim::Fitted::PowerSensor;
    return DefaultAnswer(b);
  }
  std::optional<std::string> Input(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> OpenFile(const FileDialogSpec&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const FileDialogSpec&) override { return std::nullopt; }
  std::vector<std::string> shown;

private:
  sim::MixerSetupSim& bench_;
};

// The mixer on the bench: a 7 dB loss, both ports mismatched, with a phase that turns
// with frequency.
inline sim::MixerModel BenchMixer() {
  sim::MixerModel m;
  m.conversionLossDb = 7.0;
  m.rfMatch = [](double f) { return std::polar(0.28, 0.6 - 2 * sim::kPi * f * 0.35e-9); };
  m.ifMatch = [](double f) { return std::polar(0.22, -1.9 - 2 * sim::kPi * f * 0.5e-9); };
  m.isolation = std::polar(0.03, 1.1);
  m.loToRf = 0.05;
  m.loToIf = 0.02;
  return m;
}

struct SimulatedMixerRig {
  // The graphs the measurement draws on (recording ones when not given).
  explicit SimulatedMixerRig(MixGraph* graph1 = nullptr, MixGraph* graph2 = nullptr)
      : g1(graph1 ? *graph1 : rg1), g2(graph2 ? *graph2 : rg2) {
    VnaState& s = ir.state;
    s.factory.MiscCorrOff = true;
    InitLowFreqFilter(s.rd.LowFreqFIR);
    s.plan.Port1Level = -10.0;
    s.plan.BandwidthIndex = 7;
    ir.StartUp();
    bench.bwIndex = 7;
    bench.errorModel = sim::TypicalErrorModel();
    bench.mixer = BenchMixer();
    bench.unitDbm = -8.0;
    bench.lo = [this] {
      const SynthHostState st = host.State();
      return sim::LoDrive{st.running, st.freqHz, st.levelDbm};
    };
    visa.Attach(kSensorName, &sensor);
    // An ideal kit given as tables; no thru data (ideal thru).
    SetIdealTableKit(s.kit.P1());

    svc = ir.svc;
    svc.prompter = &prompter;
    lib = SynthHost::Library();
    InstrumentLinks links;
    links.makeSynth = [l = lib] { return l->CreateObject(); };
    links.makeVisa = [this]() -> std::unique_ptr<VisaResourceManager> { return std::make_unique<SimVisaRef>(visa); };
    links.receiver = &receiver;
    sel = std::make_unique<SelectInstrumentController>(s, ext, links, svc);
    sel->Form_Load();
    dlg = std::make_unique<ConversionLossController>(s, ext, *sel, svc);
    cal = std::make_unique<MixerCalibration>(s, *dlg, readings, nullptr, svc);
    meas = std::make_unique<ConversionLossMeasurement>(s, ext, *dlg, *cal, level, *sel, readings, g1, g2, svc);
    levelCal = std::make_unique<MixerLevelCalibration>(s, ext, *dlg, *cal, level, *meas, *sel, readings, g1, g2, svc);
    dlg->Form_Load();
    sel->LoIndex = kSimLibrarySynth;
    sel->MeterIndex = kSimSensorEntry;
    sel->Apply_Click();
  }
  ~SimulatedMixerRig() { sel->CloseLOSigGen(); }

  // Plan, calibrations and measurement, as a user works the dialog top to bottom.
  void Run(bool ignore, const std::string& ifMhz = "10.0") {
    dlg->SetBox(7, "21");
    dlg->SetBox(5, ifMhz);
    dlg->Command2_Click();
    cal->Check2 = ignore;
    if (ignore) {
      cal->Thru_Click();  // the chained reflection steps only say they are switched off
    } else {
      cal->ShortOpen_Click();  // chains the load and the thru
    }
    cal->Apply_Click();
    levelCal->Command11_Click();
    bench.fitted = sim::MixerSetupSim::Fitted::Mixer;
    meas->Command8_Click();
  }


  InstrumentRig ir;
  UsbLinkStream stream{*ir.link};
  PointReaders readers{ir.state, stream, ir.svc};
  AnalyserMixReadings readings{*ir.uploader, stream, readers};
  AnalyserReceiver receiver{stream, readers};
  sim::MixerSetupSim bench{ir.sim, *ir.side.plan};
  ConnectingPrompter prompter{bench};
  sim::PowerSensorSim rawSensor{sim::PowerSensorSim::Kind::USeries, &ir.ts.clock};
  sim::BenchSensor sensor{bench, rawSensor};
  SimVisa visa;
  SynthHost host;
  std::shared_ptr<SynthLibrary> lib;
  Services svc;
  ExtInstrumentState ext;
  RecordingGraph rg1, rg2;
  MixGraph& g1;
  MixGraph& g2;
  MixLevelCal level;
  std::unique_ptr<SelectInstrumentController> sel;
  std::unique_ptr<ConversionLossController> dlg;
  std::unique_ptr<MixerCalibration> cal;
  std::unique_ptr<ConversionLossMeasurement> meas;
  std::unique_ptr<MixerLevelCalibration> levelCal;
};


}  // namespace vorn::test
