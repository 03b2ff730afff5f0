// The contract every calibration type keeps, run over each row of the type table at
// 1001 points from 300 kHz to 8.5 GHz, standards as exact lossy lines and random
// physical error boxes: the device comes back; a reading that is not a number is
// refused and changes nothing; computing twice gives the same terms bit for bit; the
// calibration written to a file and read back corrects the device the same; and a
// device that passes nothing (an open on port 1, a short on port 2) comes back too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <memory>

#include "calfile/cal_file_reader.h"
#include "calfile/cal_file_writer.h"
#include "calibration/stored_terms.h"
#include "calibration/tests/cal_type_table.h"

namespace vorn::test {
namespace {

constexpr int kPoints = 1001;

// A state with the type's readings from the bench (random boxes of the seed), the two
// ports' kits lossy and different.
struct Calibrated {
  Calibrated(const CalType& type, uint32_t seed) : type(type), bench(Options(type, seed)) {
    vna->kit.P1() = LossyKit(1.0);
    vna->kit.P2() = LossyKit(0.7);
    vna->kit.P2().OpenLoss = 2.2;
    bench.SetPlan(*vna);
    type.steps(*vna, bench, PhysicalTruth(*vna, type.kitPorts));
  }
  static sim::CalBenchOptions Options(const CalType& type, uint32_t seed) {
    sim::CalBenchOptions o{seed, 300e3, 8.5e9, kPoints};
    o.switchTerms = !type.twoBox;
    o.port2Crosstalk = type.port2Crosstalk;
    return o;
  }
  std::string Compute() {
    ScriptedPrompter prompter;
    prompter.answers = {MsgResult::Yes};  // the unknown thru's length question
    return type.compute(*vna, prompter);
  }
  // The device as the type connects it, measured into the raw arrays.
  void Measure(const std::function<sim::SMatrix(double)>& device) {
    bench.MeasureDevice(*vna, [&](int, double f) { return type.connect(device(f)); });
  }
  // The raw point at index k.
  SPoint Raw(int k) const {
    const PointData& d = vna->data;
    return {{d.RawS11Re[k], d.RawS11Im[k]}, {d.RawS12Re[k], d.RawS12Im[k]}, {d.RawS21Re[k], d.RawS21Im[k]},
            {d.RawS22Re[k], d.RawS22Im[k]}};
  }
  // The largest distance of the corrected parameters the type recovers from truth.
  double Worst(VnaState& terms, const std::function<std::array<Cplx, 4>(int)>& truth) const {
    double worst = 0.0;
    for (int k = 0; k < kPoints; ++k) {
      SPoint m = Raw(k);
      const SPoint s = type.correct(terms, m, k);
      const std::array<Cplx, 4> got{s.s11, s.s21, s.s12, s.s22}, want = truth(k);
      for (int p = 0; p < 4; ++p)
        if (type.recovers[p]) worst = std::max(worst, std::abs(Cx(got[p]) - Cx(want[p])));
    }
    return worst;
  }
  // The largest error against the device measured.
  double DeviceError(const std::function<sim::SMatrix(double)>& device) {
    return Worst(*vna, [&](int k) {
      const sim::SMatrix t = type.connect(device(bench.Freq(k)));
      return std::array<Cplx, 4>{P(t.s11), P(t.s21), P(t.s12), P(t.s22)};
    });
  }

  const CalType& type;
  sim::CalBench bench;
  std::unique_ptr<VnaState> vna = std::make_unique<VnaState>();
};

// Whether two term sets are the same, bit for bit, in every working array.
bool SameTerms(const ErrorTermSet& a, const ErrorTermSet& b) {
  for (const TermArrayRef& t : TermArrayOrder) {
    const PointArray &x = a.*t.working, &y = b.*t.working;
    if (std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) != 0) return false;
  }
  return true;
}

class CalibrationContract : public ::testing::TestWithParam<CalType> {};

TEST_P(CalibrationContract, RecoversTheDevice) {
  for (uint32_t seed : {21u, 22u}) {
    SCOPED_TRACE(seed);
    Calibrated c(GetParam(), seed);
    ASSERT_EQ(c.Compute(), kComputeOk);
    c.Measure(GetParam().device);
    EXPECT_LT(c.DeviceError(GetParam().device), 1e-6);
  }
}

TEST_P(CalibrationContract, RecoversADeviceThatPassesNothing) {
  Calibrated c(GetParam(), 23);
  ASSERT_EQ(c.Compute(), kComputeOk);
  const CalKitDef kit = LossyKit(1.3);
  const auto pair = [&kit](double f) {
    return sim::SMatrix{sim::StandardGamma(FromKit(kit, sim::CalStd::Open), f), 0.0, 0.0,
                        sim::StandardGamma(FromKit(kit, sim::CalStd::Short), f)};
  };
  c.Measure(pair);
  EXPECT_LT(c.DeviceError(pair), 1e-6);
}

TEST_P(CalibrationContract, ARefusedReadingChangesNothing) {
  Calibrated c(GetParam(), 24);
  GetParam().spoil(*c.vna, 500, std::numeric_limits<double>::quiet_NaN());
  const auto before = std::make_unique<VnaState>(*c.vna);
  EXPECT_EQ(c.Compute(), std::string(GetParam().spoiltReading) +
                             " reading at 4.25015 GHz is not a number: repeat cal step");
  // A spoilt reading in a term array is not equal to itself: compared bit for bit.
  EXPECT_TRUE(SameTerms(c.vna->err, before->err));
  EXPECT_EQ(c.vna->cal.CalOn, before->cal.CalOn);
  EXPECT_EQ(c.vna->cal.EnhancedIso, before->cal.EnhancedIso);
}

TEST_P(CalibrationContract, ComputingTwiceGivesTheSameTerms) {
  Calibrated c(GetParam(), 25);
  const auto readings = std::make_unique<VnaState>(*c.vna);
  ASSERT_EQ(c.Compute(), kComputeOk);
  const ErrorTermSet first = c.vna->err;
  c.vna = std::make_unique<VnaState>(*readings);
  ASSERT_EQ(c.Compute(), kComputeOk);
  EXPECT_TRUE(SameTerms(c.vna->err, first));
}

TEST_P(CalibrationContract, TheCalibrationFileCorrectsTheSame) {
  Calibrated c(GetParam(), 26);
  ASSERT_EQ(c.Compute(), kComputeOk);
  GetParam().applied(c.vna->cal);
  CopyTerms(*c.vna);
  const std::string bytes = WriteCalFile(*c.vna);
  auto read = std::make_unique<VnaState>();
  const CalParseResult r = ParseCalFile(bytes, *read);
  ASSERT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
  // The file read back puts the type's calibration in force: the sweep corrects by it.
  EXPECT_EQ(CalInForceOf(read->cal), GetParam().inForce);
  // Nothing but the file: whether an isolation step ran since the last thru is not in it,
  // so the isolation a calibration measured must be in its terms.
  c.Measure(GetParam().device);
  // The file keeps fifteen significant digits.
  const double apart = c.Worst(*read, [&](int k) {
    SPoint m = c.Raw(k);
    const SPoint s = GetParam().correct(*c.vna, m, k);
    return std::array<Cplx, 4>{s.s11, s.s21, s.s12, s.s22};
  });
  EXPECT_LT(apart, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(EveryType, CalibrationContract, ::testing::ValuesIn(CalTypes()),
                         [](const ::testing::TestParamInfo<CalType>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

}  // namespace
}  // namespace vorn::test
