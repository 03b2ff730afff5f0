// The contract every calibration type keeps, run over each row of the type table at
// 1001 points from 300 kHz to 8.5 GHz, standards as exact lossy lines and random
// physical error boxes: the device comes back; a reading that is not a number is
// refused and changes nothing; computing twice gives the same terms bit for bit; the
// calibration written to a file and read back corrects the device the same; and a
// device that passes nothing (an open on port 1, a short on port 2) comes back too.
// Through the dialog on the simulated analyser, in the program and in the library: with
// the type's calibration in force, every step of the type measured and not applied
// (the dialog closed, Apply Cal refused, the step repeated) leaves the sweep's
// correction and the calibration file bit for bit as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "calfile/cal_file_reader.h"
#include "calfile/cal_file_writer.h"
#include "calibration/cal_types.h"
#include "calibration/stored_terms.h"
#include "calibration/tests/cal_rig.h"
#include "calibration/tests/cal_type_table.h"
#include "calibration/tests/step_dialog_user.h"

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

// The program's file and the library's: each read back by its own build.
TEST_P(CalibrationContract, TheCalibrationFileCorrectsTheSame) {
  for (BuildVariant variant : {BuildVariant::Program, BuildVariant::Library}) {
    SCOPED_TRACE(variant == BuildVariant::Library ? "the library's file" : "the program's file");
    Calibrated c(GetParam(), 26);
    c.vna->Variant = variant;
    ASSERT_EQ(c.Compute(), kComputeOk);
    GetParam().applied(c.vna->cal);
    CopyTerms(*c.vna);
    const std::string bytes = WriteCalFile(*c.vna);
    auto read = std::make_unique<VnaState>();
    read->Variant = variant;
    const CalParseResult r = ParseCalFile(bytes, *read);
    ASSERT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
    // The file read back puts the type's calibration in force: the sweep corrects by it.
    EXPECT_EQ(CalInForceOf(read->cal), GetParam().inForce);
    // Nothing but the file: whether an isolation step ran since the last thru is not in
    // it, so the isolation a calibration measured must be in its terms.
    c.Measure(GetParam().device);
    // The file keeps fifteen significant digits.
    const double apart = c.Worst(*read, [&](int k) {
      SPoint m = c.Raw(k);
      const SPoint s = GetParam().correct(*c.vna, m, k);
      return std::array<Cplx, 4>{s.s11, s.s21, s.s12, s.s22};
    });
    EXPECT_LT(apart, 1e-12);
  }
}

// The dialog's type of each row of the table.
CalKind KindOf(const CalType& t) {
  const std::pair<const char*, CalKind> kinds[] = {
      {"one-port", CalKind::S11},          {"response", CalKind::S21},           {"one-path", CalKind::S11S21},
      {"two-kit", CalKind::TwoKit},        {"calibrated thru", CalKind::OneKit}, {"unknown thru", CalKind::UnknownThru},
      {"TRL / TRM", CalKind::TRL}};
  for (const auto& [name, kind] : kinds)
    if (std::string(name) == t.name) return kind;
  ADD_FAILURE() << t.name;
  return CalKind::S11;
}

// Every acquisition a type's steps run in the dialog, the step dialogs and the library:
// the row's step buttons (through their routes and step dialogs), the pairs' positions
// as the library measures them, the TRL lines, match and isolation.
std::vector<std::function<void(CalibrationController&)>> StepsOf(const CalTypeRow& row) {
  using C = CalibrationController;
  std::vector<std::function<void(C&)>> steps = {&C::M_Cal_Click, &C::S_Cal_Click, &C::O_Cal_Click,
                                                &C::Iso_Cal_Click, &C::Thru_Cal_Click};
  const CalPairSteps& p = row.pairs;
  for (CalPairStep pair : {p.match, p.shortOpen, p.libraryMatch, p.libraryShortOpen})
    if (pair)
      for (bool p1 : {true, false}) steps.push_back([pair, p1](C& c) { (c.*pair)(p1); });
  if (p.libraryThru) steps.push_back(p.libraryThru);
  if (row.required == CalRequired::TrlStandards) {
    for (const char* line : {"Line 1", "Line 2", "Match"})
      steps.push_back([line](C& c) { c.TRL_LineCal(line); });
    steps.push_back(&C::TRL_IsolationCal);
  }
  return steps;
}

