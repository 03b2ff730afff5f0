// Whole calibrations through the class methods against the simulated analyser: MeasCal
// of every standard of a type with the standards connected, then AppCal; the error terms
// the library finds must be the analyser's own error model. The calibration then goes
// through SaveCal into a fresh session's LoadCal and into the program's reader, and the
// program measures with it what the library measures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/text_file.h"
#include "calfile/cal_file_reader.h"
#include "remote/tests/program_view.h"
#include "remote/tests/remote_calibration_rig.h"
#include "sim/demo_devices.h"

namespace vorn::remote::test {
namespace {

using Kind = sim::OneportStandard::Kind;

using namespace cal_devices;

// One MeasCal with what is connected for it.
struct Step {
  const char* standard;
  std::function<void(RemoteCalRig&)> connect;
};


struct CalCase {
  const char* name;
  sim::ErrorModelFn errors;
  const char* measType;
  std::vector<Step> steps;
  const char* applyType;
  std::vector<std::string> terms;
  bool cal12Term, calUT, calTRL;
};

std::vector<CalCase> Cases() {
  const auto load = On(Kind::Load, Kind::Load);
  return {
      {"one-port", sim::TypicalErrorModel(), "S11",
       {{"OPEN", On(Kind::Open, Kind::Load)}, {"SHORT", On(Kind::Short, Kind::Load)}, {"load", load}},
       "S11", kOnePortTerms, false, false, false},
      {"12-term with two kits", sim::TypicalErrorModel(), "ALL",
       {{"OPEN", On(Kind::Open, Kind::Open)},
        {"SHORT", On(Kind::Short, Kind::Short)},
        {"LOAD", load},
        {"THRU", Across(FlushThru)},
        {"ISOLATION0", load}},
       "ALL", kTwelveTerms, true, false, false},
      {"unknown thru", TwoBoxErrorModel(), "ALLUT",
       {{"SHORTP1OPENP2", On(Kind::Short, Kind::Open)},
        {"OPENP1SHORTP2", On(Kind::Open, Kind::Short)},
        {"LOADP1SHORTP2", On(Kind::Load, Kind::Short)},
        {"LOADP2SHORTP1", On(Kind::Short, Kind::Load)},
        {"THRU", Across(LossyLine)}},
       "ALLUT", kUnknownThruTerms, true, true, false},
      {"TRL", TwoBoxErrorModel(), "TRL",
       {{"THRU", Across(FlushThru)},
        {"LINE1", Across(QuarterWave)},
        {"REFLECT", On(Kind::Short, Kind::Short)},
        {"ISOLATION", load}},
       "ALLTRL", kTwelveTerms, true, false, true},
  };
}

// The receivers are quantised to whole counts of a 32-bit word; at the 1 kHz bandwidth
// a reading of 1 is about 10^6 counts, so the terms may differ from the model by the
// rounding of a few readings divided by the small terms they are found from.
constexpr double kQuantisationBound = 1e-5;
// A device corrected with those terms: the errors of several terms add up and are divided
// by the tracking terms.
constexpr double kDeviceBound = 5e-5;

// The files keep fifteen significant digits: the largest difference of two arrays over
// the first n points, relative to the larger value.
double RelativeDifference(const PointArray& a, const PointArray& b, int n) {
  double worst = 0.0;
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
    const double scale = std::max(std::abs(a[i]), std::abs(b[i]));
    if (scale > 0) worst = std::max(worst, std::abs(a[i] - b[i]) / scale);
  }
  return worst;
}

// The same over the working terms (plan points) and stored terms (stored points) of the
// two-port model and the isolation, and of the two error boxes with unknown thru (a TRL
// calibration is kept as its twelve terms).
double TermsDifference(const ErrorTermSet& a, const ErrorTermSet& b, int points, bool boxes) {
  double worst = 0.0;
#define VORN_COMPARE(n)                                                                                   \
  worst = std::max({worst, RelativeDifference(a.Err##n##Re, b.Err##n##Re, points),                       \
                    RelativeDifference(a.Err##n##Im, b.Err##n##Im, points),                               \
                    RelativeDifference(a.OrigErr##n##Re, b.OrigErr##n##Re, a.OrigNumPoints),              \
                    RelativeDifference(a.OrigErr##n##Im, b.OrigErr##n##Im, a.OrigNumPoints)});
  VORN_TWO_PORT_AND_ISOLATION_TERMS(VORN_COMPARE)
  if (boxes) {
    VORN_COMPARE(BoxA11) VORN_COMPARE(BoxA12) VORN_COMPARE(BoxA21) VORN_COMPARE(BoxA22)
    VORN_COMPARE(BoxB11) VORN_COMPARE(BoxB12) VORN_COMPARE(BoxB21) VORN_COMPARE(BoxB22) VORN_COMPARE(BoxK)
  }
#undef VORN_COMPARE
  return worst;
}

constexpr double kFifteenDigits = 1e-14;

void Calibrate(RemoteCalRig& rig, const CalCase& c) {
  if (std::string(c.measType) == "TRL") {
    KitLineBands& b = rig.st().kitLines;
    b.KitLine1FMin = 10e6;  // line 1 covers the whole plan
    b.KitLine1FMax = 2e9;
  }
  for (const Step& step : c.steps) {
    step.connect(rig);
    ASSERT_EQ(rig.MeasCal(c.measType, step.standard), "OK") << step.standard;
  }
  ASSERT_EQ(rig.AppCal(c.applyType), "OK");
}

TEST(RemoteCalibrationSim, EachTypeFindsTheAnalysersErrorTerms) {
  for (const CalCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    RemoteCalRig rig(c.errors);
    Calibrate(rig, c);
    const CalFlags& f = rig.st().cal;
    EXPECT_TRUE(f.CalOn);
    EXPECT_EQ(f.Cal12Term, c.cal12Term);
    EXPECT_EQ(f.CalUT, c.calUT);
    EXPECT_EQ(f.CalTRL, c.calTRL);
    EXPECT_LT(rig.WorstTermError(c.terms), kQuantisationBound);
    if (c.cal12Term) {
      EXPECT_LT(rig.WorstDeviceError(Dut), kDeviceBound);
    }
    // The calibration is stored with its plan: a later plan change starts from it.
    EXPECT_EQ(rig.st().err.OrigNumPoints, 51);
  }
}

TEST(RemoteCalibrationSim, SaveCalThenLoadCalInAFreshSessionRestoresTheTerms) {
  for (const CalCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    RemoteCalRig first(c.errors);
    Calibrate(first, c);
    const std::string path = (first.docs.Path() / "remote.cal").string();
    ASSERT_EQ(Call(first.s(), "SaveCal", {T(path.c_str())}), "OK");

    RemoteCalRig fresh(c.errors);
    ASSERT_FALSE(fresh.st().cal.CalOn);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes).ok);
    const std::string copy = (fresh.docs.Path() / "copy.cal").string();
    ASSERT_TRUE(WriteFileReplacing(copy, bytes).ok);
    EXPECT_EQ(Call(fresh.s(), "LoadCal", {T(copy.c_str())}), "OK");
    const VnaState& a = first.st();
    const VnaState& b = fresh.st();
    EXPECT_LT(TermsDifference(b.err, a.err, 51, c.calUT), kFifteenDigits);
    EXPECT_EQ(b.cal.CalOn, a.cal.CalOn);
    EXPECT_EQ(b.cal.Cal12Term, a.cal.Cal12Term);
    EXPECT_EQ(b.cal.CalUT, a.cal.CalUT);
    EXPECT_EQ(b.plan.NumPoints, 51);
    EXPECT_LT(fresh.WorstTermError(c.terms), kQuantisationBound);
    if (c.cal12Term) {
      EXPECT_LT(fresh.WorstDeviceError(Dut), kDeviceBound);
    }
    EXPECT_FALSE(fresh.s().lib().ErrorFlag);

    // The program reads the library's file too.
    VnaState program;
    CalParseResult r = ParseCalFile(bytes, program);
    EXPECT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
    EXPECT_LT(TermsDifference(program.err, a.err, 51, c.calUT), kFifteenDigits);
    EXPECT_EQ(program.cal.Cal12Term, a.cal.Cal12Term);
    EXPECT_LT(RelativeDifference(program.err.PortMatchP1Re, a.err.PortMatchP1Re, 51), kFifteenDigits);
    EXPECT_LT(RelativeDifference(program.err.PortMatchP2Im, a.err.PortMatchP2Im, 51), kFifteenDigits);
  }
}

// With a calibration in force, every standard of every type measured through MeasCal
// (twice, the device in place) and not applied, with AppCal refused before (steps not
// done) and after (the computation cannot tell the standards apart), leaves the calibration in force and what Measure reads bit for bit as they were.
// Before, MeasCal "ALL" "THRU" wrote the raw thru over the transmission terms in force
// and moved the next Measure.
TEST(RemoteCalibrationSim, StandardsMeasuredAndNotAppliedLeaveTheCalibrationInForce) {
  for (const CalCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    RemoteCalRig rig(c.errors);
    Calibrate(rig, c);
    rig.Device(Dut);
    const char* parameter = c.cal12Term ? "ALL" : "S11";
    ASSERT_EQ(Call(rig.s(), "Measure", {T(parameter)}), "OK");
    const auto measured = std::make_unique<PointData>(rig.st().data);
    const auto terms = std::make_unique<ErrorTermSet>(rig.st().err);
    const CalFlags flags = rig.st().cal;
    EXPECT_EQ(rig.AppCal("S11"), kIncompleteCal);
    for (const char* type : {"S11", "S21", "S11+S21", "ALL", "ALLN", "ALLUT", "TRL"})
      for (const char* standard : {"OPEN", "SHORT", "LOAD", "THRU", "ISOLATION", "ISOLATION0", "ISOLATION1",
                                   "SHORTP1OPENP2", "OPENP1SHORTP2", "LOADP1SHORTP2", "LOADP2SHORTP1", "LINE1",
                                   "LINE2", "REFLECT"})
        for (int repeat = 0; repeat < 2; ++repeat) rig.MeasCal(type, standard);
    EXPECT_EQ(rig.AppCal("ALLTRL").rfind("Error (", 0), 0u);  // a refused computation
    const VnaState& v = rig.st();
    EXPECT_TRUE(v.err == *terms);
    EXPECT_EQ(std::tie(v.cal.CalOn, v.cal.Cal12Term, v.cal.CalUT, v.cal.CalTRL, v.cal.ThruCalDone, v.cal.EnhancedIso,
                       v.cal.EnhIsoMeasured),
              std::tie(flags.CalOn, flags.Cal12Term, flags.CalUT, flags.CalTRL, flags.ThruCalDone, flags.EnhancedIso,
                       flags.EnhIsoMeasured));
    rig.Device(Dut);
    ASSERT_EQ(Call(rig.s(), "Measure", {T(parameter)}), "OK");
    const PointData& d = rig.st().data;
    for (auto [now, then] : {std::pair{&d.CorrS11Re, &measured->CorrS11Re}, {&d.CorrS11Im, &measured->CorrS11Im},
                             {&d.CorrS21Re, &measured->CorrS21Re}, {&d.CorrS21Im, &measured->CorrS21Im},
                             {&d.CorrS12Re, &measured->CorrS12Re}, {&d.CorrS12Im, &measured->CorrS12Im},
                             {&d.CorrS22Re, &measured->CorrS22Re}, {&d.CorrS22Im, &measured->CorrS22Im}})
      EXPECT_EQ(std::memcmp(now->data(), then->data(), 51 * sizeof(double)), 0);
  }
}

// The library's file in a fresh library session and in the program: for the same sweep
// bytes of a device, GetData shows what the program's collector and display show, and
// both are the device (a TRL calibration comes back as TRL, with its isolation).
TEST(RemoteCalibrationSim, TheProgramMeasuresWithTheLibrarysFileWhatTheLibraryMeasures) {
  for (const CalCase& c : Cases()) {
    if (!c.cal12Term) continue;
    SCOPED_TRACE(c.name);
    RemoteCalRig first(c.errors);
    Calibrate(first, c);
    const std::string path = (first.docs.Path() / "remote.cal").string();
    ASSERT_EQ(Call(first.s(), "SaveCal", {T(path.c_str())}), "OK");
    std::string file;
    ASSERT_TRUE(ReadWholeFile(path, file).ok);

    // The program on the same analyser, uncalibrated, reads the file.
    RemoteCalRig lib(c.errors);
    auto prog = std::make_unique<VnaState>(lib.st());
    prog->Variant = BuildVariant::Program;
    const CalParseResult parsed = ParseCalFile(file, *prog);
    ASSERT_EQ(parsed.outcome, CalReadOutcome::Read) << parsed.error;
    EXPECT_TRUE(prog->cal.CalOn);

    ASSERT_EQ(Call(lib.s(), "LoadCal", {T(path.c_str())}), "OK");
    lib.Device(Dut);
    ASSERT_EQ(Call(lib.s(), "Measure", {T("ALL")}), "OK");
    const std::string bytes = lib.sweep.TwoWaySweep();

    const int n = prog->plan.NumPoints;
    ASSERT_EQ(n, 51);
    ProgramMeasures(*prog, bytes);
    ExpectGetDataShowsWhatTheProgramPlots(lib.s(), *prog);
    const PointData& a = prog->data;
    const PointData& b = lib.st().data;
    double worst = 0.0, apart = 0.0;
    for (int k = 0; k < n; ++k) {
      const size_t i = static_cast<size_t>(k);
      const sim::SMatrix d = Dut(prog->plan.FreqOfPoint(k + 1));
      const std::pair<sim::Cplx, sim::Cplx> pairs[] = {
          {{a.CorrS11Re[i], a.CorrS11Im[i]}, {b.CorrS11Re[i], b.CorrS11Im[i]}},
          {{a.CorrS21Re[i], a.CorrS21Im[i]}, {b.CorrS21Re[i], b.CorrS21Im[i]}},
          {{a.CorrS12Re[i], a.CorrS12Im[i]}, {b.CorrS12Re[i], b.CorrS12Im[i]}},
          {{a.CorrS22Re[i], a.CorrS22Im[i]}, {b.CorrS22Re[i], b.CorrS22Im[i]}}};
      const sim::Cplx truth[] = {d.s11, d.s21, d.s12, d.s22};
      for (int p = 0; p < 4; ++p) {
        worst = std::max(worst, std::abs(pairs[p].first - truth[p]));
        apart = std::max(apart, std::abs(pairs[p].first - pairs[p].second));
      }
    }
    EXPECT_LT(worst, kDeviceBound);
    EXPECT_LT(apart, 1e-12) << "the program's and the library's corrected data";
  }
}

// After an unknown-thru calibration the library measures devices that pass little or
// nothing: before, its correction divided by the measured transmission, and a short/open
// pair read S11 = S22 = 0 exactly. The narrowest bandwidth keeps the receivers' rounding
// below 1e-8 of a reading.
// The largest distance of the corrected readings of the last Measure from the device.
double CorrectedError(const VnaState& v, const std::function<sim::SMatrix(double)>& device) {
  const PointData& d = v.data;
  double worst = 0.0;
  for (int k = 0; k < v.plan.NumPoints; ++k) {
    const size_t i = static_cast<size_t>(k);
    const sim::SMatrix t = device(v.plan.FreqOfPoint(k + 1));
    for (auto [got, want] : {std::pair{sim::Cplx(d.CorrS11Re[i], d.CorrS11Im[i]), t.s11},
                             {sim::Cplx(d.CorrS21Re[i], d.CorrS21Im[i]), t.s21},
                             {sim::Cplx(d.CorrS12Re[i], d.CorrS12Im[i]), t.s12},
                             {sim::Cplx(d.CorrS22Re[i], d.CorrS22Im[i]), t.s22}})
      worst = std::max(worst, std::abs(got - want));
  }
  return worst;
}

TEST(RemoteCalibrationSim, UnknownThruMeasuresDevicesThatPassNothing) {
  const CalCase c = Cases()[2];
  RemoteCalRig rig(c.errors);
  ASSERT_EQ(Call(rig.s(), "SetFreqPlan", {D(0.3), D(42.49), D(201), D(0), D(10)}), "OK");
  Calibrate(rig, c);
  const KitState& kit = rig.st().kit;
  const std::pair<const char*, std::function<sim::SMatrix(double)>> devices[] = {
      {"short on port 1, open on port 2",
       [&kit](double f) {
         return sim::SMatrix{sim::StandardGamma(KitStandard(kit.P1(), Kind::Short), f), 0.0, 0.0,
                             sim::StandardGamma(KitStandard(kit.P2(), Kind::Open), f)};
       }},
      {"200 dB attenuator", [](double) { return sim::Attenuator(200.0); }},
      {"band-pass filter", sim::DemoBandPass},
      {"device", Dut},
  };
  for (const auto& [name, device] : devices) {
    SCOPED_TRACE(name);
    rig.Device(device);
    ASSERT_EQ(Call(rig.s(), "Measure", {T("ALL")}), "OK");
    EXPECT_LT(CorrectedError(rig.st(), device), 1e-6);
  }
}

// A one-kit calibration made with plain isolation in the library's shown calibration
// window (its "Isolation" button with "Enhanced isolation" unticked), the isolation
// measured after and before the thru: a 100 dB attenuator and an open/short pair read the
// same in the session and in a fresh session that loaded its file. The analyser leaks
// about -100 dB between its ports; before, the fresh session (and, with the isolation
// first, the session itself) swept with base isolation terms the calibration never
// measured and read the attenuator about 2e-5 off.
TEST(RemoteCalibrationSim, APlainOneKitIsolationStaysInForceAfterTheThruAndThroughTheFile) {
  for (bool isolationFirst : {false, true}) {
    SCOPED_TRACE(isolationFirst ? "isolation before the thru" : "isolation after the thru");
    RemoteCalRig rig;
    // The narrowest bandwidth keeps the receivers' rounding below 1e-8 of a reading.
    ASSERT_EQ(Call(rig.s(), "SetFreqPlan", {D(10), D(19.8), D(51), D(0), D(10)}), "OK");
    KitState& k = rig.st().kit;
    k.ThruDataAvail = true;
    for (int r = 0; r < kKitTableRows; ++r) {
      k.ThruData.Freq[r] = static_cast<float>(300e3 + r * 42.5e6);
      k.ThruData.S21Re[r] = k.ThruData.S12Re[r] = 1.0f;
    }
    CalibrationController& dialog = rig.s().calibration().Dialog();
    auto isolation = [&] {
      dialog.Select(dialog.Option7);
      dialog.SetCheck(dialog.Check3, false);
      rig.Standards(Kind::Load, Kind::Load);
      dialog.Iso_Cal_Click();
      EXPECT_EQ(dialog.Iso_Cal.Caption, "Isolation *");
    };
    for (const char* m : {"SHORTP1OPENP2", "OPENP1SHORTP2", "LOADP1SHORTP2", "LOADP2SHORTP1"}) {
      rig.StandardsFor(m);
      ASSERT_EQ(rig.MeasCal("ALLN", m), "OK") << m;
    }
    if (isolationFirst) isolation();
    rig.Device(FlushThru);
    ASSERT_EQ(rig.MeasCal("ALLN", "THRU"), "OK");
    if (!isolationFirst) isolation();
    dialog.SetCheck(dialog.Check3, false);  // MeasCal ticks it for its own pairs
    ASSERT_EQ(rig.AppCal("ALLN"), "OK");
    ASSERT_EQ(rig.st().cal.EnhancedIso, 0);
    const std::string path = (rig.docs.Path() / "plain.cal").string();
    ASSERT_EQ(Call(rig.s(), "SaveCal", {T(path.c_str())}), "OK");
    RemoteCalRig fresh;
    ASSERT_EQ(Call(fresh.s(), "SetFreqPlan", {D(10), D(19.8), D(51), D(0), D(10)}), "OK");
    ASSERT_EQ(Call(fresh.s(), "LoadCal", {T(path.c_str())}), "OK");

    const KitState& kit = rig.st().kit;
    const std::pair<const char*, std::function<sim::SMatrix(double)>> devices[] = {
        {"100 dB attenuator", [](double) { return sim::Attenuator(100.0); }},
        {"open on port 1, short on port 2",
         [&kit](double f) {
           return sim::SMatrix{sim::StandardGamma(KitStandard(kit.P1(), Kind::Open), f), 0.0, 0.0,
                               sim::StandardGamma(KitStandard(kit.P1(), Kind::Short), f)};
         }},
    };
    for (RemoteCalRig* session : {&rig, &fresh})
      for (const auto& [name, device] : devices) {
        SCOPED_TRACE(std::string(name) + (session == &rig ? ", in the session" : ", after the file"));
        session->Device(device);
        ASSERT_EQ(Call(session->s(), "Measure", {T("ALL")}), "OK");
        EXPECT_LT(CorrectedError(session->st(), device), 1e-6);
      }
  }
}

// A matched line of `metres` (free-space electrical length) ending in a reflection of 0.5:
// the reflections see the line twice, the transmissions once.
sim::SMatrix DelayLine(double f, double metres) {
  const sim::Cplx once = std::polar(1.0, -2.0 * sim::kPi * f * metres / kSpeedOfLight);
  return {0.5 * once * once, 0.8 * once, 0.8 * once, 0.5 * once * once};
}

// "AUTO" on a measured line finds the line's length for a reflection and a transmission;
// measured again with those planes in force the line shows no delay left, and a second
// "AUTO" keeps the length found (a reflection's length is not halved again).
TEST(RemoteCalibrationSim, AutoReferenceOnAMeasuredLine) {
  const CalCase c = Cases()[1];
  RemoteCalRig rig(c.errors);
  Calibrate(rig, c);
  constexpr double kLength = 0.25;
  rig.Device([](double f) { return DelayLine(f, kLength); });
  ASSERT_EQ(Call(rig.s(), "Measure", {T("ALL")}), "OK");
  const char* params[] = {"S11", "S21", "S12", "S22"};
  for (const char* p : params) EXPECT_NEAR(std::stod(Call(rig.s(), "SetRef", {T(p), T("AUTO")})), kLength, 1e-4) << p;
  const EnhancementState& e = rig.st().enh;
  EXPECT_NEAR(e.RefPlaneDelayS11, kLength / kSpeedOfLight, 1e-13);
  EXPECT_NEAR(e.RefPlaneDelayS21, kLength / kSpeedOfLight, 1e-13);

  ASSERT_EQ(Call(rig.s(), "Measure", {T("ALL")}), "OK");
  for (const char* p : params) {
    SCOPED_TRACE(p);
    for (double phase : GetDataValues(Call(rig.s(), "GetData", {T(p), T("PHASE"), D(0)}))) EXPECT_NEAR(phase, 0.0, 0.05);
    EXPECT_NEAR(std::stod(Call(rig.s(), "SetRef", {T(p), T("AUTO")})), kLength, 1e-4);
  }
}

}  // namespace
}  // namespace vorn::remote::test
