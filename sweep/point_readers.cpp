/*
 * Reads the receiver values of one sweep point from the link, decodes them, and forms S-parameters
 * or hands them out raw. Every reader goes through ReadDirection, which takes the record of one
 * drive direction off the stream; readers that need both take forward first, then reverse. A bad
 * index or a short record gives false before any output is written. In the S-parameter readers a
 * receiver value above the limit raises a status text and a beep, but the point still counts as
 * read.
 */
#include "sweep/point_readers.h"

#include <cmath>
#include <string>

#include "instrument/low_freq_demod.h"
#include "instrument/numeric.h"
#include "instrument/raw_decode.h"

namespace vorn {
namespace {

// Receiver masks in record order.
constexpr unsigned kA0 = 1, kA3 = 2, kB0 = 4, kB3 = 8, kAll = 15;

// For 3 + 4j, Mag gives 5 and AbsSum gives 7, so a limit meant for one does not fit the other.
double Mag(const RxValue& v) { return std::sqrt(v.re * v.re + v.im * v.im); }
double AbsSum(const RxValue& v) { return std::fabs(v.re) + std::fabs(v.im); }

bool ValidPoint(int point) { return point >= 1 && point <= kMaxPoints; }

}  // namespace

// There is no range check here; the readers pass point - 1 after ValidPoint has held point to
// 1..kMaxPoints.
FactoryCorrAt FactoryCorrAtIndex(const FactoryTermsState& fac, int i) {
  FactoryCorrAt c;
  c.c1 = {fac.MiscCorr1Re[i], fac.MiscCorr1Im[i]};
  c.c2 = {fac.MiscCorr2Re[i], fac.MiscCorr2Im[i]};
  c.c3 = {fac.MiscCorr3Re[i], fac.MiscCorr3Im[i]};
  c.c4 = {fac.MiscCorr4Re[i], fac.MiscCorr4Im[i]};
  return c;
}

// Takes out the reflection of the port that is not driven, gf in the forward and gr in the reverse
// record, which mixes the other parameters into the plain ratios; both directions are therefore
// solved together. With gf and gr zero, d is 1 and the plain ratios come out. With m11 = m22 =
// 0.1, t21 = t12 = 0.5 and gf = gr = 0.2, tt is 0.25, d is 0.99, s11 is 0.05 / 0.99 = 0.0505 and
// s21 is 0.49 / 0.99 = 0.495.
void SwitchTermCorrect(const Receivers4& f, const Receivers4& r, const FactoryCorrAt* corr,
                       TwoPortPoint& out) {
  RxValue gr = Div(r.a0, r.b0);
  RxValue gf = Div(f.a3, f.b3);
  RxValue t21 = Div(f.b3, f.a0);
  RxValue t12 = Div(r.b0, r.a3);
  if (corr) {
    t21 = Div(t21, corr->c1);
    t12 = Div(t12, corr->c2);
    gr = Add(gr, corr->c3);
    gf = Add(gf, corr->c4);
  }
  const RxValue tt = Mul(t21, t12);
  const RxValue d = Sub({1.0, 0.0}, Mul(Mul(tt, gr), gf));
  const RxValue m11 = Div(f.b0, f.a0);
  const RxValue m22 = Div(r.b3, r.a3);
  out.s11 = Div(Sub(m11, Mul(tt, gf)), d);
  out.s21 = Div(Sub(t21, Mul(Mul(m22, t21), gf)), d);
  out.s12 = Div(Sub(t12, Mul(Mul(m11, t12), gr)), d);
  out.s22 = Div(Sub(m22, Mul(tt, gr)), d);
}

PointReaders::PointReaders(VnaState& state, PointStream& link, const Services& services)
    : state_(state), link_(link), svc_(services) {}

bool PointReaders::ReadDirection(int bwIndex, int lowFreq, unsigned mask, Receivers4& rx) {
  RxValue* dst[4] = {&rx.a0, &rx.a3, &rx.b0, &rx.b3};
  if (lowFreq != 0) {
    // All four blocks are read even when the mask skips some, since what follows on the stream
    // starts right after them.
    for (int k = 0; k < 4; ++k) {
      const std::string block = link_.ReadBlock128();
      if (block.size() != static_cast<std::size_t>(kLowFreqBlockBytes)) return false;
      if (mask & (1u << k))
        DecodeLowFreqBlock(block, bwIndex, 1.0, state_.rd.LowFreqFIR, dst[k]->re, dst[k]->im);
    }
    return true;
  }
  char words[32];
  if (link_.ReadWords(words, 8) != 8) return false;
  for (int k = 0; k < 4; ++k) {
    // Receiver k has its real word at byte 8k and its imaginary word 4 bytes on, so b0 (k = 2,
    // mask 4) uses bytes 16 to 23.
    if (mask & (1u << k)) {
      dst[k]->re = RxWordValue(words + 8 * k, bwIndex, 1.0);
      dst[k]->im = RxWordValue(words + 8 * k + 4, bwIndex, 1.0);
    }
  }
  return true;
}

void PointReaders::OverloadAction(const char* text) {
  if (svc_.status) {
    svc_.status->SetPanel(kStatusPanelCal, text);
    svc_.status->Refresh();
  }
  Timer* t2 = svc_.timers.Timer2;
  // While Timer2 runs, further overloads rewrite the text without a beep; with no Timer2, each one
  // beeps.
  if ((!t2 || !t2->Enabled()) && svc_.beeper) svc_.beeper->Beep();
  if (t2) t2->SetEnabled(true);
}

bool PointReaders::ReadPointFwd(double& s11Re, double& s11Im, double& s21Re, double& s21Im,
                                int bwIndex, int lowFreq) {
  if (!ValidBandwidthIndex(bwIndex)) return false;
  Receivers4 rx;
  if (!ReadDirection(bwIndex, lowFreq, kA0 | kB0 | kB3, rx)) return false;
  CplxDiv(rx.b0.re, rx.b0.im, rx.a0.re, rx.a0.im, s11Re, s11Im);
  CplxDiv(rx.b3.re, rx.b3.im, rx.a0.re, rx.a0.im, s21Re, s21Im);
  if (!state_.IsLibrary() && Mag(rx.b3) > kOverloadMagnitude) OverloadAction(kPort2OverloadText);
  return true;
}

bool PointReaders::ReadPointMixer(double& s11Re, double& s11Im, double& s21Re, double& s21Im,
                                  int bwIndex, int lowFreq, double& a0Re, double& a0Im) {
  if (!ValidBandwidthIndex(bwIndex)) return false;
  Receivers4 rx;
  if (!ReadDirection(bwIndex, lowFreq, kA0 | kB0 | kB3, rx)) return false;
  CplxDiv(rx.b0.re, rx.b0.im, rx.a0.re, rx.a0.im, s11Re, s11Im);
  CplxDiv(rx.b3.re, rx.b3.im, rx.a0.re, rx.a0.im, s21Re, s21Im);
  a0Re = rx.a0.re;
  a0Im = rx.a0.im;
  if (!state_.IsLibrary() && Mag(rx.b3) > kOverloadMixerMagnitude)
    OverloadAction(kPort2OverloadText);
  return true;
}

// Port 2 is the driven one here, so a3 is the reference of both ratios, and a0 is read past
// without being decoded.
bool PointReaders::ReadPointRev(double& s22Re, double& s22Im, double& s12Re, double& s12Im,
                                int bwIndex, int lowFreq) {
  if (!ValidBandwidthIndex(bwIndex)) return false;
  Receivers4 rx;
  if (!ReadDirection(bwIndex, lowFreq, kA3 | kB3 | kB0, rx)) return false;
  CplxDiv(rx.b3.re, rx.b3.im, rx.a3.re, rx.a3.im, s22Re, s22Im);
  CplxDiv(rx.b0.re, rx.b0.im, rx.a3.re, rx.a3.im, s12Re, s12Im);
  if (!state_.IsLibrary() && Mag(rx.b0) > kOverloadMagnitude) OverloadAction(kPort1OverloadText);
  return true;
}

bool PointReaders::ReadReceivers4(double& a0Re, double& a0Im, double& b0Re, double& b0Im,
                                  double& a3Re, double& a3Im, double& b3Re, double& b3Im,
                                  int bwIndex, int lowFreq) {
  if (!ValidBandwidthIndex(bwIndex)) return false;
  Receivers4 rx;
  if (!ReadDirection(bwIndex, lowFreq, kAll, rx)) return false;
  a0Re = rx.a0.re, a0Im = rx.a0.im, b0Re = rx.b0.re, b0Im = rx.b0.im;
  a3Re = rx.a3.re, a3Im = rx.a3.im, b3Re = rx.b3.re, b3Im = rx.b3.im;
  return true;
}

bool PointReaders::ReadPointRaw8(double& a0Re, double& a0Im, double& b0Re, double& b0Im,
                                 double& a3Re, double& a3Im, double& b3Re, double& b3Im,
                                 double& a0pRe, double& a0pIm, double& b0pRe, double& b0pIm,
                                 double& a3pRe, double& a3pIm, double& b3pRe, double& b3pIm,
                                 int bwIndex, int lowFreq, int point) {
  if (!ValidBandwidthIndex(bwIndex) || !ValidPoint(point)) return false;
  Receivers4 f, r;
  if (!ReadDirection(bwIndex, lowFreq, kAll, f)) return false;
  if (!ReadDirection(bwIndex, lowFreq, kAll, r)) return false;
  if (!state_.factory.MiscCorrOff) {
    const FactoryCorrAt c = FactoryCorrAtIndex(state_.factory, point - 1);
    // The same correction as in SwitchTermCorrect, moved to the raw values: (a3 + c4 b3) / b3 = a3
    // / b3 + c4. The terms c1 and c2 are not applied here.
    f.a3 = Add(f.a3, Mul(c.c4, f.b3));
    r.a0 = Add(r.a0, Mul(c.c3, r.b0));
  }
  a0Re = f.a0.re, a0Im = f.a0.im, b0Re = f.b0.re, b0Im = f.b0.im;
  a3Re = f.a3.re, a3Im = f.a3.im, b3Re = f.b3.re, b3Im = f.b3.im;
  a0pRe = r.a0.re, a0pIm = r.a0.im, b0pRe = r.b0.re, b0pIm = r.b0.im;
  a3pRe = r.a3.re, a3pIm = r.a3.im, b3pRe = r.b3.re, b3pIm = r.b3.im;
  return true;
}

bool PointReaders::ReadPointBoth(double& s11Re, double& s11Im, double& s21Re, double& s21Im,
                                 double& s12Re, double& s12Im, double& s22Re, double& s22Im,
                                 int bwIndex, int lowFreq, int point) {
  if (!ValidBandwidthIndex(bwIndex) || !ValidPoint(point)) return false;
  Receivers4 f, r;
  if (!ReadDirection(bwIndex, lowFreq, kAll, f)) return false;
  if (!ReadDirection(bwIndex, lowFreq, kAll, r)) return false;
  TwoPortPoint s;
  if (state_.factory.MiscCorrOff) {
    SwitchTermCorrect(f, r, nullptr, s);
  } else {
    const FactoryCorrAt c = FactoryCorrAtIndex(state_.factory, point - 1);
    SwitchTermCorrect(f, r, &c, s);
  }
  s11Re = s.s11.re, s11Im = s.s11.im, s21Re = s.s21.re, s21Im = s.s21.im;
  s12Re = s.s12.re, s12Im = s.s12.im, s22Re = s.s22.re, s22Im = s.s22.im;
  if (!state_.IsLibrary()) {
    if (AbsSum(f.b3) > kOverloadSumBoth) OverloadAction(kPort2OverloadText);
    // When both receivers exceed the limit, the port 1 text is the one left standing.
    if (AbsSum(f.b0) > kOverloadSumBoth) OverloadAction(kPort1OverloadText);
  }
  return true;
}

void PointReaders::TempCompensate(double& x, double& y) const {
  const float t = state_.rd.CompTemperature;
  const float k = state_.rd.CompCoefficient;
  // The factor is 1 at a temperature of 36; at 41 with a coefficient of 0.01 both parts are
  // multiplied by 1.05.
  x = x * ((t - 36) * k + 1);
  y = y * ((t - 36) * k + 1);
}

}  // namespace vorn
