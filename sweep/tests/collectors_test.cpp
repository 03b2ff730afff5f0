// The collectors' frame (batch limits, byte thresholds, averaging, order of the
// enhancements, formatting, redraw) with fakes for the readers, averagers, enhancements
// and formatting, and whole sweeps of a device seen through a known error model.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "sweep/collectors.h"
#include "sweep/moving_average.h"
#include "sweep/tests/collector_fakes.h"
#include "sweep/tests/error_model.h"

namespace vorn {
namespace {

using test::C;
using test::CollectorRig;
using test::Dist;
using test::M2;
using test::P;

using CollectFn = std::function<bool(CollectorContext&)>;

void SetComplex(PointArray& re, PointArray& im, int k, C v) {
  re[k] = v.real();
  im[k] = v.imag();
}
C GetC(const PointArray& re, const PointArray& im, int k) { return {re[k], im[k]}; }

// The isolation goes into two places: the working terms ErrIf and ErrIr, and the base terms ErrIf0
// and ErrIr0. A collector that rebuilds the working term from the base therefore ends at the same
// m.If as one that uses it as it stands. Tests that need a stale working term, or a base of their
// own, write over the entries after this call, so the order of the calls matters.
void SetTerms(ErrorTermSet& e, int k, const test::Model& m) {
  SetComplex(e.ErrDfRe, e.ErrDfIm, k, m.Df);
  SetComplex(e.ErrRfRe, e.ErrRfIm, k, m.Rf);
  SetComplex(e.ErrSfRe, e.ErrSfIm, k, m.Sf);
  SetComplex(e.ErrLfRe, e.ErrLfIm, k, m.Lf);
  SetComplex(e.ErrTfRe, e.ErrTfIm, k, m.Tf);
  SetComplex(e.ErrIfRe, e.ErrIfIm, k, m.If);
  SetComplex(e.ErrIf0Re, e.ErrIf0Im, k, m.If);
  SetComplex(e.ErrDrRe, e.ErrDrIm, k, m.Dr);
  SetComplex(e.ErrRrRe, e.ErrRrIm, k, m.Rr);
  SetComplex(e.ErrSrRe, e.ErrSrIm, k, m.Sr);
  SetComplex(e.ErrLrRe, e.ErrLrIm, k, m.Lr);
  SetComplex(e.ErrTrRe, e.ErrTrIm, k, m.Tr);
  SetComplex(e.ErrIrRe, e.ErrIrIm, k, m.Ir);
  SetComplex(e.ErrIr0Re, e.ErrIr0Im, k, m.Ir);
}

// The order of an SPoint here is S11, S12, S21, S22, so the transmissions stand row by row and S12
// comes before S21. Brace lists of raw points in the tests below depend on the same order.
SPoint Corrected(const PointData& d, int k) {
  return {{d.CorrS11Re[k], d.CorrS11Im[k]}, {d.CorrS12Re[k], d.CorrS12Im[k]},
          {d.CorrS21Re[k], d.CorrS21Im[k]}, {d.CorrS22Re[k], d.CorrS22Im[k]}};
}

// --- batch limits and byte thresholds ------------------------------------------------

TEST(CollectorFrame, BatchLimitRoundsHalvesToEven) {
  // The limit is a hundredth of the points, rounded, with 1 as the floor. 150 gives 1.5 and goes
  // up to 2, while 250 gives 2.5 and goes down to 2; 350 goes up to 4 and 450 down to 4. Rounding
  // halves upwards would fail at 250 and 450. Zero points still give 1.
  const std::pair<int, int> cases[] = {{0, 1},   {1, 1},   {101, 1}, {149, 1}, {150, 2},
                                       {151, 2}, {250, 2}, {251, 3}, {350, 4}, {450, 4},
                                       {550, 6}, {10001, 100}};
  for (auto [points, limit] : cases) EXPECT_EQ(CollectorBatchLimit(points), limit) << points;
}

TEST(CollectorFrame, ByteThresholds) {
  // The first argument is the low-frequency flag and the second the two-port flag. Two directions
  // double the need, from 16 to 32 bytes, and a low-frequency point multiplies it by 16, so both
  // together need 16 x 2 x 16 = 512.
  EXPECT_EQ(CollectorByteThreshold(false, false), 16);
  EXPECT_EQ(CollectorByteThreshold(true, false), 256);
  EXPECT_EQ(CollectorByteThreshold(false, true), 32);
  EXPECT_EQ(CollectorByteThreshold(true, true), 512);
}

// One collector with what a test needs to drive it without knowing which it is. The counter is a
// pointer to member because the S11 and S21 collectors count in fields of their own, while the
// other four share PointCountAll.
struct Family {
  const char* name;
  CollectFn collect;
  int RunState::*counter;
  bool twoPort;
};

// The names are more than labels for the trace: two tests compare against "12-term" to find the
// collector that reads its directions in two halves, so a changed name here changes what they
// expect.
const Family kFamilies[] = {
    {"S11", CollectS11, &RunState::PointCountS11, false},
    {"S21", CollectS21, &RunState::PointCountS21, false},
    {"S11S21", CollectS11S21, &RunState::PointCountAll, false},
    {"12-term", CollectAll12Term, &RunState::PointCountAll, true},
    {"unknown thru", CollectAllUT, &RunState::PointCountAll, true},
    {"TRL", CollectAllTRL, &RunState::PointCountAll, true},
};

// Checks both sides of the threshold for each collector and both kinds of point: one byte less
// must leave the counter, the readers and the formatting untouched, and the exact number must
// start a point.
TEST(CollectorFrame, PointStartsOnlyWhenItsBytesAreQueued) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    for (bool low : {false, true}) {
      const int need = CollectorByteThreshold(low, f.twoPort);
      CollectorRig rig;
      // 101 points give a batch limit of 1, so a call can take no more than one point and the
      // counter must stop at exactly 1 even while the queue still reports enough bytes.
      rig.vna->plan.NumPoints = 101;
      rig.readers.lowFreq.assign(101, low);
      int& counter = rig.vna->run.*f.counter;
      rig.readers.queued = need - 1;
      CollectorContext c = rig.Context();
      f.collect(c);
      EXPECT_EQ(counter, 0);
      // A point begins either with a forward read or with a combined read of both directions,
      // depending on the collector, so the sum of the two indices counts the points begun
      // whichever reader is used.
      EXPECT_EQ(rig.readers.fwdIndex + rig.readers.bothIndex, 0);
      EXPECT_TRUE(rig.trace.formatted.empty());

      rig.readers.queued = need;
      f.collect(c);
      EXPECT_EQ(counter, 1);
      EXPECT_EQ(rig.readers.fwdIndex + rig.readers.bothIndex, 1);
      // The 12-term collector alone asks for the reverse half separately. The unknown thru and TRL
      // collectors get both directions from one combined read, and the other three measure
      // forward.
      EXPECT_EQ(rig.readers.revIndex, std::string(f.name) == "12-term" ? 1 : 0);
    }
  }
}

