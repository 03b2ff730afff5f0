#include "sim/mixer_model.h"

#include <algorithm>
#include <cmath>

namespace vorn::sim {
namespace {

bool Same(double a, double b) { return std::fabs(a - b) < kHeardWithinHz; }

// A port seen from the device side at a frequency other than the drive's: the driving
// port shows its source match, the other port its termination through the switch term.
struct PortView {
  Cplx match;     // reflection towards the device
  Cplx toB;       // test receiver per incident wave
  Cplx aPerB;     // reference receiver per test receiver
};
PortView View(const ErrorBox& box, Cplx switchTerm, bool driving) {
  if (driving) return {box.sourceMatch, box.trackOut, 0.0};
  const Cplx k = 1.0 / (1.0 - box.directivity * switchTerm);
  return {box.sourceMatch + box.trackIn * box.trackOut * switchTerm * k, box.trackOut * k, switchTerm};
}

// A wave w leaving the device towards a port whose view is v; the device's own
// reflection there is g.
void Arrive(const PortView& v, Cplx w, Cplx g, Cplx& a, Cplx& b) {
  const Cplx incident = w / (1.0 - g * v.match);
  const Cplx bb = v.toB * incident;
  b += bb;
  a += v.aPerB * bb;
}

}  // namespace

Cplx MixerModel::Conversion(const LoDrive& lo) const {
  if (!lo.on) return 0.0;
  const double starved = std::max(0.0, loDriveDbm - lo.levelDbm);
  return std::polar(std::pow(10.0, -(conversionLossDb + starved) / 20.0), conversionPhaseDeg * kPi / 180.0);
}

SMatrix MixerModel::Linear(double f) const { return {rfMatch(f), isolation, isolation, ifMatch(f)}; }

ReceiverSet RenderMixerReceivers(const ErrorModelFn& em, const MixerModel& mixer, const LoDrive& lo,
                                 double fSource, double fHeard, bool reverse, Cplx drive, double unitDbm) {
  ReceiverSet rx{};
  if (Same(fSource, fHeard)) rx = RenderReceivers(em(fSource), mixer.Linear(fSource), reverse, drive);

  // Port 1 drives the RF port: the IF the mixer makes of it, when the receivers hear it.
  if (!reverse && lo.on && Same(std::fabs(lo.freqHz - fSource), fHeard)) {
    const ErrorModel es = em(fSource);
    const SMatrix s = mixer.Linear(fSource);
    const Cplx load2 = View(es.port2, es.switchFwd, false).match;
    const Cplx gin = s.s11 + s.s12 * s.s21 * load2 / (1.0 - s.s22 * load2);
    const Cplx incidentRf = es.port1.trackIn * drive / (1.0 - es.port1.sourceMatch * gin);
    const ErrorModel eh = em(fHeard);
    Arrive(View(eh.port2, eh.switchFwd, false), mixer.Conversion(lo) * incidentRf, mixer.ifMatch(fHeard), rx.a3,
           rx.b3);
  }

  // The LO leaking out of both mixer ports.
  if (lo.on && Same(lo.freqHz, fHeard)) {
    const ErrorModel el = em(lo.freqHz);
    const Cplx wave = std::pow(10.0, (lo.levelDbm - unitDbm) / 20.0);
    Arrive(View(el.port1, el.switchRev, !reverse), mixer.loToRf * wave, mixer.rfMatch(lo.freqHz), rx.a0, rx.b0);
    Arrive(View(el.port2, el.switchFwd, reverse), mixer.loToIf * wave, mixer.ifMatch(lo.freqHz), rx.a3, rx.b3);
  }
  return rx;
}

}  // namespace vorn::sim
