#pragma once
// A simulated mixer set-up for the isolation and compression windows: the analyser's
// source and receivers, the LO source (the library synthesizer's simulation), the
// cables and, when connected, a mixer that leaks each port into the others and
// converts RF to IF with a soft-limiting (tanh) output.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mixer/compression_measurement.h"
#include "mixer/isolation_measurement.h"
#include "mixer/tests/mixer_rig.h"

namespace vorn::test {

class MixerSetupSim final : public MixReadings, public InternalReceiver {
public:
  enum class Link { Thru, Mixer };

  explicit MixerSetupSim(sim::SynthObjectSim& lo) : lo_(lo) {}

  void SetSinglePoint(double f, double rxF, float dBm) override {
    src = f;
    rx = rxF - kRxOffsetHz;
    level = dBm;
  }
  void Send(const std::string& c) override { sent.push_back(c); }
  bool ReadFwd(int, int, Cplx& s) override { return s = {}, true; }
  bool ReadRev(int, int, Cplx& s) override { return s = {}, true; }
  bool ReadMixer(int, int, Cplx& s, Cplx& a0) override {
    s = {};
    a0 = Source();
    return true;
  }
  bool ReadThru(int, int lowFreq, Cplx& s21) override {
    ++reads;
    lowFreqReads += lowFreq != 0;
    s21 = Div(Port2(), Source());
    return true;
  }
  bool ReadRx4(int, int lowFreq, std::array<Cplx, 4>& r) override {
    ++reads;
    lowFreqReads += lowFreq != 0;
    r = {Source(), Cplx{}, Cplx{}, Port2()};
    return true;
  }
  bool ReadPort2(int, int16_t, double& re, double& im) override {
    const Cplx b = Port2();
    re = b.re;
    im = b.im;
    return true;
  }

  // The source wave at port 1 (V) for the level set.
  Cplx Source() const { return {0.1 * std::pow(10.0, level / 20.0), 0.0}; }
  // The cables' transmission at f: a little loss falling with frequency and a delay.
  static Cplx Cable(double f) {
    const double mag = 0.9 - 0.02 * f / 1e9, ph = -2e-9 * f * 2 * M_PI;
    return {mag * std::cos(ph), mag * std::sin(ph)};
  }
  static bool Near(double a, double b) { return std::fabs(a - b) < 1.0; }
  static double Lin(double dB) { return std::pow(10.0, dB / 20.0); }

  // What reaches the port-2 receiver tuned to rx.
  Cplx Port2() const {
    Cplx b{};
    const double loHz = lo_.freqMHz * 1e6;
    const Cplx lo{0.1 * Lin(lo_.levelDBm), 0.0};
    const bool loOn = lo_.connected && loHz > 0;
    if (link == Link::Thru) {
      if (Near(rx, src)) b = Add(b, Mul(Source(), Cable(src)));
      if (loOn && Near(rx, loHz)) b = Add(b, Mul(lo, Cable(loHz)));
      return b;
    }
    if (Near(rx, src)) b = Add(b, Mul(Mul(Source(), Cable(src)), {Lin(rfToIfDb) * 0.6, Lin(rfToIfDb) * 0.8}));
    if (loOn && Near(rx, loHz)) b = Add(b, Mul(Mul(lo, Cable(loHz)), {0.0, Lin(loLeakDb)}));
    if (loOn && Near(rx, std::fabs(loHz - src)) && !ifDead) {
      const double vin = Source().re * CplxMag(Cable(src).re, Cable(src).im);
      const double vout = compresses ? saturation * std::tanh(vin / saturation) : vin;
      b = Add(b, Cplx{vout * Lin(conversionDb), 0.0});
    }
    return b;
  }

  // The compression the model gives at a port-1 level (dB against a level far below).
  double CompressionAt(double dBm) const {
    const double vin = 0.1 * Lin(dBm) * CplxMag(Cable(src).re, Cable(src).im);
    return 20.0 * std::log10(saturation * std::tanh(vin / saturation) / vin);
  }

  Link link = Link::Thru;
  double rfToIfDb = -35.0;   // RF port to IF port
  double loLeakDb = -40.0;   // LO port to the port on port 2 (IF or RF)
  double conversionDb = -7;  // small-signal conversion gain
  double saturation = 0.05;  // output limit of the tanh model (V at the mixer's input scale)
  bool compresses = true, ifDead = false;
  double src = 0, rx = 0;
  float level = 0;
  int reads = 0, lowFreqReads = 0;
  std::vector<std::string> sent;

private:
  sim::SynthObjectSim& lo_;
};

// The instrument window on the synthesizer LO source and the internal power meter, both
// on the simulated set-up.
struct MixerDialogRig {
  MixerDialogRig() : setup(rig.synth) {
    InstrumentLinks links;
    links.makeSynth = [this]() -> std::unique_ptr<SynthObject> {
      return std::make_unique<MixerRig::SynthRef>(rig.synth);
    };
    links.makeVisa = [this]() -> std::unique_ptr<VisaResourceManager> {
      if (rig.visaBackEnd) return rig.visaBackEnd();
      return std::make_unique<SimVisaRef>(rig.visa);
    };
    links.receiver = &setup;
    rig.sel = std::make_unique<SelectInstrumentController>(rig.state, rig.ext, links, rig.svc.Get());
    rig.sel->Form_Load();
    rig.Apply(kSynthLo, kInternalMeter);
    rig.svc.prompter.shown.clear();
  }
  static constexpr int kSynthLo = 4;  // 300 kHz .. 8 GHz, -15 .. +17 dBm
  MixerRig rig;
  MixerSetupSim setup;
  // The messages shown with an OK button alone (the prompts to connect are left out).
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& m : rig.svc.prompter.shown)
      if (m.kind == ScriptedPrompter::Shown::Kind::Message && m.buttons == MsgButtons::OK) out.push_back(m.text);
    return out;
  }
};

// A graph that records what the windows draw.
struct TraceGraph final : MixGraph {
  void Clear() override {
    traces.assign(1, {});
    names.assign(1, "");
    colours.assign(1, 0);
  }
  void Captions(const std::string& x, const std::string& y) override { xCaption = x, yCaption = y; }
  void Ranges(double a, double b, double c, double d) override { range = {a, b, c, d}; }
  void TraceLabel(const std::string& l) override { names.back() = l; }
  void ShowLabel() override { shown = true; }
  void Plot(double x, double y) override { PlotOn(0, x, y); }
  void TraceColour(int r, int g, int b) override { colours.back() = (r << 16) | (g << 8) | b; }
  void AddTrace() override {
    traces.emplace_back();
    names.emplace_back();
    colours.push_back(0);
  }
  void PlotOn(int t, double x, double y) override {
    if (t >= 0 && t < static_cast<int>(traces.size())) traces[static_cast<std::size_t>(t)].emplace_back(x, y);
  }
  std::vector<std::vector<std::pair<double, double>>> traces{1};
  std::vector<std::string> names{""};
  std::vector<int> colours{0};
  std::string xCaption, yCaption;
  std::array<double, 4> range{};
  bool shown = false;
};

}  // namespace vorn::test