TEST(CollectorFrame, OneCallTakesAtMostABatch) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    for (auto [points, batch] : {std::pair{101, 1}, {250, 2}, {10001, 100}}) {
      CollectorRig rig;
      rig.vna->plan.NumPoints = points;
      // So many bytes are reported that the threshold cannot end the batch; the batch limit is
      // left as the reason for stopping.
      rig.readers.queued = 1 << 30;
      CollectorContext c = rig.Context();
      f.collect(c);
      EXPECT_EQ(rig.vna->run.*f.counter, batch);
      EXPECT_EQ(rig.services.pump.count, batch);  // one yield per point
      f.collect(c);
      // The second call goes on from where the counter stood, so the limit holds per call and not
      // per sweep.
      EXPECT_EQ(rig.vna->run.*f.counter, 2 * batch);
    }
  }
}

// The plan of 10001 points allows 100 per call, so stopping at four can come only from the queue
// being looked at again before each point. From 3 x 64 + 40 = 232 bytes the queue falls to 168,
// 104 and 40. 40 is still at least 32 and starts the fourth point, after which too little is left.
TEST(CollectorFrame, StopsWhenTheQueueRunsDryMidBatch) {
  CollectorRig rig;
  rig.vna->plan.NumPoints = 10001;
  rig.readers.consume = true;
  // Three two-direction points and 40 bytes of a fourth: the fourth is started (32 bytes
  // are enough, the reader waits for the rest), a fifth is not.
  rig.readers.queued = 3 * 64 + 40;
  CollectorContext c = rig.Context();
  CollectAllUT(c);
  EXPECT_EQ(rig.vna->run.PointCountAll, 4);
}

// A reader that comes short must make the collector return false with the counter still at the
// last whole point, so that the same point is the next one to be taken.
TEST(CollectorFrame, AShortPointEndsTheCallAndIsNotTaken) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    const bool separateHalves = std::string(f.name) == "12-term";
    // A fresh rig per collector keeps the log, the yields and the reader indices of one case out
    // of the next.
    CollectorRig rig;
    rig.vna->plan.NumPoints = 250;  // two points per call
    rig.readers.queued = 1 << 30;
    // Point 1 is whole; point 2 comes short (the 12-term collector's after its forward
    // half).
    rig.readers.readsBeforeShort = separateHalves ? 3 : 1;
    CollectorContext c = rig.Context();
    EXPECT_FALSE(f.collect(c));
    // The short point is not counted even for the 12-term collector, whose forward half of point 2
    // did arrive.
    EXPECT_EQ(rig.vna->run.*f.counter, 1);
    ASSERT_FALSE(rig.trace.formatted.empty());
    EXPECT_EQ(rig.trace.formatted.back().point, 1);
    EXPECT_EQ(rig.log.back(), "short");  // no formatting, redraw or yield after it
    EXPECT_EQ(rig.services.pump.count, 1);
    // A negative count switches the shortage off. The next call then takes a full batch of two,
    // which moves the counter from 1 to 3.
    rig.readers.readsBeforeShort = -1;
    EXPECT_TRUE(f.collect(c));  // nothing short: true
    EXPECT_EQ(rig.vna->run.*f.counter, 3);
  }
}

// With 250 points the batch limit is 2, so starting at 249 leaves room in the batch for one point
// more than the plan has. The plan's end must win over the batch limit.
TEST(CollectorFrame, NothingIsTakenBeyondThePlan) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    CollectorRig rig;
    rig.vna->plan.NumPoints = 250;
    rig.vna->run.*f.counter = 249;
    rig.readers.queued = 1 << 30;
    CollectorContext c = rig.Context();
    f.collect(c);
    EXPECT_EQ(rig.vna->run.*f.counter, 250);  // the last point, and no further
    f.collect(c);
    EXPECT_EQ(rig.vna->run.*f.counter, 250);
    // One read over both calls: the second call finds the sweep complete and must not touch the
    // reader, although bytes are still queued.
    EXPECT_EQ(rig.readers.fwdIndex + rig.readers.bothIndex, 1);
  }
}

// --- whole sweeps through a known error model -----------------------------------------

constexpr int kPoints = 1001;
// An absolute distance in the complex plane. The corrections are exact inverses of the models used
// here, so what remains is the round-off of double arithmetic.
constexpr double kExact = 1e-12;

// A rig with a 1001-point plan and plenty of bytes queued.
void PlanSweep(CollectorRig& rig) {
  rig.vna->plan.NumPoints = kPoints;
  rig.vna->plan.StartFreq = 1e6;
  rig.vna->plan.StepFreq = 6e6;
  rig.readers.queued = 1 << 30;
  // The points are sized here because the tests assign points[k] by index before each sweep.
  rig.readers.points.resize(kPoints);
}

