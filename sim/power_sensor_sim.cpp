#include "sim/power_sensor_sim.h"

#include <cmath>
#include <cstdio>

#include "base/text_number.h"

namespace vorn::sim {

std::string PowerSensorSim::Reading() const {
  const double err = correctionHz > 0 && actualHz > 0
                         ? correctionSlopeDbPerOctave * std::fabs(std::log2(actualHz / correctionHz))
                         : 0.0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6E", powerDBm + err);
  return buf;
}

void PowerSensorSim::OnWrite(const std::string& text) {
  writes.push_back({text, clock_ ? clock_->NowMs() : 0u});
  if (text == "*IDN?") {
    reply_ = kind_ == Kind::USeries ? "SIM,U2000 SERIES,MY0001,A1.00" : "SIM,NRP SERIES,100001,1.00";
  } else if (text == "*RST" || text == "SYST:PRES DEF") {
    correctionHz = 50e6;
  } else if (kind_ == Kind::USeries && text.rfind("Freq ", 0) == 0) {
    correctionHz = Val(text.substr(5)) * 1e6;
  } else if (kind_ == Kind::SecondMaker && text.rfind("SENSe:FREQuency ", 0) == 0) {
    correctionHz = Val(text.substr(16));
  } else if (text == "READ?" || text == "FETC?") {
    reply_ = Reading();
  }
}

std::string PowerSensorSim::OnRead() {
  std::string out;
  out.swap(reply_);
  return out;
}

}  // namespace vorn::sim
