/*
 * Feeds simulated receiver records through an in-memory stream into PointReaders and checks the
 * values, warnings and failures that come out. A test renders a ReceiverSet to bytes, resets the
 * stream with them and calls one reader, which takes its point from the front of the stream. The
 * readers also work on the shared VnaState and test services, so a test changes the factory terms,
 * build variant or temperature settings there and sees the effect in the next read. Records must
 * lie in the order the readers are called, with the forward record before the reverse one for
 * two-direction points.
 */
#include "sweep/point_readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "instrument/low_freq_demod.h"
#include "sim/receiver_renderer.h"
#include "sweep/tests/quantisation_bound.h"

namespace vorn {
namespace {

using sim::Cplx;

// Renders one record for bandwidth index bw. The reader has to be called with the same index, as
// the tests here do, for the levels to come back as they went in.
std::string Record(const sim::ReceiverSet& rx, int bw = 0) {
  std::string s;
  sim::AppendRecord(s, rx, bw);
  return s;
}

// Fixture that gives each test a fresh state, stream and set of services, so settings changed in
// one test never reach the next. The constructor prepares the low-frequency filter and the Timer2
// interval before a reader is called.
class Readers : public ::testing::Test {
protected:
  Readers() : readers(state, stream, svc.Get()) {
    InitLowFreqFilter(state.rd.LowFreqFIR);
    svc.timer2.SetInterval(kOverloadTimerMs);
  }
  // Keeps the writes to panel 3 in the order they were made, so a test can check repeated and
  // paired warnings and not just the last text.
  std::vector<std::string> Panel3Writes() const {
    std::vector<std::string> w;
    for (const auto& x : svc.status.writes)
      if (x.panel == 3) w.push_back(x.text);
    return w;
  }
  VnaState state;
  TestServices svc;
  MemoryPointStream stream;
  // Declared after state, svc and stream because members are built in declaration order and the
  // constructor of readers uses all three.
  PointReaders readers;
  double o[16];
};

TEST_F(Readers, OverloadThresholdsAndTexts) {
  // The cases bracket each reader's limit from both sides. For Both, 6.0 on one axis passes while
  // 3.6 + 3.6i warns, although its magnitude is only 5.09. A limit on the sum of the absolute
  // parts fits this: 6.0 against 7.2. For the ratio cases, 6.0 over a reference of 20 is only 0.3
  // and still warns, while 1.0 over 0.1 is 10 and does not.
  enum Which { Fwd, Mixer, Rev, Both };
  struct Case {
    Which reader;
    Cplx test;          // b3 (forward) or, for Rev, b0'; for Both the forward b3
    Cplx other;         // a large a3 for Fwd, the forward b0 for Both
    std::vector<std::string> texts;
    Cplx ref = 1.0;     // the driven port's reference: a0, or a3' for Rev
  } cases[] = {
      {Fwd, {6.0, 0}, 0.0, {"Port 2 Overload!"}},
      {Fwd, {4.98, 0}, 0.0, {}},
      {Fwd, {3.6, 3.6}, 0.0, {"Port 2 Overload!"}},
      {Fwd, {0.1, 0}, {30.0, 0}, {}},  // a large a3 never warns
      {Mixer, {6.0, 0}, 0.0, {}},
      {Mixer, {7.01, 0}, 0.0, {"Port 2 Overload!"}},
      {Rev, {0, -5.0}, 0.0, {"Port 1 Overload!"}},
      {Rev, {0, -4.9}, 0.0, {}},
      {Both, {6.0, 0}, 0.0, {}},
      {Both, {3.6, 3.6}, 0.0, {"Port 2 Overload!"}},
      {Both, {0.1, 0}, {-4.0, 3.5}, {"Port 1 Overload!"}},
      {Both, {-7.5, 0}, {0, 7.2}, {"Port 2 Overload!", "Port 1 Overload!"}},
      // The level of the test receiver decides, not the ratio.
      {Fwd, {6.0, 0}, 0.0, {"Port 2 Overload!"}, {20.0, 0}},
      {Fwd, {1.0, 0}, 0.0, {}, {0.1, 0}},
      {Mixer, {7.5, 0}, 0.0, {"Port 2 Overload!"}, {20.0, 0}},
      {Rev, {0, 5.5}, 0.0, {"Port 1 Overload!"}, {0, 20.0}},
      {Rev, {1.0, 0}, 0.0, {}, {0.1, 0}},
      {Both, {4.0, 4.0}, 0.0, {"Port 2 Overload!"}, {20.0, 0}},
      {Both, {1.0, 0}, 0.0, {}, {0.1, 0}},
  };
  for (const auto& c : cases) {
    // The services live through the whole loop, so texts from the case before would otherwise be
    // counted again. Timer2 may still be running from an earlier warning; that silences the beep
    // but not the text.
    svc.status.writes.clear();
    sim::ReceiverSet fwd{{1, 0}, {0.2, 0}, {0.1, 0}, c.test};
    sim::ReceiverSet rev{{0.1, 0}, {1, 0}, {0.3, 0}, {0.2, 0}};
    if (c.reader == Rev) {
      rev.a3 = c.ref;
    } else {
      fwd.a0 = c.ref;
    }
    bool ok = false;
    switch (c.reader) {
      case Fwd:
        // Zero in other means "keep the default level", here and for b0 in the Both case.
        fwd.a3 = c.other == 0.0 ? fwd.a3 : c.other;
        stream.Reset(Record(fwd));
        ok = readers.ReadPointFwd(o[0], o[1], o[2], o[3], 0, 0);
        break;
      case Mixer:
        stream.Reset(Record(fwd));
        ok = readers.ReadPointMixer(o[0], o[1], o[2], o[3], 0, 0, o[4], o[5]);
        break;
      case Rev:
        rev.b0 = c.test;
        stream.Reset(Record(rev));
        ok = readers.ReadPointRev(o[0], o[1], o[2], o[3], 0, 0);
        break;
      case Both:
        if (c.other != 0.0) fwd.b0 = c.other;
        // The two-direction reader takes the forward record first, then the reverse one. Only the
        // forward half is made hot here, so the texts of a Both case come from it.
        stream.Reset(Record(fwd) + Record(rev));
        ok = readers.ReadPointBoth(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], 0, 0, 1);
        break;
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(Panel3Writes(), c.texts) << c.reader << " " << c.test;
  }
}

TEST_F(Readers, LowFrequencyPointsWarnAlike) {
  const sim::ReceiverSet hot{{1, 0}, {0.2, 0}, {0.1, 0}, {3.6, 3.6}};
  const sim::ReceiverSet calm{{1, 0}, {0.2, 0}, {0.1, 0}, {0.36, 0.36}};
  std::string blocks;
  // Two single-direction points followed by one two-direction point: hot and calm for the two
  // ReadPointFwd calls, then hot forward and calm reverse for ReadPointBoth. Exactly two warnings
  // are expected, and nothing may be left in the stream.
  sim::AppendLowFreqBlocks(blocks, hot, 4);
  sim::AppendLowFreqBlocks(blocks, calm, 4);
  sim::AppendLowFreqBlocks(blocks, hot, 4);
  sim::AppendLowFreqBlocks(blocks, calm, 4);
  stream.Reset(blocks);
  ASSERT_TRUE(readers.ReadPointFwd(o[0], o[1], o[2], o[3], 4, 1));
  EXPECT_NEAR(o[2], 3.6, 1e-4);
  ASSERT_TRUE(readers.ReadPointFwd(o[0], o[1], o[2], o[3], 4, 1));
  EXPECT_EQ(Panel3Writes(), std::vector<std::string>{"Port 2 Overload!"});
  ASSERT_TRUE(readers.ReadPointBoth(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], 4, 1, 1));
  EXPECT_EQ(Panel3Writes(), (std::vector<std::string>{"Port 2 Overload!", "Port 2 Overload!"}));
  EXPECT_EQ(stream.Remaining(), 0u);
}

TEST_F(Readers, OverloadBeepsOncePerQuietPeriodAndStartsTimer2) {
  const std::string hot = Record({{1, 0}, 0.0, 0.0, {6.0, 0}});
  stream.Reset(hot + hot);
  ASSERT_TRUE(readers.ReadPointFwd(o[0], o[1], o[2], o[3], 0, 0));
  EXPECT_EQ(svc.beeper.beeps, 1);
  EXPECT_TRUE(svc.timer2.Enabled());
  EXPECT_EQ(svc.status.Panel(3), "Port 2 Overload!");
  EXPECT_EQ(svc.status.refreshes, 1);
  // The second hot point falls in the quiet period: the panel is refreshed again, but the beeper
  // stays at one. Only once Timer2 is disabled may a hot point beep again.
  ASSERT_TRUE(readers.ReadPointFwd(o[0], o[1], o[2], o[3], 0, 0));
  EXPECT_EQ(svc.beeper.beeps, 1);  // Timer2 still running
  EXPECT_EQ(svc.status.refreshes, 2);
  svc.timer2.SetEnabled(false);  // the tick stopped it
  stream.Reset(hot);
  ASSERT_TRUE(readers.ReadPointFwd(o[0], o[1], o[2], o[3], 0, 0));
  EXPECT_EQ(svc.beeper.beeps, 2);
}

TEST_F(Readers, LibraryBuildNeverWarns) {
  state.Variant = BuildVariant::Library;
  const std::string hot = Record({{1, 0}, 0.0, {9.0, 0}, {9.0, 0}});
  // The forward, mixer and reverse readers take one record each and the two-direction reader takes
  // two, five in all.
  stream.Reset(hot + hot + hot + hot + hot);
  ASSERT_TRUE(readers.ReadPointFwd(o[0], o[1], o[2], o[3], 0, 0));
  ASSERT_TRUE(readers.ReadPointMixer(o[0], o[1], o[2], o[3], 0, 0, o[4], o[5]));
  ASSERT_TRUE(readers.ReadPointRev(o[0], o[1], o[2], o[3], 0, 0));
  ASSERT_TRUE(readers.ReadPointBoth(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], 0, 0, 1));
  EXPECT_TRUE(svc.status.writes.empty());
  EXPECT_EQ(svc.beeper.beeps, 0);
  EXPECT_FALSE(svc.timer2.Enabled());
}