// Three sweeps on one rig. Each block first writes the error terms and the raw points that the
// model makes of a known device, then runs the collector and compares the corrected data with that
// device. State carries over from block to block, which is why the enhanced isolation is switched
// on just before the last one.
TEST(CollectorSweep, OnePortResponseAndOnePathRecoverTheDevice) {
  // The fixed seed makes the sequence repeatable. A draw added or removed changes the models and
  // devices that follow it.
  std::mt19937_64 g(31);
  CollectorRig rig;
  PlanSweep(rig);
  ErrorTermSet& e = rig.vna->err;
  std::vector<test::Device> dev(kPoints);

  // S11: a one-port device through a different error model at every point.
  for (int k = 0; k < kPoints; ++k) {
    const test::Model m = test::RandomModel(g);
    SetTerms(e, k, m);
    dev[k] = test::RandomDevice(g);
    // Without transmission, port 2's load match cannot reach the raw S11, and the three-term
    // one-port correction is exact. A device that transmits would leave an error in S11 that this
    // correction cannot remove.
    dev[k].s21 = dev[k].s12 = 0.0;
    rig.readers.points[k] = test::ToSPoint(test::Measure(m, dev[k]));
  }
  rig.Sweep(CollectS11, rig.vna->run.PointCountS11);
  for (int k = 0; k < kPoints; ++k) ASSERT_LT(Dist(Corrected(rig.vna->data, k).s11, dev[k].s11), kExact) << k;
  EXPECT_EQ(rig.trace.formatted.size(), static_cast<size_t>(kPoints));
  EXPECT_EQ(rig.trace.formatted.back().parameter, "S11");
  EXPECT_EQ(rig.trace.formatted.back().point, kPoints);

  // S21: a matched system.
  for (int k = 0; k < kPoints; ++k) {
    test::Model m = test::RandomModel(g);
    // With source and load match at zero, the raw S21 is If + Tf x S21 whatever the device
    // reflects, which is just what a response correction undoes. The device keeps its random
    // reflections.
    m.Sf = m.Lf = 0.0;
    SetTerms(e, k, m);
    dev[k] = test::RandomDevice(g);
    rig.readers.points[k] = test::ToSPoint(test::Measure(m, dev[k]));
  }
  rig.Sweep(CollectS21, rig.vna->run.PointCountS21);
  for (int k = 0; k < kPoints; ++k) ASSERT_LT(Dist(Corrected(rig.vna->data, k).s21, dev[k].s21), kExact) << k;

  // S11+S21 with enhanced isolation: the thru reads 1 once the isolation of each point
  // has been rebuilt from the raw S11.
  rig.vna->cal.EnhancedIso = 1;
  std::vector<C> loadMatch(kPoints);
  // Here the raw S21 is a thru plus a leakage if0 + ifP1 x S11 that depends on the raw reflection.
  // The collector has to work out the same sum from the base terms before it corrects S21.
  for (int k = 0; k < kPoints; ++k) {
    test::Model m = test::RandomModel(g);
    const C if0 = test::RandomC(g, 1e-5, 1e-3), ifP1 = test::RandomC(g, 1e-4, 1e-2);
    // The model's own isolation is cleared so that the leakage added by hand two lines below is
    // the whole of it.
    m.If = 0.0;
    test::Measured raw = test::Measure(m, {0.0, 1.0, 1.0, 0.0});
    raw.m21 += if0 + ifP1 * raw.m11;
    m.If = 5.0;  // stale working isolation: the update must replace it
    // A thru ends port 1 in the load match of port 2, so the corrected S11 of this measurement is
    // Lf and not zero.
    loadMatch[k] = m.Lf;
    // The thru step of a calibration: el is the corrected S11, equal to Lf, and Tf is the raw S21
    // without leakage times (1 - Sf x el). The one-path correction multiplies by the same factor
    // and divides by Tf, which gives S21 = 1.
    const C el = (raw.m11 - m.Df) / (m.Rf + m.Sf * (raw.m11 - m.Df));
    m.Tf = (raw.m21 - (if0 + ifP1 * raw.m11)) * (1.0 - m.Sf * el);
    SetTerms(e, k, m);
    // SetTerms has just put the stale 5 into the base term as well. Writing if0 after it leaves
    // the 5 in the working term alone; in the other order the base would be spoilt and the test
    // would fail.
    SetComplex(e.ErrIf0Re, e.ErrIf0Im, k, if0);
    SetComplex(e.ErrIfP1Re, e.ErrIfP1Im, k, ifP1);
    rig.readers.points[k] = test::ToSPoint(raw);
  }
  rig.Sweep(CollectS11S21, rig.vna->run.PointCountAll);
  for (int k = 0; k < kPoints; ++k) {
    ASSERT_LT(Dist(Corrected(rig.vna->data, k).s21, 1.0), kExact) << k;
    ASSERT_LT(Dist(Corrected(rig.vna->data, k).s11, loadMatch[k]), kExact) << k;
  }
}

