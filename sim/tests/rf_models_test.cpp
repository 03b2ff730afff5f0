/*
 * Checks the network models and the receiver simulation built on them, from single lines up to the
 * bytes of a sweep. Reference figures come from an independent library, from closed formulas or
 * from the twelve-term equations. Later tests build on the earlier parts: lines and attenuators
 * are cascaded into a device, the device is put behind an error model, and the resulting receivers
 * are turned into words and records.
 */
#include "sim/rf_models.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/receiver_renderer.h"

namespace vorn::sim {
namespace {

// Real and imaginary parts are compared separately, so the tolerance applies to each part and not
// to the distance between the values.
void ExpectNear(Cplx a, Cplx b, double tol, const char* what = "") {
  EXPECT_NEAR(a.real(), b.real(), tol) << what;
  EXPECT_NEAR(a.imag(), b.imag(), tol) << what;
}

TEST(RfModels, LineMatchesScikitRf) {
  // scikit-rf: a2s of the line's ABCD matrix (cosh, Zc sinh; sinh / Zc, cosh) at 50 ohms.
  struct Case {
    double f;
    Cplx s11, s21;
  } cases[] = {
      {1e6, {0.00141156889897833, 0.00191882157243306}, {0.992198408907995, -0.0107216753891179}},
      {1.234e9, {0.0673883841180061, 0.0472756707042464}, {0.645055670669787, -0.401483567566366}},
      {7.9e9, {0.0933583444940858, -0.0230259646200639}, {-0.335641112406224, -0.374029788331056}},
  };
  for (const auto& c : cases) {
    const SMatrix s = Line({0.35, 6.0, 60.0, 0.69, 50.0}, c.f);
    ExpectNear(s.s11, c.s11, 1e-12);
    ExpectNear(s.s22, c.s11, 1e-12);
    ExpectNear(s.s21, c.s21, 1e-12);
    ExpectNear(s.s12, c.s21, 1e-12);
  }
}

TEST(RfModels, CascadeMatchesScikitRf) {
  const double f = 1.234e9;
  const SMatrix n = Cascade(Cascade(Line({0.35, 6.0, 60.0, 0.69, 50.0}, f), Attenuator(3)),
                            Line({0.1, 2.0, 35.0, 0.8, 50.0}, f));
  // The two lines differ, so S11 and S22 do too, and a cascade joined in the wrong order would be
  // caught.
  ExpectNear(n.s11, {0.0577188125002673, 0.0464352800776712}, 1e-12);
  ExpectNear(n.s12, {-0.415104838531427, 0.318753798904436}, 1e-12);
  ExpectNear(n.s21, {-0.415104838531427, 0.318753798904436}, 1e-12);
  ExpectNear(n.s22, {0.0235970185506113, -0.0154653926134566}, 1e-12);
  // A thru in front must change nothing.
  const SMatrix t = Cascade(Thru(), n);
  ExpectNear(t.s11, n.s11, 1e-15);
  ExpectNear(t.s22, n.s22, 1e-15);
}

TEST(RfModels, Standards) {
  const double f = 3e9, w = 2 * kPi * f;
  ExpectNear(StandardGamma(IdealOpen(), f), 1.0, 1e-15);
  ExpectNear(StandardGamma(IdealShort(), f), -1.0, 1e-15);
  ExpectNear(StandardGamma(IdealLoad(), f), 0.0, 1e-15);
  OneportStandard shortStd = IdealShort();
  shortStd.delay = 30e-12;
  // The wave passes the offset twice, so the phase is 4 pi f times the one-way delay: at 3 GHz and
  // 30 ps about 1.13 rad, or 65 degrees.
  ExpectNear(StandardGamma(shortStd, f), -std::polar(1.0, -4 * kPi * f * 30e-12), 1e-12);
  OneportStandard open = IdealOpen();
  open.c0 = 50e-15;
  // The fringing capacitance alone ends the line: 50 fF at 3 GHz is about -j1061 ohms, so the
  // reflection is slightly turned from that of an ideal open.
  const Cplx zc(0, -1 / (w * 50e-15));
  ExpectNear(StandardGamma(open, f), (zc - 50.0) / (zc + 50.0), 1e-12);
  OneportStandard load = IdealLoad();
  load.loadOhms = 75;
  // (75 - 50) / (75 + 50) = 0.2.
  ExpectNear(StandardGamma(load, f), 0.2, 1e-15);
  // A lossy offset loses magnitude; a lossless one keeps it.
  OneportStandard lossy = IdealShort();
  lossy.delay = 40e-12;
  lossy.lossGohmPerS = 2.5;
  EXPECT_LT(std::abs(StandardGamma(lossy, f)), 0.999);
  EXPECT_GT(std::abs(StandardGamma(lossy, f)), 0.98);
  const Connection c = ConnectStandards(IdealShort(), load);
  const SMatrix s = c.At(f);
  ExpectNear(s.s11, -1.0, 1e-15);
  ExpectNear(s.s22, 0.2, 1e-15);
  // Two separate one-port standards pass nothing between the ports, so the zero is exact.
  ExpectNear(s.s21, 0.0, 0.0);
}

TEST(RfModels, ReceiversFollowTheTwelveTermModel) {
  const ErrorModelFn model = TypicalErrorModel();
  for (double f : {0.5e6, 1e9, 6.5e9}) {
    const ErrorModel em = model(f);
    const TwelveTerms t = em.Terms();
    const SMatrix d = Cascade(Line({0.2, 4.0, 70.0, 0.7, 50.0}, f), Attenuator(4));
    // A drive that is neither real nor of unit size shows that the measured ratios do not depend
    // on it.
    const Cplx drive(0.7, -0.2);
    const ReceiverSet fw = RenderReceivers(em, d, false, drive);
    const ReceiverSet rv = RenderReceivers(em, d, true, drive);
    // The determinant of the device's S-matrix; it enters the denominators below, which describe
    // the reflections between the device and the source and load matches.
    const Cplx ds = d.s11 * d.s22 - d.s12 * d.s21;
    const Cplx denF = 1.0 - t.Sf * d.s11 - t.Lf * d.s22 + t.Sf * t.Lf * ds;
    const Cplx denR = 1.0 - t.Sr * d.s22 - t.Lr * d.s11 + t.Sr * t.Lr * ds;
    ExpectNear(fw.a0, drive, 1e-15);
    ExpectNear(fw.b0 / fw.a0, t.Df + t.Rf * (d.s11 - t.Lf * ds) / denF, 1e-12, "S11m");
    ExpectNear(fw.b3 / fw.a0, t.If + t.Tf * d.s21 / denF, 1e-12, "S21m");
    ExpectNear(rv.a3, drive, 1e-15);
    ExpectNear(rv.b3 / rv.a3, t.Dr + t.Rr * (d.s22 - t.Lr * ds) / denR, 1e-12, "S22m");
    ExpectNear(rv.b0 / rv.a3, t.Ir + t.Tr * d.s12 / denR, 1e-12, "S12m");
  }
  // Without isolation the non-driven port's reference over its test receiver is the
  // switch term.
  ErrorModel em = model(2e9);
  // Leakage reaches the test receiver without being reflected at the termination, so it would
  // spoil the plain ratio checked below.
  em.isolationFwd = em.isolationRev = 0.0;
  const SMatrix d = Attenuator(10);
  const ReceiverSet fw = RenderReceivers(em, d, false, 1.0);
  const ReceiverSet rv = RenderReceivers(em, d, true, 1.0);
  ExpectNear(fw.a3 / fw.b3, em.switchFwd, 1e-14);
  ExpectNear(rv.a0 / rv.b0, em.switchRev, 1e-14);
}

TEST(ReceiverRenderer, WireFormat) {
  // The scale is 32000 counts a unit: 8.192 * 32000 = 262144. The second argument is a gain
  // applied first, so a signal 12000 times smaller gives the same word.
  EXPECT_EQ(QuantiseWord(8.192, 1), 262144);
  EXPECT_EQ(QuantiseWord(8.192 / 12000, 12000), 262144);
  // Values beyond the 32-bit range stop at its limits and do not wrap round to the other sign.
  EXPECT_EQ(QuantiseWord(-1e9, 1), INT32_MIN);
  EXPECT_EQ(QuantiseWord(1e9, 1), INT32_MAX);
  std::string w;
  AppendWord(w, -2);
  // Words go out low byte first in two's complement.
  EXPECT_EQ(w, std::string("\xFE\xFF\xFF\xFF", 4));
  ReceiverRenderer r;
  r.connection = ConnectDevice([](double) { return Attenuator(6); });
  const std::vector<double> freqs = {300e3, 900e3, 900.001e3, 1e9};
  // Points up to and including 900 kHz take 512 bytes, the room of sixteen records, and those
  // above it one record of 32; the third frequency lies just over that edge.
  EXPECT_EQ(r.RenderSweep(freqs, 3, false).size(), 2u * 512 + 2u * 32);
  EXPECT_EQ(r.RenderSweep(freqs, 3, true).size(), 4u * 512 + 4u * 32);
  // Record order: a0 I, a0 Q, a3 I, a3 Q, b0 I, b0 Q, b3 I, b3 Q.
  std::string rec;
  // The values 1 to 8 run in record order, so any swapped pair of words shows; word k starts at
  // byte 4k.
  AppendRecord(rec, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, 0);
  ASSERT_EQ(rec.size(), 32u);
  for (int k = 0; k < 8; ++k) {
    std::string expect;
    AppendWord(expect, QuantiseWord(k + 1, 1));
    EXPECT_EQ(rec.substr(4 * k, 4), expect) << k;
  }
}

}  // namespace
}  // namespace vorn::sim
