// Calibrations with the electronic module as the kit, through the library against the
// simulated analyser and the simulated module on the second slot: the client switching
// the module's standards with SetECal before each MeasCal, and the hidden calibration
// dialog's one-click module sequence; a device measured afterwards must come back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "remote/remote_calibration.h"
#include "remote/remote_kits.h"
#include "remote/tests/remote_calibration_rig.h"
#include "sim/ecal_sim.h"

namespace vorn::remote::test {
namespace {

// A mismatched, lossy and not quite reciprocal two-port.
sim::SMatrix Dut(double f) {
  const double g = f / 1e9;
  return {std::polar(0.3, -1.1 * g), std::polar(0.5, -2.0 * g + 0.2), std::polar(0.55, -2.0 * g),
          std::polar(0.25, 0.4 - 0.9 * g)};
}

// The module's receiver leakage and the count rounding leave a few parts in 1e5.
constexpr double kDeviceBound = 1e-4;

struct ModuleCalRig : RemoteCalRig {
  explicit ModuleCalRig(int orientation) : RemoteCalRig(TwoBoxErrorModel()) {
    driver.Attach(module);
    // 51 points from 300 kHz in 85 MHz steps: every second point of the module's data.
    EXPECT_EQ(Call(s(), "SetFreqPlan", {D(0.3), D(85), D(51), D(0), D(1000)}), "OK");
    EXPECT_EQ(Call(s(), "SelectKit", {T(("MODE=" + std::to_string(orientation)).c_str()), D(0)}),
              "OK, " + std::to_string(orientation));
    sweep.renderer.connection = module.AsConnection(orientation);
  }
  ~ModuleCalRig() { driver.Detach(module); }

  // Measure "ALL" (or "S11") of the device: the largest distance to it over the plan.
  double DeviceError(const char* what, bool twoPort) {
    // A one-port calibration measures a one-port.
    Device(twoPort ? Dut : [](double f) { return sim::SMatrix{Dut(f).s11, 0.0, 0.0, 0.0}; });
    EXPECT_EQ(Call(s(), "Measure", {T(what)}), "OK");
    const PointData& d = st().data;
    double worst = 0.0;
    for (int k = 0; k < st().plan.NumPoints; ++k) {
      const size_t i = static_cast<size_t>(k);
      const sim::SMatrix t = Dut(st().plan.FreqOfPoint(k + 1));
      worst = std::max(worst, std::abs(sim::Cplx(d.CorrS11Re[i], d.CorrS11Im[i]) - t.s11));
      if (!twoPort) continue;
      worst = std::max({worst, std::abs(sim::Cplx(d.CorrS21Re[i], d.CorrS21Im[i]) - t.s21),
                        std::abs(sim::Cplx(d.CorrS12Re[i], d.CorrS12Im[i]) - t.s12),
                        std::abs(sim::Cplx(d.CorrS22Re[i], d.CorrS22Im[i]) - t.s22)});
    }
    return worst;
  }

  sim::EcalSim module;
};

// The client's own sequence: SetECal switches the module's standards, MeasCal measures
// them, AppCal applies. The unknown thru takes port 2's standards from the module's port
// B data (port A's there left errors of 0.03 in the device).
TEST(RemoteEcalCalibration, SetECalThenMeasCalForEachStandard) {
  struct Step {
    const char* a;
    const char* b;
    const char* standard;
  };
  struct Row {
    const char* type;
    std::vector<Step> steps;
    const char* apply;
    bool twoPort;
  };
  const Row rows[] = {
      {"S11", {{"OPEN", "LOAD", "OPEN"}, {"SHORT", "LOAD", "SHORT"}, {"LOAD", "LOAD", "LOAD"}}, "S11", false},
      {"ALLUT",
       {{"SHORT", "OPEN", "SHORTP1OPENP2"},
        {"OPEN", "SHORT", "OPENP1SHORTP2"},
        {"LOAD", "SHORT", "LOADP1SHORTP2"},
        {"SHORT", "LOAD", "LOADP2SHORTP1"},
        {"THRU", "THRU", "THRU"}},
       "ALLUT", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    ModuleCalRig r(1);
    ASSERT_TRUE(r.st().ecal.UseEcal);
    for (const Step& step : row.steps) {
      ASSERT_EQ(Call(r.s(), "SetECal", {T(step.a), T(step.b)}), "OK") << step.standard;
      ASSERT_EQ(r.MeasCal(row.type, step.standard), "OK") << step.standard;
    }
    ASSERT_EQ(r.AppCal(row.apply), "OK");
    EXPECT_LT(r.DeviceError(row.twoPort ? "ALL" : "S11", row.twoPort), kDeviceBound);
  }
}

// The shown dialog's way: with the module as the kit one click of a step button runs
// the module's whole sequence on the module link, and Apply Cal applies it.
TEST(RemoteEcalCalibration, OneClickInTheHiddenDialogRunsTheModulesSequence) {
  ModuleCalRig r(1);
  CalibrationController& d = r.s().calibration().Dialog();
  d.Select(d.Option9);  // unknown thru
  r.module.log.clear();
  d.S_Cal_Click();
  EXPECT_GE(r.module.log.size(), 5u) << "the module switched its standards";
  for (DialogControl* b : {&d.M_Cal, &d.S_Cal, &d.Thru_Cal}) EXPECT_EQ(b->Colour, SchemeColour::ButtonOn) << b->Caption;
  EXPECT_EQ(d.S_Cal.Caption, "Short/Open *");
  d.App_Cal_Click();
  ASSERT_TRUE(r.st().cal.CalUT);
  EXPECT_LT(r.DeviceError("ALL", true), kDeviceBound);
}

}  // namespace
}  // namespace vorn::remote::test