// The same scheme for the collectors that measure both directions, again on one rig, with terms,
// points and dev refilled before each sweep.
TEST(CollectorSweep, TwoPortCollectorsRecoverTheDevice) {
  std::mt19937_64 g(32);
  CollectorRig rig;
  PlanSweep(rig);
  ErrorTermSet& e = rig.vna->err;
  std::vector<test::Device> dev(kPoints);
  // Compares against dev as it stands at the call, since the vector is captured by reference. A
  // failed ASSERT leaves only this lambda, so the sweeps of the other collectors still run.
  auto expectDevice = [&](const char* what) {
    for (int k = 0; k < kPoints; ++k) {
      const SPoint s = Corrected(rig.vna->data, k);
      ASSERT_LT(Dist(s.s11, dev[k].s11), kExact) << what << " point " << k;
      ASSERT_LT(Dist(s.s21, dev[k].s21), kExact) << what << " point " << k;
      ASSERT_LT(Dist(s.s12, dev[k].s12), kExact) << what << " point " << k;
      ASSERT_LT(Dist(s.s22, dev[k].s22), kExact) << what << " point " << k;
    }
  };

  // 12-term, with the working isolation reset from the base terms at every point
  // (EnhancedIso 0, EnhIsoMeasured clear).
  for (int k = 0; k < kPoints; ++k) {
    const test::Model m = test::RandomModel(g);
    SetTerms(e, k, m);
    SetComplex(e.ErrIfRe, e.ErrIfIm, k, 3.0);  // stale
    SetComplex(e.ErrIrRe, e.ErrIrIm, k, 4.0);
    dev[k] = test::RandomDevice(g);
    rig.readers.points[k] = test::ToSPoint(test::Measure(m, dev[k]));
  }
  rig.Sweep(CollectAll12Term, rig.vna->run.PointCountAll);
  expectDevice("12-term");
  // Each point must cost one forward and one reverse read, 1001 of each.
  EXPECT_EQ(rig.readers.fwdIndex, kPoints);
  EXPECT_EQ(rig.readers.revIndex, kPoints);

  // Unknown thru: error boxes and crosstalk; the raw transmissions keep the
  // isolation-corrected values.
  std::vector<M2> seen(kPoints);
  for (int k = 0; k < kPoints; ++k) {
    // The boxes e1 and e2 stand in front of and behind the device, and seen holds the S-parameters
    // of the whole cascade, which is what an unknown-thru correction has to take apart.
    const M2 e1 = test::RandomBox(g, true), e2 = test::RandomBox(g, false);
    dev[k] = test::RandomDevice(g);
    seen[k] = test::Cascade(e1, dev[k], e2);
    const C isoF = test::RandomC(g, 1e-5, 1e-3), isoR = test::RandomC(g, 1e-5, 1e-3);
    // The two random factors scale the boxes as handed to the collector. The device must come out
    // the same whatever they are, since K carries them.
    const BoxTerms b = test::BoxesFor(e1, e2, test::RandomC(g, 0.5, 2.0), test::RandomC(g, 0.5, 2.0));
    test::SetBoxTerms(e, k, b);
    SetComplex(e.ErrIf0Re, e.ErrIf0Im, k, isoF);
    SetComplex(e.ErrIr0Re, e.ErrIr0Im, k, isoR);
    // seen is ordered S11, S12, S21, S22, so the reverse leakage goes on index 1 and the forward
    // leakage on index 2. Swapped, the collector would subtract the wrong one from each
    // transmission.
    rig.readers.points[k] = {P(seen[k][0]), P(seen[k][1] + isoR), P(seen[k][2] + isoF), P(seen[k][3])};
  }
  rig.Sweep(CollectAllUT, rig.vna->run.PointCountAll);
  expectDevice("unknown thru");
  const PointData& d = rig.vna->data;
  for (int k = 0; k < kPoints; ++k) {
    ASSERT_LT(std::abs(GetC(d.RawS21Re, d.RawS21Im, k) - seen[k][2]), 1e-15);
    ASSERT_LT(std::abs(GetC(d.RawS12Re, d.RawS12Im, k) - seen[k][1]), 1e-15);
  }

  // TRL: the device referred to the line inside line 1's band (points 200 to 600), and
  // to 50 ohm outside it; the raw arrays stay as measured.
  const C zl(42.0, -1.5);
  // Both lines are on and their bands overlap, so the sweep also shows which line wins and that a
  // point is not converted twice.
  EnhancementState& enh = rig.vna->enh;
  KitLineBands& bands = rig.vna->kitLines;
  enh.TrlLine1ZOn = enh.TrlLine2ZOn = true;
  enh.TrlLine1ZRe = zl.real();
  enh.TrlLine1ZIm = zl.imag();
  enh.TrlLine2ZRe = 70.0;
  enh.TrlLine2ZIm = 0.0;
  bands = {rig.vna->plan.FreqOfPoint(201), rig.vna->plan.FreqOfPoint(601),
           rig.vna->plan.FreqOfPoint(401), rig.vna->plan.FreqOfPoint(801)};
  const C zl2(70.0, 0.0);
  for (int k = 0; k < kPoints; ++k) {
    test::Model m = test::RandomModel(g);
    // The load match of each direction is set to the source match of the other port: once the
    // switch terms are removed, a port shows the same match whichever port drives.
    m.Lf = m.Sr;
    m.Lr = m.Sf;
    SetTerms(e, k, m);
    dev[k] = test::RandomDevice(g);
    const M2 s{dev[k].s11, dev[k].s12, dev[k].s21, dev[k].s22};
    // The reader gets the device as seen in the impedance of its line, while dev keeps it at 50
    // ohm. The sweep passes only if the collector converts back with the same line, and leaves
    // indices above 800 and below 200 alone.
    const M2 ref = k >= 200 && k <= 600 ? test::Renormalise(s, 50.0, zl)
                   : k > 600 && k <= 800 ? test::Renormalise(s, 50.0, zl2)
                                         : s;
    rig.readers.points[k] = test::ToSPoint(test::Measure(m, {ref[0], ref[1], ref[2], ref[3]}));
  }
  rig.Sweep(CollectAllTRL, rig.vna->run.PointCountAll);
  expectDevice("TRL");
  for (int k = 0; k < kPoints; ++k) {
    // Compared for exact equality: unlike the unknown-thru collector, which writes the
    // transmissions back without isolation, this one must store them untouched.
    ASSERT_EQ(d.RawS21Re[k], rig.readers.points[k].s21.re);
    ASSERT_EQ(d.RawS12Im[k], rig.readers.points[k].s12.im);
  }
}

// --- averaging ------------------------------------------------------------------------

