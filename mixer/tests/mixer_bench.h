#pragma once
// A simulated conversion-loss set-up (see MixerBench).

#include <cmath>
#include <string>
#include <vector>

#include "mixer/mixer_calibration.h"

namespace vorn::test {

// A matched set-up: the mixer converts RF to IF with a set loss; the port-2 receiver
// has its own gain at the IF; both ports and the mixer ports are matched.
class MixerBench final : public MixReadings {
public:
  void SetSinglePoint(double f, double rxF, float) override {
    src = f;
    rx = rxF;
  }
  void Send(const std::string& c) override { sent.push_back(c); }
  bool ReadFwd(int, int, Cplx& s) override {
    s = {};
    return true;
  }
  bool ReadRev(int, int, Cplx& s) override {
    s = {};
    return true;
  }
  bool ReadMixer(int, int, Cplx& s, Cplx& a0) override {
    s = {};
    a0 = {2.0, 0};
    return true;
  }
  bool ReadRx4(int, int, std::array<Cplx, 4>& r) override {
    // Source amplitude 0.5 at the mixer's RF port; the IF wave reaches port 2.
    const double ifWave = thru ? 0.5 : 0.5 * std::pow(10.0, lossDb / 20.0);
    r = {Cplx{2, 0}, Cplx{}, Cplx{}, Cplx{0, -ifWave * rxGain}};
    return true;
  }
  double lossDb = -6.5, rxGain = 0.8;
  bool thru = false;  // the two cables joined: no mixer in the path
  double src = 0, rx = 0;
  std::vector<std::string> sent;
};

}  // namespace vorn::test
