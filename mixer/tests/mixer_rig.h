#pragma once
// The instrument window on simulated instruments: a text-command LO source on serial and
// GPIB, the USB generator, the library synthesizer, the power sensors on a simulated
// VISA bus, and the analyser's port-2 receiver from memory.

#include <functional>
#include <memory>
#include <string>

#include "instrument/low_freq_demod.h"
#include "mixer/mixer_chooser_controller.h"
#include "mixer/select_instrument_controller.h"
#include "sim/lo_source_sim.h"
#include "sim/power_sensor_sim.h"

namespace vorn::test {

// A port-2 receiver with a set magnitude; counts its readings.
class FixedReceiver final : public InternalReceiver {
public:
  bool ReadPort2(int bwIndex, int16_t lowFreq, double& re, double& im) override {
    ++reads;
    lastBw = bwIndex;
    lastLowFreq = lowFreq;
    re = magnitude * 0.6;
    im = magnitude * 0.8;
    return answers;
  }
  double magnitude = 0.01;
  bool answers = true;
  int reads = 0, lastBw = -1, lastLowFreq = 99;
};

// A generated sensitivity block: entry i has sensitivity (100 + i / 10) and offset
// (-i / 1000 dB), both exactly representable in the stored units.
inline std::string MakeSensitivityBlock() {
  std::string b;
  for (int i = 0; i < 1750; ++i) {
    const int off = -i;         // thousandths of a dB
    const int sens = 1000 + i;  // tenths
    b += static_cast<char>((off >> 8) & 0xFF);
    b += static_cast<char>(off & 0xFF);
    b += static_cast<char>((sens >> 8) & 0xFF);
    b += static_cast<char>(sens & 0xFF);
  }
  return b;
}

struct MixerRig {
  MixerRig() : MixerRig(BuildVariant::Program) {}
  explicit MixerRig(BuildVariant variant) {
    state.Variant = variant;
    state.tables.RXSensitivityData = MakeSensitivityBlock();
    serial.Attach(5, &tgr);
    gpib.Attach(11, &tgr);
    visa.Attach("USB0::0x2A8D::0x1918::MY00012345::0::INSTR", &useries);
    visa.Attach("USB0::0x0AAD::0x0137::100001::INSTR", &second);
    InstrumentLinks links;
    links.makeGenerator = [this]() -> std::unique_ptr<VendorGenerator> {
      ++generatorsMade;
      if (!generatorInstalled) throw std::runtime_error("class not registered");
      return std::make_unique<GeneratorRef>(generator);
    };
    links.makeSynth = [this]() -> std::unique_ptr<SynthObject> {
      if (!synthInstalled) throw std::runtime_error("library not found");
      return std::make_unique<SynthRef>(synth);
    };
    links.serial = &serial;
    links.gpib = &gpibRef;
    links.makeVisa = [this]() -> std::unique_ptr<VisaResourceManager> {
      if (visaBackEnd) return visaBackEnd();
      if (!visaInstalled) throw VisaError("not installed");
      return std::make_unique<SimVisaRef>(visa);
    };
    links.receiver = &receiver;
    sel = std::make_unique<SelectInstrumentController>(state, ext, links, svc.Get());
    sel->Form_Load();
  }

  // Selects the two entries and applies.
  void Apply(int lo, int meter) {
    sel->LoIndex = lo;
    sel->MeterIndex = meter;
    sel->Apply_Click();
  }

  // Forwarders, so the simulations outlive each object the window makes and drops.
  struct GeneratorRef final : VendorGenerator {
    explicit GeneratorRef(sim::VendorGeneratorSim& s) : s(s) {}
    int16_t Connect(const std::string& a) override { return s.Connect(a); }
    int16_t Read_SN(std::string& a) override { return s.Read_SN(a); }
    int16_t AfterConnect() override { return s.AfterConnect(); }
    int16_t SetFreqAndPower(double m, float d, int16_t x) override { return s.SetFreqAndPower(m, d, x); }
    void CloseStep1(int16_t& v) override { s.CloseStep1(v); }
    void CloseStep2() override { s.CloseStep2(); }
    sim::VendorGeneratorSim& s;
  };
  // The GPIB driver the window uses: the simulated bus unless a test points it elsewhere.
  struct GpibRef final : GpibDriver {
    explicit GpibRef(GpibDriver* d) : to(d) {}
    int ibdev(int b, int p, int s, int t, int e, int o) override { return to->ibdev(b, p, s, t, e, o); }
    void ibwrt(int ud, const std::string& t) override { to->ibwrt(ud, t); }
    std::string ibrd(int ud, int n) override { return to->ibrd(ud, n); }
    void ibloc(int ud) override { to->ibloc(ud); }
    std::string LastFailure() const override { return to->LastFailure(); }
    bool LastCallFailed() const override { return to->LastCallFailed(); }
    GpibDriver* to;
  };
  struct SynthRef final : SynthObject {
    explicit SynthRef(sim::SynthObjectSim& s) : s(s) {}
    int16_t FND() override { return s.FND(); }
    std::string SetFrequency(double m, double d) override { return s.SetFrequency(m, d); }
    std::string CloseSigGen() override { return s.CloseSigGen(); }
    sim::SynthObjectSim& s;
  };

  VnaState state;
  ExtInstrumentState ext;
  TestServices svc;
  sim::TextLoSim tgr;
  sim::VendorGeneratorSim generator;
  sim::SynthObjectSim synth;
  SimSerialPort serial;
  SimGpibBus gpib;
  GpibRef gpibRef{&gpib};
  // Set: the window's VISA back end (a loaded library, the usbtmc driver).
  std::function<std::unique_ptr<VisaResourceManager>()> visaBackEnd;
  SimVisa visa;
  sim::PowerSensorSim useries{sim::PowerSensorSim::Kind::USeries, &svc.clock};
  sim::PowerSensorSim second{sim::PowerSensorSim::Kind::SecondMaker, &svc.clock};
  FixedReceiver receiver;
  bool generatorInstalled = true, synthInstalled = true, visaInstalled = true;
  int generatorsMade = 0;
  std::unique_ptr<SelectInstrumentController> sel;
};

inline constexpr int kInternalMeter = 7;
inline constexpr int kKeysightU2000 = 3;
inline constexpr int kSecondMakerSensor = 5;

}  // namespace vorn::test