TEST(CollectorAveraging, AveragesOverTheLastNSweepsAndShowsTheCount) {
  struct Case {
    const char* name;
    CollectFn collect;
    int RunState::*counter;
    std::vector<std::string> order;  // averagers of one point, in call order
  } cases[] = {
      {"S11", CollectS11, &RunState::PointCountS11, {"A"}},
      {"S21", CollectS21, &RunState::PointCountS21, {"B", "A"}},
      {"S11S21", CollectS11S21, &RunState::PointCountAll, {"A", "B"}},
      {"12-term", CollectAll12Term, &RunState::PointCountAll, {"A", "B", "C", "D"}},
      {"unknown thru", CollectAllUT, &RunState::PointCountAll, {"A", "B", "C", "D"}},
      {"TRL", CollectAllTRL, &RunState::PointCountAll, {"A", "B", "C", "D"}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    CollectorRig rig;
    rig.vna->plan.NumPoints = 5;
    // The plan's number and the fake averagers' window are separate settings and have to agree for
    // the expected means to hold.
    rig.vna->plan.NumAverages = 3;
    rig.averagers.window = 3;
    rig.readers.queued = 1 << 30;
    rig.readers.points.resize(5);
    // With a window of three the means are 1, (1 + 2) / 2 = 1.5, (1 + 2 + 6) / 3 = 3 and (2 + 6 +
    // 10) / 3 = 6. A mean over all four sweeps would end at 4.75.
    const double sweepValues[] = {1.0, 2.0, 6.0, 10.0};
    const double means[] = {1.0, 1.5, 3.0, 6.0};
    for (int sweep = 0; sweep < 4; ++sweep) {
      for (int k = 0; k < 5; ++k) {
        // The offset k gives each point a mean of its own, so a value averaged into a neighbouring
        // point would show.
        const double v = sweepValues[sweep] + k;
        rig.readers.points[k] = {{v, -v}, {2 * v, 0.0}, {3 * v, 1.0}, {-v, v}};
      }
      // The log and the status writes are emptied before each sweep, because the checks below
      // count the events of one sweep.
      rig.log.clear();
      rig.services.status.writes.clear();
      rig.Sweep(cs.collect, rig.vna->run.*cs.counter);
      const PointData& d = rig.vna->data;
      for (int k = 0; k < 5; ++k) {
        const double m = means[sweep] + k;
        EXPECT_DOUBLE_EQ(d.RawS11Re[k], m);
        EXPECT_DOUBLE_EQ(d.RawS11Im[k], -m);
        // The S11 collector averages S11 only.
        EXPECT_DOUBLE_EQ(d.RawS21Re[k], cs.order.size() == 1 ? 3 * (sweepValues[sweep] + k) : 3 * m);
        if (cs.order.size() == 4) {
          EXPECT_DOUBLE_EQ(d.RawS12Re[k], 2 * m);
          EXPECT_DOUBLE_EQ(d.RawS22Im[k], m);
        }
      }
      // The panel shows the sweeps averaged at the first point, once per sweep.
      ASSERT_EQ(rig.services.status.writes.size(), 1u);
      EXPECT_EQ(rig.services.status.writes[0].panel, 9);
      EXPECT_EQ(rig.services.status.writes[0].text, "Averages: " + std::to_string(std::min(sweep + 1, 3)));
      // The averagers of a point, in order.
      std::vector<std::string> seen;
      // Keeps the averaging events of point 2. With five points in the plan no other event can end
      // in " 2", and the character at position 5 is the averager's letter.
      for (const std::string& ev : rig.log)
        if (ev.starts_with("aver ") && ev.ends_with(" 2")) seen.push_back(ev.substr(5, 1));
      EXPECT_EQ(seen, cs.order);
    }
  }
}

// Five points mean one point per call, so each call shows what a single point does. The first
// writes nothing, the second writes the count, and the third must not write it again.
TEST(CollectorAveraging, ThePanelIsWrittenWhileTheSecondPointIsProcessed) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    CollectorRig rig;
    rig.vna->plan.NumPoints = 5;
    rig.vna->plan.NumAverages = 2;
    rig.averagers.window = 2;
    rig.readers.queued = 1 << 30;
    CollectorContext c = rig.Context();
    f.collect(c);
    EXPECT_TRUE(rig.services.status.writes.empty());
    f.collect(c);
    ASSERT_EQ(rig.services.status.writes.size(), 1u);
    EXPECT_EQ(rig.services.status.writes[0].text, "Averages: 1");
    f.collect(c);
    EXPECT_EQ(rig.services.status.writes.size(), 1u);
  }
}

TEST(CollectorAveraging, FourMovingAveragesThroughTheSlots) {
  // The program's averagers: A for S11, B for S21, C for S22, D for S12.
  MovingAver a, b, cc, d;
  // Each averager is sized for 5 points and a window of 2, matching the plan set below.
  for (MovingAver* m : {&a, &b, &cc, &d}) m->init(5, 2);
  MovingAverSlots<MovingAver> slots(a, b, cc, d);
  CollectorRig rig;
  rig.vna->plan.NumPoints = 5;
  rig.vna->plan.NumAverages = 2;
  rig.readers.queued = 1 << 30;
  rig.readers.points.resize(5);
  for (double v : {1.0, 3.0, 11.0}) {
    for (int k = 0; k < 5; ++k) rig.readers.points[k] = {{v, 0.0}, {2 * v, 0.0}, {3 * v, 0.0}, {4 * v, 0.0}};
    // The reader's position and the run's point counter are independent. Both must go back to the
    // start, or the collector would store points under the wrong index.
    rig.readers.NewSweep();
    rig.vna->run.PointCountAll = 0;
    while (rig.vna->run.PointCountAll < 5) {
      CollectorContext c{*rig.vna, rig.services.Get(), rig.readers, slots, rig.enhancement, rig.trace};
      CollectAllUT(c);
    }
  }
  const PointData& p = rig.vna->data;
  EXPECT_DOUBLE_EQ(p.RawS11Re[4], 7.0);   // (3 + 11) / 2
  EXPECT_DOUBLE_EQ(p.RawS12Re[4], 14.0);
  EXPECT_DOUBLE_EQ(p.RawS21Re[4], 21.0);
  EXPECT_DOUBLE_EQ(p.RawS22Re[4], 28.0);
  // The counter of point 5 goes on counting the sweeps, three here, while the panel below stops at
  // the window of 2.
  EXPECT_EQ(cc.CounterValue(5), 3);
  EXPECT_EQ(rig.services.status.Panel(9), "Averages: 2");

  // Averagers not sized for the plan leave the raw values as read.
  MovingAver none;
  MovingAverSlots<MovingAver> unsized(none, none, none, none);
  rig.vna->run.PointCountAll = 0;
  rig.readers.NewSweep();
  CollectorContext c{*rig.vna, rig.services.Get(), rig.readers, unsized, rig.enhancement, rig.trace};
  CollectAllUT(c);
  // 11 is the raw value of the last sweep, still held by the reader. A mean would have given
  // another number, although the plan still asks for two averages.
  EXPECT_EQ(p.RawS11Re[0], 11.0);
}

TEST(CollectorAveraging, OffLeavesRawValuesAndThePanelAlone) {
  CollectorRig rig;
  rig.vna->plan.NumPoints = 5;
  rig.readers.queued = 1 << 30;
  rig.readers.points.assign(5, {{0.25, 0.5}, {}, {0.75, 1.0}, {}});
  rig.Sweep(CollectAll12Term, rig.vna->run.PointCountAll);
  EXPECT_TRUE(rig.services.status.writes.empty());
  EXPECT_EQ(rig.vna->data.RawS11Re[3], 0.25);
  EXPECT_EQ(rig.vna->data.RawS21Im[3], 1.0);
  EXPECT_EQ(std::count_if(rig.log.begin(), rig.log.end(),
                          [](const std::string& s) { return s.starts_with("aver"); }),
            0);
}

// --- enhancements, formatting and redraw ------------------------------------------------

