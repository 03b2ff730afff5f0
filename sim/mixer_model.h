#pragma once
// A simulated frequency mixer between the analyser's two ports: RF port on port 1, IF port
// on port 2, LO port fed by an outside source.
//
// At one frequency the mixer is a linear two-port: the RF port's and the IF port's
// reflections, and the RF-to-IF feedthrough (isolation) both ways. With the LO on, a wave
// a incident on the RF port at fRF leaves the IF port at |fLO - fRF| as c = conversion x a;
// the LO itself leaks out of both ports at fLO. The conversion falls off by 1 dB for each
// dB the LO level is below the mixer's LO drive.
//
// The analyser's ports are the error boxes of rf_models; waves are in the receivers' units,
// and a wave of amplitude 1 carries unitDbm.

#include <functional>

#include "sim/receiver_renderer.h"
#include "sim/rf_models.h"

namespace vorn::sim {

struct LoDrive {
  bool on = false;
  double freqHz = 0.0;
  double levelDbm = -100.0;
};

struct MixerModel {
  double conversionLossDb = 7.0;
  double conversionPhaseDeg = 35.0;
  // Reflections of the RF and the IF port at a frequency.
  std::function<Cplx(double f)> rfMatch = [](double) { return Cplx(0.0); };
  std::function<Cplx(double f)> ifMatch = [](double) { return Cplx(0.0); };
  // RF-to-IF feedthrough at the drive frequency (both ways), linear.
  Cplx isolation = 0.0;
  // LO wave leaving the RF and the IF port, relative to the LO's own wave.
  Cplx loToRf = 0.0, loToIf = 0.0;
  // LO level the conversion loss holds for, and above.
  double loDriveDbm = 7.0;

  // The conversion ratio c / a at this LO; 0 with the LO off.
  Cplx Conversion(const LoDrive& lo) const;
  // The mixer as a linear two-port at f (what a drive at the receivers' own frequency sees).
  SMatrix Linear(double f) const;
};

// The receivers with port 1 (reverse = false) or port 2 driving at fSource, the receivers
// tuned to hear fHeard; the mixer connected, the LO as given.
ReceiverSet RenderMixerReceivers(const ErrorModelFn& em, const MixerModel& mixer, const LoDrive& lo,
                                 double fSource, double fHeard, bool reverse, Cplx drive, double unitDbm);

// Frequencies closer than this count as one (the receivers' passband).
inline constexpr double kHeardWithinHz = 25000.0;

}  // namespace vorn::sim