// A stream that counts the reads the reader makes.
class CountingStream final : public PointStream {
public:
  explicit CountingStream(std::string bytes) : inner(std::move(bytes)) {}
  std::string SendUSB(const std::string& c) override { return inner.SendUSB(c); }
  std::string ReadUSB(int32_t n) override {
    // Counted before the bytes are fetched, so a read that comes back short is included.
    ++reads;
    return inner.ReadUSB(n);
  }
  std::string ReadBlock128() override {
    ++reads;
    return inner.ReadBlock128();
  }
  MemoryPointStream inner;
  int reads = 0;
};

TEST_F(Readers, ShortPointIsReportedNotDecoded) {
  const sim::ReceiverSet rx{{1, 0}, {0.2, 0}, {0.1, 0.3}, {0.4, -0.2}};
  const std::string full = Record(rx) + Record(rx);
  // A record is eight words of four bytes, and a two-direction point needs two records, 64 bytes.
  // The cuts fall inside a word, on a word boundary, and at the end of the first record, where the
  // forward half is complete but the point must still fail.
  for (std::size_t cut : {0u, 3u, 10u, 31u, 32u, 50u, 63u}) {
    CountingStream cs(full.substr(0, cut));
    PointReaders r(state, cs, svc.Get());
    // The marker value 99 shows that a failed read writes to none of the eight outputs, not even
    // those of a complete forward half.
    for (double& v : o) v = 99;
    EXPECT_FALSE(r.ReadPointBoth(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], 0, 0, 1)) << cut;
    for (int k = 0; k < 8; ++k) EXPECT_EQ(o[k], 99) << cut;
    // With cut = 10, two whole words are read and the third is short, so 10 / 4 + 1 = 3 reads.
    // Reading on after that would only add calls to a stream that has run dry.
    EXPECT_EQ(cs.reads, static_cast<int>(cut / 4) + 1) << "stops at the first short word";
    if (cut < 32) {
      CountingStream cs2(full.substr(0, cut));
      PointReaders r2(state, cs2, svc.Get());
      EXPECT_FALSE(r2.ReadPointFwd(o[0], o[1], o[2], o[3], 0, 0));
      EXPECT_FALSE(r2.ReadPointRev(o[0], o[1], o[2], o[3], 0, 0));
    }
  }
  // Low-frequency point: a short block ends the point at once.
  std::string blocks;
  sim::AppendLowFreqBlocks(blocks, rx, 3);
  // 300 bytes hold two whole blocks of 128 and 44 bytes of a third, so the third read is the one
  // that fails.
  CountingStream cs(blocks.substr(0, 300));
  PointReaders r(state, cs, svc.Get());
  EXPECT_FALSE(r.ReadPointFwd(o[0], o[1], o[2], o[3], 3, 1));
  EXPECT_EQ(cs.reads, 3);
}