// A point through ideal terms so the corrected values equal the raw ones.
void IdealTwoPortTerms(ErrorTermSet& e, int k) {
  // Unit tracking serves the 12-term and TRL corrections, and unit diagonals with K = 1 serve the
  // unknown-thru one, so the same rig suits either kind. Only real parts are written; the other
  // terms keep the values the rig starts with.
  e.ErrRfRe[k] = e.ErrTfRe[k] = e.ErrRrRe[k] = e.ErrTrRe[k] = 1.0;
  e.ErrBoxA11Re[k] = e.ErrBoxA22Re[k] = e.ErrBoxB11Re[k] = e.ErrBoxB22Re[k] = e.ErrBoxKRe[k] = 1.0;
}

// Three points at 1, 4 and 7 GHz with ideal terms, so that a change between raw and corrected
// values comes from the enhancements. The per-point planes (7e-10 and 3 dB) differ from all the
// scalar ones, so the log and the results show which set a collector used. De-embedding and
// impedance conversion are both on; tests switch off what would get in their way.
struct TwoPortRig : CollectorRig {
  TwoPortRig() {
    vna->plan.NumPoints = 3;
    vna->plan.StartFreq = 1e9;
    vna->plan.StepFreq = 3e9;  // the second point (k = 1) at 4 GHz
    readers.queued = 1 << 30;
    raw = {{0.5, 0.0}, {0.0, 0.25}, {0.25, 0.0}, {0.0, -0.5}};
    readers.points.assign(3, raw);
    for (int k = 0; k < 3; ++k) IdealTwoPortTerms(vna->err, k);
    EnhancementState& e = vna->enh;
    for (PointArray* a : {&e.EnRefPlaneDelayS11, &e.EnRefPlaneDelayS21, &e.EnRefPlaneDelayS12,
                          &e.EnRefPlaneDelayS22})
      a->Fill(7e-10);
    for (PointArray* a : {&e.EnRefPlaneLossS11, &e.EnRefPlaneLossS21, &e.EnRefPlaneLossS12,
                          &e.EnRefPlaneLossS22})
      a->Fill(3.0);
    // Length, delay, loss of S11, S21, S12, S22.
    SetPlane(e.RefPlaneLengthS11, e.RefPlaneDelayS11, e.RefPlaneLossS11, 1.0, 1e-10, 1.0);
    SetPlane(e.RefPlaneLengthS21, e.RefPlaneDelayS21, e.RefPlaneLossS21, 1.0, 2e-10, 2.0);
    SetPlane(e.RefPlaneLengthS12, e.RefPlaneDelayS12, e.RefPlaneLossS12, 1.0, 3e-10, 0.0);  // no loss on S12
    SetPlane(e.RefPlaneLengthS22, e.RefPlaneDelayS22, e.RefPlaneLossS22, 0.0, 4e-10, 0.5);  // loss without length: applied
    e.DeembedOn = true;
    e.ZoConversionOn = true;
    e.SystemZo = 75.0f;
  }
  // The events of the point at k = 1 (point 2), from its first read to its yield.
  std::vector<std::string> SecondPoint() const {
    std::vector<std::string> out;
    int yields = 0;
    for (const std::string& ev : log) {
      // The check comes before the count, so the first yield is left out and the second, which
      // ends point 2, is the last event taken.
      if (yields == 1) out.push_back(ev);
      if (ev == "yield") ++yields;
    }
    return out;
  }
  static void SetPlane(double& length, double& delay, double& loss, double l, double d, double s) {
    length = l;
    delay = d;
    loss = s;
  }
  SPoint raw;
};

TEST(CollectorEnhancements, TwelveTermAndUnknownThruOrder) {
  for (auto [name, collect, first] :
       {std::tuple{"12-term", CollectFn(CollectAll12Term), std::vector<std::string>{"fwd bw0", "rev bw0"}},
        {"unknown thru", CollectFn(CollectAllUT), {"both bw0 point 2"}}}) {
    SCOPED_TRACE(name);
    TwoPortRig rig;
    rig.Sweep(collect, rig.vna->run.PointCountAll);
    // The two rotations of -2e-10 have different origins: S21 turns once by its delay of 2e-10,
    // S11 twice by 1e-10, because a reflection passes its plane both ways. S22 has a delay but no
    // length and adds no rotation.
    std::vector<std::string> want = first;
    for (const char* s : {"rotate -2e-10 point 2", "rotate -3e-10 point 2", "rotate -2e-10 point 2",
                          "deembedAll 1", "zo 50 75", "format S21 2 flag 0", "format S12 2 flag 0",
                          "format S11 2 flag 0", "format S22 2 flag 0", "yield"})
      want.push_back(s);
    EXPECT_EQ(rig.SecondPoint(), want);

    // Losses at 4 GHz: S21 2 dB x 2, S11 doubled 1 dB x 2, S22 doubled 0.5 dB x 2 with
    // no length (so no rotation); S12 none.
    const SPoint s = Corrected(rig.vna->data, 1);
    // S21 gets 4 dB, a factor of about 1.58, and S22 gets 0.5 x 2 x 2 = 2 dB, about 1.26. In the
    // phases below, a logged delay of -2e-10 shows as a turn of -0.2 radians.
    const double g21 = std::pow(10.0, 4.0 / 20.0), g11 = std::pow(10.0, 4.0 / 20.0),
                 g22 = std::pow(10.0, 2.0 / 20.0);
    EXPECT_LT(Dist(s.s21, C(0.25, 0.0) * std::polar(1.0, -0.2) * g21), 1e-14);
    EXPECT_LT(Dist(s.s12, C(0.0, 0.25) * std::polar(1.0, -0.3)), 1e-14);
    EXPECT_LT(Dist(s.s11, C(0.5, 0.0) * std::polar(1.0, -0.2) * g11), 1e-14);
    EXPECT_LT(Dist(s.s22, C(0.0, -0.5) * g22), 1e-14);
    EXPECT_EQ(rig.trace.redraws, 1);  // the last point only
  }
}