// The dialog on the simulated analyser (the typical error model, the two-box one for the
// types that assume it) with the type's calibration in force: the terms computed from
// the bench's readings on the dialog's plan, staged and flagged as Apply Cal does.
struct CalibrationInForce {
  CalibrationInForce(const CalType& type, BuildVariant variant) : rig(variant, true) {
    VnaState& s = rig.ir.state;
    rig.ir.StartUp();
    rig.cal->Form_Load();
    rig.ApplyPlan("10", "1000", 0);
    sim::ErrorModelFn typical = sim::TypicalErrorModel();
    rig.sweep.renderer.errorModel = type.twoBox ? sim::ErrorModelFn([typical](double f) {
      sim::ErrorModel m = typical(f);
      m.switchFwd = m.switchRev = 0.0;
      return m;
    })
                                                : typical;
    rig.others.dialogs = &user;
    rig.ir.ts.prompter.answers.assign(64, MsgResult::Yes);
    s.kit.P1() = LossyKit(1.0);
    s.kit.P2() = LossyKit(0.7);
    sim::CalBench bench({31, s.plan.StartFreq, s.plan.StopFreq, s.plan.NumPoints});
    type.steps(s, bench, PhysicalTruth(s, type.kitPorts));
    StageCalReadings(s);
    ScriptedPrompter prompter;
    prompter.answers = {MsgResult::Yes};
    EXPECT_EQ(type.compute(s, prompter), kComputeOk);
    s.cal.CalOn = true;
    type.applied(s.cal);
    CopyTerms(s);
    rig.cal->Select((*rig.cal).*CalTypeOf(KindOf(type)).option);
    // The analyser measures the lossy line at every step: the same thru, and a device
    // in place of every standard.
    rig.sweep.renderer.connection = sim::ConnectDevice([](double f) { return LossyThru(f); });
    rig.ClearMessages();
  }
  // The sweep's correction of the same raw two-port at every point, as the loops and the
  // library's Measure make it (which brings the isolation terms up to date first).
  std::vector<SPoint> Corrected() {
    VnaState& s = rig.ir.state;
    const CalLoadReadings loads = LoadsInForce(s);
    std::vector<SPoint> out;
    for (int k = 0; k < s.plan.NumPoints; ++k) {
      const double u = k * 0.01;
      SPoint m{{0.2 + u, -0.1}, {0.45, 0.31 - u}, {0.5, 0.3 - u}, {0.25, 0.05 + u}};
      out.push_back(CorrectInForce(CalInForceOf(s.cal), s, m, k, s.IsLibrary() ? &loads : nullptr));
    }
    return out;
  }

  cal_test::CalRig rig;
  cal_test::StepDialogUser user{*rig.cal, &rig.ir.ts.prompter};
};

bool SameBits(const std::vector<SPoint>& a, const std::vector<SPoint>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(SPoint)) == 0;
}

// The step flags of every type, all set or all cleared.
void AllStepsDone(CalStepState& f, bool done) {
  f.CalLoadDone = f.CalShortDone = f.CalOpenDone = f.CalIsoDone = f.CalThruStepDone = done;
  f.CalLineDone = f.CalReflectDone = f.CalMatchDone = f.ThruCalDone = done;
}

// A check on the type's calibration in force, in the program and in the library.
void InProgramAndLibrary(const CalType& type, const std::function<void(CalibrationInForce&)>& check) {
  for (BuildVariant variant : {BuildVariant::Program, BuildVariant::Library}) {
    SCOPED_TRACE(variant == BuildVariant::Program ? "program" : "library");
    CalibrationInForce b(type, variant);
    check(b);
  }
}

