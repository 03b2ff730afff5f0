// The conversion-loss measurement end to end on the simulated bench: the analyser
// simulator renders a mixer (7 dB loss, mismatched RF and IF ports, feedthrough, LO
// leakage) between its ports through a full error model, the LO comes from the real
// signal-generator library driving the simulated synthesizer, the levels from a simulated
// sensor on port 1. Every step goes through the plan upload, the USB link and the point
// readers; the prompts connect what they name.

#include <gtest/gtest.h>

#include <cmath>

#include "instrument/low_freq_demod.h"
#include "instrument/tests/instrument_rig.h"
#include "mixer/analyser_mix_readings.h"
#include "mixer/level_calibration.h"
#include "mixer/tests/recording_graph.h"
#include "mixer/tests/synth_host.h"
#include "sim/mixer_setup_sim.h"

namespace vorn::test {
namespace {

constexpr const char* kSensorName = "USB0::0x2A8D::0x1918::MY00012345::0::INSTR";
constexpr int kLibrarySynth = 4, kKeysightU2000 = 3;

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
sim::MixerModel BenchMixer() {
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
  SimulatedMixerRig() {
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
    // An ideal kit given as tables: load 0, short -1, open +1; no thru data (ideal thru).
    CalKitDef& k = s.kit.P1();
    k.LoadDataAvail = k.LoadDataRead = k.ShortOpenDataAvail = true;
    for (int i = 0; i < kKitTableRows; ++i) {
      const auto u = static_cast<std::size_t>(i);
      k.LoadData.Freq[u] = k.ShortData.Freq[u] = k.OpenData.Freq[u] = static_cast<float>(1e6 + i * 50e6);
      k.ShortData.Re[u] = -1.0f;
      k.OpenData.Re[u] = 1.0f;
    }

    svc = ir.svc;
    svc.prompter = &prompter;
    lib = SynthHost::Library();
    InstrumentLinks links;
    links.makeSynth = [l = lib] { return l->CreateObject(); };
    links.makeVisa = [this]() -> std::unique_ptr<VisaResourceManager> { return std::make_unique<VisaRef>(visa); };
    sel = std::make_unique<SelectInstrumentController>(s, ext, links, svc);
    sel->Form_Load();
    dlg = std::make_unique<ConversionLossController>(s, ext, *sel, svc);
    cal = std::make_unique<MixerCalibration>(s, *dlg, readings, nullptr, svc);
    meas = std::make_unique<ConversionLossMeasurement>(s, ext, *dlg, *cal, level, *sel, readings, g1, g2, svc);
    levelCal = std::make_unique<MixerLevelCalibration>(s, ext, *dlg, *cal, level, *meas, *sel, readings, g1, g2, svc);
    dlg->Form_Load();
    sel->LoIndex = kLibrarySynth;
    sel->MeterIndex = kKeysightU2000;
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

  struct VisaRef final : VisaResourceManager {
    explicit VisaRef(SimVisa& v) : v(v) {}
    std::vector<std::string> FindRsrc(const std::string& e) override { return v.FindRsrc(e); }
    std::unique_ptr<VisaSession> Open(const std::string& n, int a, int t, const std::string& o) override {
      return v.Open(n, a, t, o);
    }
    SimVisa& v;
  };

  InstrumentRig ir;
  UsbLinkStream stream{*ir.link};
  PointReaders readers{ir.state, stream, ir.svc};
  AnalyserMixReadings readings{*ir.uploader, stream, readers};
  sim::MixerSetupSim bench{ir.sim, *ir.side.plan};
  ConnectingPrompter prompter{bench};
  sim::PowerSensorSim rawSensor{sim::PowerSensorSim::Kind::USeries, &ir.ts.clock};
  sim::BenchSensor sensor{bench, rawSensor};
  SimVisa visa;
  SynthHost host;
  std::shared_ptr<SynthLibrary> lib;
  Services svc;
  ExtInstrumentState ext;
  RecordingGraph g1, g2;
  MixLevelCal level;
  std::unique_ptr<SelectInstrumentController> sel;
  std::unique_ptr<ConversionLossController> dlg;
  std::unique_ptr<MixerCalibration> cal;
  std::unique_ptr<ConversionLossMeasurement> meas;
  std::unique_ptr<MixerLevelCalibration> levelCal;
};


// What the model says, worked out from the simulator's own terms: port 2 as the load the
// IF port sees, port 1 as the load of a reverse reading, the mixer's reflections as the
// analyser's ports load them.
struct Oracle {
  sim::ErrorModelFn em = sim::TypicalErrorModel();
  sim::MixerModel mixer = BenchMixer();
  static sim::Cplx Load(const sim::ErrorBox& b, sim::Cplx g) {
    return b.sourceMatch + b.trackIn * b.trackOut * g / (1.0 - b.directivity * g);
  }
  sim::Cplx Port2Load(double f) const { return Load(em(f).port2, em(f).switchFwd); }
  sim::Cplx Port1Load(double f) const { return Load(em(f).port1, em(f).switchRev); }
  sim::Cplx RfPort(double f) const {
    const sim::SMatrix s = mixer.Linear(f);
    return s.s11 + s.s12 * s.s21 * Port2Load(f) / (1.0 - s.s22 * Port2Load(f));
  }
  sim::Cplx IfPort(double f) const {
    const sim::SMatrix s = mixer.Linear(f);
    return s.s22 + s.s12 * s.s21 * Port1Load(f) / (1.0 - s.s11 * Port1Load(f));
  }
  // The reading without reflection correction: the loss times the mismatch of the RF port
  // with port 1, of the IF port with port 2, over that of the thru.
  double UncorrectedDb(double fRf, double fIf) const {
    const sim::Cplx es1Rf = em(fRf).port1.sourceMatch, es1If = em(fIf).port1.sourceMatch;
    const double m = std::abs(1.0 - es1If * Port2Load(fIf)) /
                     (std::abs(1.0 - es1Rf * RfPort(fRf)) * std::abs(1.0 - mixer.ifMatch(fIf) * Port2Load(fIf)));
    return -mixer.conversionLossDb + 20.0 * std::log10(m);
  }
};

// Tolerance of the corrected loss: the receiver words resolve 1 part in 7.68e6 of a unit
// at this bandwidth (readings of 0.1 to 1 unit: under 1e-5 dB), the sensor's replies
// carry 7 digits (under 1e-5 dB), the kit equals the simulated standards; 0.002 dB leaves
// a wide margin over these and is 25 times tighter than a user's 0.05 dB.
constexpr double kLossToleranceDb = 0.002;

TEST(SimulatedMixer, CalibratedMeasurementRecoversTheLossAndBothPortMatches) {
  SimulatedMixerRig r;
  ASSERT_TRUE(r.host.ok());
  ASSERT_EQ(r.ext.ExtInstrReady, -1);
  r.Run(false);
  ASSERT_TRUE(r.dlg->flags.MixReflCalApplied);
  ASSERT_TRUE(r.dlg->flags.MixLevelCalDone);
  EXPECT_EQ(r.prompter.shown,
            (std::vector<std::string>{
                "Connect calibration Short to port 1 and Open to port 2",
                "Connect calibration Open to port 1 and Short to port 2", "Connect calibration Load to port 1",
                "Connect calibration Load to port 2", "Connect test cables using calibrated Thru adaptor",
                "Connect cable that connects to the RF port of the mixer to the power meter."}));
  const Oracle o;
  const MixPlanState& plan = r.dlg->plan;
  ASSERT_EQ(plan.MixNumPoints, 21);
  double worst = 0.0, worstUncorrected = 0.0;
  for (int i = 1; i <= plan.MixNumPoints; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    const MixPlanPoint& p = plan.MixPlan[static_cast<std::size_t>(i)];
    SCOPED_TRACE(p.MeasRFFreq);
    const double db = r.cal->terms.MixConvLossDB[k];
    EXPECT_NEAR(db, -7.0, kLossToleranceDb);
    worst = std::max(worst, std::fabs(db + 7.0));
    worstUncorrected = std::max(worstUncorrected, std::fabs(o.UncorrectedDb(p.MeasRFFreq, p.IFFreq) + 7.0));
    // The port matches as the analyser's ports load them.
    const sim::Cplx rf = o.RfPort(p.MeasRFFreq), ifp = o.IfPort(p.IFFreq);
    EXPECT_NEAR(r.meas->results.MixRFRefl.Re[k], rf.real(), 1e-4);
    EXPECT_NEAR(r.meas->results.MixRFRefl.Im[k], rf.imag(), 1e-4);
    EXPECT_NEAR(r.meas->results.MixIFRefl.Re[k], ifp.real(), 1e-4);
    EXPECT_NEAR(r.meas->results.MixIFRefl.Im[k], ifp.imag(), 1e-4);
  }
  // The mismatch the correction removed is far above the tolerance.
  EXPECT_GT(worstUncorrected, 0.2);
  RecordProperty("worst_corrected_error_db", std::to_string(worst));
  // Graph 2 shows the RF return loss of the model; the last LO reached the synthesizer.
  ASSERT_EQ(r.g2.points.size(), 21u);
  EXPECT_NEAR(r.g2.points[0].second, 20 * std::log10(std::abs(o.RfPort(50e6))), 1e-3);
  EXPECT_NEAR(r.host.State().freqHz, 6010e6, 1.0);
  EXPECT_EQ(r.meas->Text15.rfind(" IF port return loss at last sweep point (mag and phase) =-13.", 0), 0u)
      << r.meas->Text15;
}

TEST(SimulatedMixer, WithReflectionsIgnoredTheReadingCarriesThePredictedMismatch) {
  SimulatedMixerRig r;
  ASSERT_TRUE(r.host.ok());
  r.Run(true);
  ASSERT_FALSE(r.dlg->flags.MixReflCalApplied);
  const Oracle o;
  const MixPlanState& plan = r.dlg->plan;
  for (int i = 1; i <= plan.MixNumPoints; ++i) {
    const MixPlanPoint& p = plan.MixPlan[static_cast<std::size_t>(i)];
    SCOPED_TRACE(p.MeasRFFreq);
    EXPECT_NEAR(r.cal->terms.MixConvLossDB[static_cast<std::size_t>(i - 1)], o.UncorrectedDb(p.MeasRFFreq, p.IFFreq),
                kLossToleranceDb);
  }
  EXPECT_EQ(r.meas->Text15, "No return loss values (no reflection calibration).");
}

TEST(SimulatedMixer, AnIfAtTheLowFrequencyReadsAsWell) {
  // 700 kHz: every IF reading goes through the low-frequency blocks and their filter.
  SimulatedMixerRig r;
  ASSERT_TRUE(r.host.ok());
  r.Run(false, "0.7");
  ASSERT_EQ(r.dlg->plan.MixPlan[1].IFLowFreq, 1);
  for (int k = 0; k < r.dlg->plan.MixNumPoints; ++k)
    EXPECT_NEAR(r.cal->terms.MixConvLossDB[static_cast<std::size_t>(k)], -7.0, kLossToleranceDb) << k;
  int lowReads = 0;
  for (const SimCommandRecord& c : r.ir.sim.Commands()) lowReads += c.command == "Yu";
  EXPECT_GT(lowReads, 0);
}

}  // namespace
}  // namespace vorn::test