// With the enhanced reference plane on, delay and loss come from the arrays filled with 7e-10 and
// 3 dB instead of the scalars.
TEST(CollectorEnhancements, PerPointPlanesWithEnhancedRefPlane) {
  TwoPortRig rig;
  rig.vna->enh.EnhancedRefPlane = true;
  rig.Sweep(CollectAll12Term, rig.vna->run.PointCountAll);
  const std::vector<std::string> ev = rig.SecondPoint();
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "rotate -7e-10 point 2"), 2);  // S21, S12
  // Twice 7e-10 appears once and not twice: the scalar length of S22 is still zero and still
  // suppresses its rotation, while its loss is applied both ways, as the last check shows.
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "rotate -1.4e-09 point 2"), 1);  // S11
  const SPoint s = Corrected(rig.vna->data, 1);
  const double g = std::pow(10.0, 3.0 / 20.0);  // 3 dB per point, not scaled by frequency
  EXPECT_LT(Dist(s.s21, C(0.25, 0.0) * std::polar(1.0, -0.7) * g), 1e-14);
  EXPECT_LT(Dist(s.s22, C(0.0, -0.5) * g * g), 1e-14);
}

TEST(CollectorEnhancements, TrlUsesScalarDelaysAndNoLoss) {
  TwoPortRig rig;
  // Set on purpose: were the per-point planes used here, the rotations would read -7e-10 and
  // -1.4e-09 instead of the scalar delays.
  rig.vna->enh.EnhancedRefPlane = true;
  rig.Sweep(CollectAllTRL, rig.vna->run.PointCountAll);
  std::vector<std::string> want{"both bw0 point 2"};
  for (const char* s : {"rotate -2e-10 point 2", "rotate -3e-10 point 2", "rotate -2e-10 point 2",
                        "deembedAll 1", "zo 50 75", "format S21 2 flag 0", "format S12 2 flag 0",
                        "format S11 2 flag 0", "format S22 2 flag 0", "yield"})
    want.push_back(s);
  EXPECT_EQ(rig.SecondPoint(), want);
  const SPoint s = Corrected(rig.vna->data, 1);
  // The magnitude stays at 0.25 although S21 has a loss of 2 dB set, so rotation is the only
  // effect of the plane.
  EXPECT_LT(Dist(s.s21, C(0.25, 0.0) * std::polar(1.0, -0.2)), 1e-14);
  EXPECT_LT(Dist(s.s22, C(0.0, -0.5)), 1e-15);
}

TEST(CollectorEnhancements, OnePortFamilyPlanesAndPlaceholders) {
  struct Case {
    const char* name;
    CollectFn collect;
    int RunState::*counter;
    std::vector<std::string> events;
    SPoint zoInputs;
  };
  // The impedance conversion takes four parameters, and a one-direction collector has not measured
  // them all. These tiny values are what it passes for the rest; the S21 collector uses p2 for
  // S12.
  const CPair p{1e-6, 0.0}, p2{1e-6, 1e-6};
  // At 4 GHz, with the S11 plane of length 1: rotation by -2 x 1e-10, loss 2 x 1 dB x 2;
  // the S21 plane: rotation by -1e-10, loss 2 dB x 2.
  const C r11 = C(0.5, 0.0) * std::polar(1.0, -0.2) * std::pow(10.0, 4.0 / 20.0);
  // S21 crosses its plane once, so neither delay nor loss is doubled as it is for S11: 2 dB x 2 =
  // 4 dB and a turn of 0.1 radians.
  const C r21 = C(0.25, 0.0) * std::polar(1.0, -0.1) * std::pow(10.0, 4.0 / 20.0);
  const Case cases[] = {
      {"S11", CollectS11, &RunState::PointCountS11,
       {"fwd bw0", "rotate -2e-10 point 2", "deembedS11 1", "zo 50 75", "format S11 2 flag 0", "yield"},
       {P(r11), p, p, p}},
      {"S21", CollectS21, &RunState::PointCountS21,
       {"fwd bw0", "rotate -1e-10 point 2", "deembedS21 1", "zo 50 75", "format S21 2 flag 0", "yield"},
       {p, p2, P(r21), p}},
      {"S11S21", CollectS11S21, &RunState::PointCountAll,
       {"fwd bw0", "rotate -2e-10 point 2", "rotate -1e-10 point 2", "deembedS11S21 1", "zo 50 75",
        "format S11 2 flag 0", "format S21 2 flag 0", "yield"},
       {P(r11), p, P(r21), p}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    TwoPortRig rig;
    // The rig's 2e-10 for S21 would log the same rotation as the doubled S11 delay. With 1e-10 the
    // two can be told apart, and the order of S11 before S21 is really checked.
    rig.vna->enh.RefPlaneDelayS21 = 1e-10;
    rig.Sweep(cs.collect, rig.vna->run.*cs.counter);
    EXPECT_EQ(rig.SecondPoint(), cs.events);
    // One conversion per point, so index 1 below is point 2.
    ASSERT_EQ(rig.enhancement.zoInputs.size(), 3u);
    const SPoint zo = rig.enhancement.zoInputs[1];
    EXPECT_LT(Dist(zo.s11, test::Cx(cs.zoInputs.s11)), 1e-14);
    EXPECT_LT(Dist(zo.s12, test::Cx(cs.zoInputs.s12)), 1e-14);
    EXPECT_LT(Dist(zo.s21, test::Cx(cs.zoInputs.s21)), 1e-14);
    EXPECT_LT(Dist(zo.s22, test::Cx(cs.zoInputs.s22)), 1e-14);
    // The conversion's outputs replace all four corrected entries of the point.
    const SPoint s = Corrected(rig.vna->data, 1);
    EXPECT_EQ(s, zo);
  }
}

// The opposite of the two-port collectors, which apply the loss of S22 at zero length: here a zero
// length switches off rotation and loss together.
TEST(CollectorEnhancements, LossWithoutLengthIsNotAppliedInTheOnePortFamily) {
  TwoPortRig rig;
  rig.vna->enh.RefPlaneLengthS11 = 0.0;  // loss 1 dB stays set
  rig.vna->enh.ZoConversionOn = false;
  rig.vna->enh.DeembedOn = false;
  rig.Sweep(CollectS11, rig.vna->run.PointCountS11);
  EXPECT_LT(Dist(Corrected(rig.vna->data, 1).s11, C(0.5, 0.0)), 1e-15);
  EXPECT_EQ(rig.SecondPoint(), (std::vector<std::string>{"fwd bw0", "format S11 2 flag 0", "yield"}));
}

TEST(CollectorEnhancements, OnePathUsesS11BeforeItsReferencePlane) {
  // A thru seen through a mismatched source: the S11 plane rotates CorrS11, but the
  // source-match correction of S21 uses the S11 before the plane.
  auto runS21 = [](double s11Length) {
    TwoPortRig rig;
    EnhancementState& e = rig.vna->enh;
    // The other planes, the de-embedding and the conversion are cleared so that the S11 plane is
    // the one thing that differs between the two runs.
    e.RefPlaneLengthS21 = e.RefPlaneLengthS12 = e.RefPlaneLengthS22 = 0.0;
    e.RefPlaneLossS21 = e.RefPlaneLossS12 = e.RefPlaneLossS22 = 0.0;
    e.DeembedOn = e.ZoConversionOn = false;
    TwoPortRig::SetPlane(e.RefPlaneLengthS11, e.RefPlaneDelayS11, e.RefPlaneLossS11, s11Length, 1e-10, 0.0);
    for (int k = 0; k < 3; ++k) {
      // Without a source match the factor (1 - Sf x S11) would be 1 whatever S11 is, and the test
      // could not tell which S11 was used.
      rig.vna->err.ErrSfRe[k] = 0.3;
      rig.vna->err.ErrSfIm[k] = -0.1;
    }
    rig.Sweep(CollectS11S21, rig.vna->run.PointCountAll);
    return Corrected(rig.vna->data, 1);
  };
  const SPoint plain = runS21(0.0), withPlane = runS21(1.0);
  EXPECT_NE(plain.s11, withPlane.s11);
  // Exact equality is right here, because both runs must do the same arithmetic for S21; a rotated
  // S11 would change it visibly.
  EXPECT_EQ(plain.s21, withPlane.s21);
}

TEST(CollectorEnhancements, ExternalZoMatchBlocksTheConversion) {
  TwoPortRig rig;
  rig.vna->enh.ExternalZoMatch = true;
  rig.Sweep(CollectAll12Term, rig.vna->run.PointCountAll);
  EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "zo 50 75"), 0);
  TwoPortRig rig2;
  rig2.vna->enh.ZoConversionOn = false;
  rig2.Sweep(CollectAll12Term, rig2.vna->run.PointCountAll);
  EXPECT_EQ(std::count(rig2.log.begin(), rig2.log.end(), "zo 50 75"), 0);
  TwoPortRig rig3;  // on and no external match: converted at every point
  rig3.Sweep(CollectAll12Term, rig3.vna->run.PointCountAll);
  EXPECT_EQ(std::count(rig3.log.begin(), rig3.log.end(), "zo 50 75"), 3);
}

