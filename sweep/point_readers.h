#pragma once
// The point readers: each reads exactly one point of the analyser's point stream, decodes
// its receiver words (or, at low-frequency points, demodulates its sample blocks), forms
// the raw S-parameter ratios and warns of receiver overload in status panel 3.
//
// Every reader returns false when the point came short (a word or block stopped before
// its end) or when its arguments name no bandwidth or point; the results are then not
// written and the caller ends the measurement (its time-out path). Reading stops at the
// first short word, so no later word waits for bytes that will not come.

#include "instrument/cplx.h"
#include "instrument/point_stream.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

// One decoded receiver or ratio.
using RxValue = Cplx;

// The four receivers of one direction: port-1 reference and test, port-2 reference and
// test.
struct Receivers4 {
  RxValue a0, a3, b0, b3;
};

struct TwoPortPoint {
  RxValue s11, s21, s12, s22;
};

// The factory correction terms of one point.
struct FactoryCorrAt {
  RxValue c1{1.0, 0.0}, c2{1.0, 0.0}, c3, c4;
};

inline constexpr const char* kPort1OverloadText = "Port 1 Overload!";
inline constexpr const char* kPort2OverloadText = "Port 2 Overload!";
inline constexpr double kOverloadMagnitude = 4.99;       // forward and reverse readers
inline constexpr double kOverloadMixerMagnitude = 7.0;   // mixer reader
inline constexpr double kOverloadSumBoth = 7.0;          // two-direction reader, |re| + |im|
inline constexpr int kStatusPanelCal = 3;
inline constexpr uint32_t kOverloadTimerMs = 5000;

// The factory terms at array index i (point i + 1).
FactoryCorrAt FactoryCorrAtIndex(const FactoryTermsState& fac, int i);

// Switch-term removal of a two-direction point, with the factory terms when corr is
// given (nullptr = corrections OFF).
void SwitchTermCorrect(const Receivers4& fwd, const Receivers4& rev, const FactoryCorrAt* corr,
                       TwoPortPoint& out);

class PointReaders {
public:
  PointReaders(VnaState& state, PointStream& link, const Services& services);

  // S11 = b0 / a0, S21 = b3 / a0; warns when |b3| > 4.99.
  [[nodiscard]] bool ReadPointFwd(double& s11Re, double& s11Im, double& s21Re, double& s21Im,
                                  int bwIndex, int lowFreq);
  // As ReadPointFwd, also returns a0; warns when |b3| > 7.0.
  [[nodiscard]] bool ReadPointMixer(double& s11Re, double& s11Im, double& s21Re, double& s21Im,
                                    int bwIndex, int lowFreq, double& a0Re, double& a0Im);
  // S22 = b3' / a3', S12 = b0' / a3'; warns when |b0'| > 4.99.
  [[nodiscard]] bool ReadPointRev(double& s22Re, double& s22Im, double& s12Re, double& s12Im,
                                  int bwIndex, int lowFreq);
  // One direction's receivers, no ratios, no overload test.
  [[nodiscard]] bool ReadReceivers4(double& a0Re, double& a0Im, double& b0Re, double& b0Im,
                                    double& a3Re, double& a3Im, double& b3Re, double& b3Im,
                                    int bwIndex, int lowFreq);
  // All eight receivers of a two-direction point (reverse primed), with the reference
  // leakage removed while the factory corrections are ON.
  [[nodiscard]] bool ReadPointRaw8(double& a0Re, double& a0Im, double& b0Re, double& b0Im,
                                   double& a3Re, double& a3Im, double& b3Re, double& b3Im,
                                   double& a0pRe, double& a0pIm, double& b0pRe, double& b0pIm,
                                   double& a3pRe, double& a3pIm, double& b3pRe, double& b3pIm,
                                   int bwIndex, int lowFreq, int point);
  // A two-direction point with the switch terms removed: S11, S21, S12, S22.
  [[nodiscard]] bool ReadPointBoth(double& s11Re, double& s11Im, double& s21Re, double& s21Im,
                                   double& s12Re, double& s12Im, double& s22Re, double& s22Im,
                                   int bwIndex, int lowFreq, int point);

  // x, y := x, y x ((T - 36) k + 1).
  void TempCompensate(double& x, double& y) const;

private:
  bool ReadDirection(int bwIndex, int lowFreq, unsigned mask, Receivers4& rx);
  void OverloadAction(const char* text);

  VnaState& state_;
  PointStream& link_;
  Services svc_;
};

}  // namespace vorn