TEST_F(Readers, ArgumentsWithoutBandwidthOrPointReadNothing) {
  // 64 bytes are enough for a full two-direction point, so a refusal here comes from the arguments
  // and not from a short stream. Bandwidth indices 11 and -1 and points 0 and kMaxPoints + 1 lie
  // just outside the accepted ranges. No read may happen, since a partly consumed point would
  // shift the ones after it.
  CountingStream cs(std::string(64, '\1'));
  PointReaders r(state, cs, svc.Get());
  EXPECT_FALSE(r.ReadPointFwd(o[0], o[1], o[2], o[3], 11, 0));
  EXPECT_FALSE(r.ReadPointBoth(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], -1, 0, 1));
  EXPECT_FALSE(r.ReadPointBoth(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], 0, 0, 0));
  EXPECT_FALSE(r.ReadPointBoth(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], 0, 0, kMaxPoints + 1));
  EXPECT_FALSE(r.ReadPointRaw8(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10],
                               o[11], o[12], o[13], o[14], o[15], 0, 0, 0));
  EXPECT_EQ(cs.reads, 0);
}

TEST_F(Readers, OneDirectionReadersFormTheirRatios) {
  for (int low : {0, 1}) {
    const int bw = 10;
    const sim::ReceiverSet rx{{0.9, 0.3}, {0.05, -0.6}, {0.2, 0.1}, {-0.3, 0.45}};
    std::string rec;
    if (low) {
      sim::AppendLowFreqBlocks(rec, rx, bw);
    } else {
      sim::AppendRecord(rec, rx, bw);
    }
    const double tol = low ? 1e-7 : 1e-8;
    // One copy for each of the four reader calls below; the check on Remaining at the end proves
    // that each took exactly one.
    stream.Reset(rec + rec + rec + rec);
    ASSERT_TRUE(readers.ReadPointFwd(o[0], o[1], o[2], o[3], bw, low));
    EXPECT_NEAR(std::abs(Cplx(o[0], o[1]) - rx.b0 / rx.a0), 0, tol);
    EXPECT_NEAR(std::abs(Cplx(o[2], o[3]) - rx.b3 / rx.a0), 0, tol);
    // The reverse reader divides by a3, the driven port's reference, and returns the port 2
    // reflection b3 / a3 before the transmission b0 / a3.
    ASSERT_TRUE(readers.ReadPointRev(o[0], o[1], o[2], o[3], bw, low));
    EXPECT_NEAR(std::abs(Cplx(o[0], o[1]) - rx.b3 / rx.a3), 0, tol);
    EXPECT_NEAR(std::abs(Cplx(o[2], o[3]) - rx.b0 / rx.a3), 0, tol);
    ASSERT_TRUE(readers.ReadPointMixer(o[0], o[1], o[2], o[3], bw, low, o[4], o[5]));
    EXPECT_NEAR(std::abs(Cplx(o[4], o[5]) - rx.a0), 0, tol);
    ASSERT_TRUE(readers.ReadReceivers4(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], bw, low));
    EXPECT_NEAR(std::abs(Cplx(o[0], o[1]) - rx.a0), 0, tol);
    EXPECT_NEAR(std::abs(Cplx(o[2], o[3]) - rx.b0), 0, tol);
    EXPECT_NEAR(std::abs(Cplx(o[4], o[5]) - rx.a3), 0, tol);
    EXPECT_NEAR(std::abs(Cplx(o[6], o[7]) - rx.b3), 0, tol);
    EXPECT_EQ(stream.Remaining(), 0u);
  }
}