// The three-point plan gives one point per call, so the tick can be raised between two points and
// its effect seen alone.
TEST(CollectorRedraw, AtTheLastPointAndOnTheTick) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    TwoPortRig rig;
    rig.vna->plan.NumPoints = 3;
    rig.vna->run.*f.counter = 0;
    CollectorContext c = rig.Context();
    f.collect(c);  // point 1: no tick
    EXPECT_EQ(rig.trace.redraws, 0);
    rig.vna->run.RedrawTick = true;
    f.collect(c);  // point 2: the tick
    EXPECT_EQ(rig.trace.redraws, 1);
    // The collector has to take the tick down after using it, or each later point would redraw as
    // well.
    EXPECT_FALSE(rig.vna->run.RedrawTick);
    f.collect(c);  // point 3: the last point
    EXPECT_EQ(rig.trace.redraws, 2);
    // The redraw comes after the formatting and before the yield.
    const auto it = std::find(rig.log.begin(), rig.log.end(), "redraw");
    ASSERT_NE(it, rig.log.end());
    // Stepping back from the first redraw is valid because the events of point 1 come before it in
    // the log.
    EXPECT_TRUE((it - 1)->starts_with("format"));
    EXPECT_EQ(*(it + 1), "yield");
  }
}

// --- the remote library's build ---------------------------------------------------------

TEST(CollectorLibraryBuild, OnePortWritesNoPanelFormatsNothingAndNeverRedraws) {
  CollectorRig rig;
  rig.vna->Variant = BuildVariant::Library;
  rig.vna->plan.NumPoints = 250;
  rig.vna->plan.NumAverages = 2;
  rig.averagers.window = 2;
  rig.readers.queued = 1 << 30;
  // The tick, the averaging and two points in one call are what would cause a redraw and a panel
  // text in the program's own build, so the empty results below show that this build leaves them
  // out.
  rig.vna->run.RedrawTick = true;
  CollectorContext c = rig.Context();
  EXPECT_TRUE(CollectS11(c));
  EXPECT_EQ(rig.vna->run.PointCountS11, 2);  // the batch limit of 250 points
  EXPECT_TRUE(rig.trace.formatted.empty());
  EXPECT_EQ(rig.trace.redraws, 0);
  EXPECT_TRUE(rig.services.status.writes.empty());
  // The yield after each point stays, even with nothing displayed.
  EXPECT_EQ(rig.services.pump.count, 2);

  // Buffered mode overrides the batch limit of two, so the counter moves from 2 to 3.
  c.SotBufferedMode = true;
  EXPECT_TRUE(CollectS11(c));
  EXPECT_EQ(rig.vna->run.PointCountS11, 3);  // one point per call
}

TEST(CollectorLibraryBuild, TwoPortIsolationTakesTheLoadReadingsOff) {
  TwoPortRig rig;
  rig.vna->Variant = BuildVariant::Library;
  rig.vna->cal.EnhancedIso = 1;
  ErrorTermSet& e = rig.vna->err;
  e.ErrIfP1Re[1] = 0.1;  // If = 0.1 x (S11 - load)
  PointArray l1re, l1im, l2re, l2im;
  // The load reading at index 1 makes the expected isolation 0.1 x (0.5 - 0.125) = 0.0375. If the
  // reading were not subtracted, it would be 0.05.
  l1re[1] = 0.125;
  const CalLoadReadings loads{l1re, l1im, l2re, l2im};
  CollectorContext c = rig.Context();
  // The context holds just the address, so the readings must outlive the collector call.
  c.calLoads = &loads;
  // Starting the counter at 1 makes the single call work on index 1, where the term and the load
  // reading were set. The rig's raw points are identical, so it does not matter that the reader
  // itself starts at its first one.
  c.vna.run.PointCountAll = 1;
  CollectAll12Term(c);
  EXPECT_DOUBLE_EQ(e.ErrIfRe[1], 0.1 * (0.5 - 0.125));
}

}  // namespace
}  // namespace vorn