TEST_P(CalibrationContract, StepsNotAppliedLeaveTheCalibrationInForce) {
  const CalType& type = GetParam();
  InProgramAndLibrary(type, [&type](CalibrationInForce& b) {
    VnaState& s = b.rig.ir.state;
    CalibrationController& c = *b.rig.cal;
    const std::vector<SPoint> corrected = b.Corrected();
    const auto terms = std::make_unique<ErrorTermSet>(s.err);
    const CalFlags flags = s.cal;
    const std::string file = WriteCalFile(s);
    auto unchanged = [&](const char* after) {
      SCOPED_TRACE(after);
      EXPECT_TRUE(SameTerms(s.err, *terms));
      EXPECT_TRUE(s.err == *terms);  // the stored twins and the port match too
      EXPECT_EQ(std::tie(s.cal.CalOn, s.cal.Cal12Term, s.cal.CalUT, s.cal.CalTRL, s.cal.ThruCalDone,
                         s.cal.EnhancedIso, s.cal.EnhIsoMeasured, s.cal.CalType, s.cal.CalLevel),
                std::tie(flags.CalOn, flags.Cal12Term, flags.CalUT, flags.CalTRL, flags.ThruCalDone,
                         flags.EnhancedIso, flags.EnhIsoMeasured, flags.CalType, flags.CalLevel));
      EXPECT_TRUE(SameBits(b.Corrected(), corrected));
      EXPECT_TRUE(WriteCalFile(s) == file);  // Save Cal and DefCal.cal at exit
    };

    // Each step measured twice, with "Enhanced isolation" unticked and ticked, then the
    // dialog closed.
    for (const auto& step : StepsOf(CalTypeOf(KindOf(type))))
      for (bool enhanced : {false, true, false}) {
        c.Check3.Value = enhanced;
        s.calStep.AbortCal = false;
        step(c);
      }
    c.Cls_Cal_Click();
    unchanged("the steps measured, the dialog closed");

    // Apply Cal refused: the steps not all done, then every reading of one point not a
    // number.
    AllStepsDone(s.calStep, false);
    c.App_Cal_Click();
    unchanged("Apply Cal refused: steps not done");
    AllStepsDone(s.calStep, true);
    CalStandards& r = s.calStd;
#define VORN_SPOIL(n) r.n.Re[5] = std::numeric_limits<double>::quiet_NaN();
    VORN_CAL_STANDARDS(VORN_SPOIL)
#undef VORN_SPOIL
    b.rig.ClearMessages();
    c.App_Cal_Click();
    EXPECT_FALSE(b.rig.Messages().empty());
    unchanged("Apply Cal refused: a reading not a number");
  });
}

// Apply Cal twice on the same readings, through the dialog, in the program and in the
// library, over a calibration in force: the same calibration bit for bit. Each Apply
// computes from the calibration being made, never from the terms the Apply before it
// turned in place (before, the second Apply took the first's transmission terms for the
// thru readings).
TEST_P(CalibrationContract, ApplyingTheSameReadingsTwiceGivesTheSameCalibration) {
  const CalType& type = GetParam();
  InProgramAndLibrary(type, [&type](CalibrationInForce& b) {
    VnaState& s = b.rig.ir.state;
    CalibrationController& c = *b.rig.cal;
    std::vector<std::vector<SPoint>> applied;
    for (int round = 0; round < 2; ++round) {
      CalStepState& f = s.calStep;
      AllStepsDone(f, true);
      c.Check3.Value = false;
      b.rig.ClearMessages();
      c.App_Cal_Click();
      // Applied: the step flags start afresh; nothing said but the unknown thru's question.
      EXPECT_FALSE(f.CalLoadDone || f.CalThruStepDone);
      EXPECT_EQ(CalInForceOf(s.cal), type.inForce);
      for (const std::string& m : b.rig.Messages()) EXPECT_NE(m.find("Is this as expected?"), std::string::npos) << m;
      applied.push_back(b.Corrected());
    }
    EXPECT_TRUE(SameBits(applied[0], applied[1]));
  });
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