TEST_F(Readers, FactoryTermsRemoveInjectedReceiverErrors) {
  // Points count from 1 and the factory arrays from 0, so the terms for point 5 go into entry 4.
  const int point = 5, i = point - 1;
  const Cplx c1(0.98, 0.03), c2(1.02, -0.01), c3(0.004, -0.002), c4(-0.003, 0.005);
  auto& fac = state.factory;
  fac.MiscCorr1Re[i] = c1.real(), fac.MiscCorr1Im[i] = c1.imag();
  fac.MiscCorr2Re[i] = c2.real(), fac.MiscCorr2Im[i] = c2.imag();
  fac.MiscCorr3Re[i] = c3.real(), fac.MiscCorr3Im[i] = c3.imag();
  fac.MiscCorr4Re[i] = c4.real(), fac.MiscCorr4Im[i] = c4.imag();

  sim::ReceiverRenderer ren;
  ren.connection = sim::ConnectDevice([](double f) { return sim::Line({0.2, 4.0, 65.0, 0.7, 50.0}, f); });
  ren.errorModel = [](double) { return sim::SwitchTermsOnly({0.1, 0.05}, {-0.08, 0.06}); };
  const double f = 2e9;
  // The device's own S-parameters. Measured values match them only when both the switch terms and
  // the factory errors have been removed.
  const sim::SMatrix truth = ren.connection.At(f);
  const sim::ReceiverSet tf = ren.Receivers(f, false), tr = ren.Receivers(f, true);
  // The hardware errors the terms describe: transmission scaled, reference leakage.
  sim::ReceiverSet mf = tf, mr = tr;
  // Built as the inverse of the correction: a3 + c4 * b3 = c1 * (tf.a3 - c4 * tf.b3) + c4 * c1 *
  // tf.b3 = c1 * tf.a3. The factor c1 is then common to a3 and b3 and can be divided out. The
  // reverse direction does the same with c2 and c3 on a0 and b0.
  mf.b3 = tf.b3 * c1;
  mf.a3 = c1 * (tf.a3 - c4 * tf.b3);
  mr.b0 = tr.b0 * c2;
  mr.a0 = c2 * (tr.a0 - c3 * tr.b0);

  TwoPortPoint p;
  const FactoryCorrAt c = FactoryCorrAtIndex(fac, i);
  SwitchTermCorrect({{mf.a0.real(), mf.a0.imag()}, {mf.a3.real(), mf.a3.imag()},
                     {mf.b0.real(), mf.b0.imag()}, {mf.b3.real(), mf.b3.imag()}},
                    {{mr.a0.real(), mr.a0.imag()}, {mr.a3.real(), mr.a3.imag()},
                     {mr.b0.real(), mr.b0.imag()}, {mr.b3.real(), mr.b3.imag()}},
                    &c, p);
  EXPECT_NEAR(std::abs(Cplx(p.s11.re, p.s11.im) - truth.s11), 0, 1e-12);
  EXPECT_NEAR(std::abs(Cplx(p.s21.re, p.s21.im) - truth.s21), 0, 1e-12);
  EXPECT_NEAR(std::abs(Cplx(p.s12.re, p.s12.im) - truth.s12), 0, 1e-12);
  EXPECT_NEAR(std::abs(Cplx(p.s22.re, p.s22.im) - truth.s22), 0, 1e-12);

  // Through the reader (bandwidth 10, quantised): ON removes the errors, OFF does not.
  const std::string bytes = Record(mf, 10) + Record(mr, 10);
  stream.Reset(bytes);
  ASSERT_TRUE(readers.ReadPointBoth(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], 10, 0, point));
  EXPECT_NEAR(std::abs(Cplx(o[2], o[3]) - truth.s21), 0, 1e-7);
  fac.MiscCorrOff = true;
  stream.Reset(bytes);
  ASSERT_TRUE(readers.ReadPointBoth(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], 10, 0, point));
  // c1 differs from 1 by about 0.036, so an uncorrected S21 is wrong by far more than the
  // quantisation of the record.
  EXPECT_GT(std::abs(Cplx(o[2], o[3]) - truth.s21), 1e-3);

  // The raw reading removes the reference leakage only.
  fac.MiscCorrOff = false;
  stream.Reset(bytes);
  ASSERT_TRUE(readers.ReadPointRaw8(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9],
                                    o[10], o[11], o[12], o[13], o[14], o[15], 10, 0, point));
  EXPECT_NEAR(std::abs(Cplx(o[4], o[5]) - c1 * tf.a3), 0, 1e-8);   // a3 + C4 b3
  EXPECT_NEAR(std::abs(Cplx(o[8], o[9]) - c2 * tr.a0), 0, 1e-8);   // a0' + C3 b0'
  // b3 keeps its factor c1, because the raw reading does not undo the transmission scaling.
  EXPECT_NEAR(std::abs(Cplx(o[6], o[7]) - mf.b3), 0, 1e-8);
}

