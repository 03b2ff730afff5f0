// A one-kit calibration made with plain isolation on the simulated analyser, through the
// dialog's step buttons and the real step dialogs, with the isolation measured after and
// before the thru: Apply Cal computes the real terms, and the calibration corrects a
// 100 dB attenuator and an open/short pair in the session, and again in a fresh state
// that read its file. The analyser leaks about -100 dB between its ports, as much as the
// attenuator passes: an isolation lost reads it some 6 dB off. A thru measured for a new
// calibration and not applied leaves the correction as it was.

#include <gtest/gtest.h>

#include <memory>

#include "calfile/cal_file_commands.h"
#include "calfile/cal_file_writer.h"
#include "calibration/tests/cal_rig.h"
#include "calibration/tests/cal_type_table.h"
#include "calibration/tests/step_dialog_user.h"

namespace vorn::test {
namespace {

using cal_test::CalRig;
using Kind = sim::OneportStandard::Kind;

// The port-1 kit's standard as the simulator renders it.
sim::OneportStandard Standard(const CalKitDef& k, Kind kind) {
  sim::OneportStandard st{kind};
  if (kind == Kind::Open) {
    st.c0 = k.C0, st.c1 = k.C1, st.c2 = k.C2, st.c3 = k.C3, st.delay = k.OpenDelay;
    st.lossGohmPerS = k.OpenLoss;
  } else if (kind == Kind::Short) {
    st.l0 = k.ShortL, st.delay = k.ShortDelay;
    st.lossGohmPerS = k.ShortLoss;
  }
  return st;
}

struct OneKitBench {
  OneKitBench() {
    VnaState& s = rig.ir.state;
    rig.ir.StartUp();
    rig.cal->Form_Load();
    rig.ApplyPlan("10", "1000", 0);
    // The narrowest bandwidth keeps the receivers' rounding below 1e-8 of a reading.
    rig.inst->SetIFBandwidth(10);
    EXPECT_EQ(s.plan.BandwidthIndex, 10);
    rig.sweep.renderer.errorModel = sim::TypicalErrorModel();
    // The kit's thru: flush.
    KitState& k = s.kit;
    k.ThruDataAvail = true;
    for (int r = 0; r < kKitTableRows; ++r) {
      k.ThruData.Freq[r] = static_cast<float>(300e3 + r * 42.5e6);
      k.ThruData.S21Re[r] = k.ThruData.S12Re[r] = 1.0f;
    }
    rig.others.dialogs = &user;
    user.connect = [this](StepDialog d, int position) {
      const bool first = position == 1;
      if (d == StepDialog::MatchCal) On(first ? Kind::Load : Kind::Short, first ? Kind::Short : Kind::Load);
      else On(first ? Kind::Short : Kind::Open, first ? Kind::Open : Kind::Short);
    };
  }
  void On(Kind p1, Kind p2) {
    const CalKitDef& k = rig.ir.state.kit.P1();
    rig.sweep.renderer.connection = sim::ConnectStandards(Standard(k, p1), Standard(k, p2));
  }
  void Calibrate(bool isolationFirst) {
    CalibrationController& c = *rig.cal;
    c.Select(c.Option7);
    c.SetCheck(c.Check3, false);
    c.M_Cal_Click();
    c.S_Cal_Click();
    auto isolation = [&] {
      On(Kind::Load, Kind::Load);
      c.Iso_Cal_Click();
    };
    if (isolationFirst) isolation();
    rig.sweep.renderer.connection = sim::ConnectDevice([](double) { return sim::Thru(); });
    c.Thru_Cal_Click();
    if (!isolationFirst) isolation();
    rig.ClearMessages();
    c.App_Cal_Click();
  }
  // A two-port's raw readings through the analyser (the unknown thru's acquisition, into
  // a scratch copy of the terms and flags).
  std::vector<SPoint> Raw(sim::TwoPortFn device) {
    rig.sweep.renderer.connection = sim::ConnectDevice(std::move(device));
    return cal_test::RawTwoPortReadings(*rig.cal, rig.ir.state);
  }
  CalRig rig{BuildVariant::Program, /*realTerms=*/true};
  cal_test::StepDialogUser user{*rig.cal, &rig.ir.ts.prompter};
};

// The largest distance of the corrected readings from the device, corrected as a sweep
// corrects them: the isolation brought up to date, then the twelve terms.
double DeviceError(VnaState& v, const std::vector<SPoint>& raw, const sim::TwoPortFn& device) {
  double worst = 0.0;
  for (int k = 0; k < v.plan.NumPoints; ++k) {
    SPoint m = raw[static_cast<std::size_t>(k)];
    const SPoint c = CorrectInForce(CalInForce::TwelveTerm, v, m, k);
    const sim::SMatrix d = device(v.plan.FreqOfPoint(k + 1));
    for (auto [got, want] : {std::pair{c.s11, d.s11}, {c.s21, d.s21}, {c.s12, d.s12}, {c.s22, d.s22}})
      worst = std::max(worst, std::abs(Cx(got) - want));
  }
  return worst;
}

TEST(OneKitPlainIsolation, StaysInForceAfterTheThruAndThroughTheFile) {
  for (bool isolationFirst : {false, true}) {
    SCOPED_TRACE(isolationFirst ? "isolation before the thru" : "isolation after the thru");
    OneKitBench b;
    b.Calibrate(isolationFirst);
    VnaState& s = b.rig.ir.state;
    ASSERT_EQ(b.rig.Messages(), std::vector<std::string>{});
    ASSERT_TRUE(s.cal.CalOn && s.cal.Cal12Term);
    EXPECT_EQ(s.cal.EnhancedIso, 0);

    // Save Cal, and a fresh program state reading the file.
    const std::string bytes = WriteCalFile(s);
    auto fresh = std::make_unique<VnaState>();
    CalFileHost host;
    const CalParseResult r = ReadCalFile(*fresh, bytes, host, b.rig.ir.svc);
    ASSERT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
    ASSERT_TRUE(fresh->cal.CalOn && fresh->cal.Cal12Term);

    const CalKitDef kit = s.kit.P1();
    const std::pair<const char*, sim::TwoPortFn> devices[] = {
        {"100 dB attenuator", [](double) { return sim::Attenuator(100.0); }},
        {"open on port 1, short on port 2",
         [kit](double f) {
           return sim::SMatrix{sim::StandardGamma(Standard(kit, Kind::Open), f), 0.0, 0.0,
                               sim::StandardGamma(Standard(kit, Kind::Short), f)};
         }},
    };
    for (const auto& [name, device] : devices) {
      SCOPED_TRACE(name);
      const std::vector<SPoint> raw = b.Raw(device);
      const double session = DeviceError(s, raw, device), file = DeviceError(*fresh, raw, device);
      EXPECT_LT(session, 1e-6) << "in the session";
      EXPECT_LT(file, 1e-6) << "after the file";
    }
  }
}

// A new calibration begun over the one in force, only its Through measured (the same
// thru) and the dialog closed: a lossy line reads as before, bit for bit. Before, the
// thru step wrote its raw readings over the transmission terms in force and the line's
// S21 moved by some 4e-2 with the status still "12 Term Cal".
TEST(OneKitPlainIsolation, AThruMeasuredAndNotAppliedLeavesTheCorrection) {
  OneKitBench b;
  b.Calibrate(false);
  VnaState& s = b.rig.ir.state;
  ASSERT_TRUE(s.cal.CalOn && s.cal.Cal12Term);
  const sim::TwoPortFn line = [](double f) { return LossyThru(f); };
  // Read forward then reverse, as the twelve terms model the analyser's switch.
  b.rig.sweep.renderer.connection = sim::ConnectDevice(line);
  const std::vector<SPoint> raw = cal_test::RawTwoPortReadings(*b.rig.cal, s, &CalibrationController::ThruCal4);
  const double before = DeviceError(s, raw, line);
  EXPECT_LT(before, 1e-6);
  b.rig.sweep.renderer.connection = sim::ConnectDevice([](double) { return sim::Thru(); });
  b.rig.cal->Thru_Cal_Click();
  EXPECT_EQ(b.rig.cal->Thru_Cal.Caption, "Through *");
  b.rig.cal->Cls_Cal_Click();
  EXPECT_EQ(DeviceError(s, raw, line), before);
}

}  // namespace
}  // namespace vorn::test