TEST_F(Readers, NeutralFactoryTermsEqualCorrectionsOff) {
  const sim::ReceiverSet f{{0.9, 0.3}, {0.05, -0.06}, {0.2, 0.1}, {-0.3, 0.45}};
  const sim::ReceiverSet r{{0.02, 0.07}, {0.8, -0.4}, {0.25, -0.1}, {0.1, 0.3}};
  const std::string bytes = Record(f, 6) + Record(r, 6);
  double on[8], off[8];
  stream.Reset(bytes);
  // The state is as constructed, so its untouched factory terms must change nothing. Both reads
  // use the same bytes, which keeps quantisation out of the comparison.
  ASSERT_TRUE(readers.ReadPointBoth(on[0], on[1], on[2], on[3], on[4], on[5], on[6], on[7], 6, 0, 77));
  state.factory.MiscCorrOff = true;
  stream.Reset(bytes);
  ASSERT_TRUE(readers.ReadPointBoth(off[0], off[1], off[2], off[3], off[4], off[5], off[6], off[7], 6, 0, 77));
  for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(on[k], off[k]);
}

TEST_F(Readers, TempCompensateIsOneAtTheProgramsSettings) {
  double x = 0.123, y = -4.5;
  readers.TempCompensate(x, y);
  EXPECT_EQ(x, 0.123);
  EXPECT_EQ(y, -4.5);
  state.rd.CompTemperature = 46.0f;
  state.rd.CompCoefficient = 0.01f;
  readers.TempCompensate(x, y);
  // The factor 1.1 fits 1 + 0.01 * 10, a rise of ten over the reference temperature. The settings
  // are floats, so it is not exact, and the larger value gets the wider tolerance.
  EXPECT_NEAR(x, 0.123 * 1.1, 1e-7);
  EXPECT_NEAR(y, -4.5 * 1.1, 1e-6);
}

}  // namespace
}  // namespace vorn
