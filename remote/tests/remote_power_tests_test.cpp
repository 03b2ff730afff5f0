#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/format_mask.h"
#include "instrument/settings_bytes.h"
#include "remote/remote_call.h"
#include "remote/remote_connection.h"
#include "remote/remote_power_tests.h"
#include "remote/tests/remote_rig.h"
#include "sim/amplifier_model.h"
#include "state/cal_in_force.h"
#include "utilities/tests/amp_rig.h"

namespace vorn::remote::test {
namespace {

// A Rapp amplifier behind a 10 dB pad on the simulated analyser of a library session:
// 11 points from 1000 MHz in 10 MHz steps, an ideal response calibration, a sensitivity
// table that reads port-2 power back in dBm. The same bench as the program's amplifier
// tests.
struct AmpSessionRig : RemoteRig {
  AmpSessionRig() {
    bench.sensitivity = 1000.0;
    bench.padInDb = 10.0;
    sim.WriteEeprom(1150, sim::SensitivityTableBytes(bench.sensitivity, bench.levelOffsetDb));
    sim.FixEepromSum();
    EXPECT_NE(FND(*session), 0);
    EXPECT_EQ(Call(s(), "SetFreqPlan", {D(1000), D(10), D(11), D(-5), D(140000)}), "OK");
    VnaState& st = s().state();
    st.cal.CalOn = st.cal.CalS21 = true;
    for (int k = 0; k < 11; ++k) {
      st.err.ErrTfRe[static_cast<std::size_t>(k)] = 1.0;
      st.err.ErrTfIm[static_cast<std::size_t>(k)] = 0.0;
    }
    for (int p = 1; p <= 11; ++p) {
      const double f = st.plan.FreqOfPoint(p);
      for (int l = -25; l <= 6; ++l)
        levelOf[{p, LevelBytes(st.tables, f, PointLevelCap(st, static_cast<float>(l), f))}] = l;
    }
    bench.pointFreq = [this](int p) { return session->state().plan.FreqOfPoint(p); };
    bench.levelOfBytes = [this](const std::array<uint8_t, 3>& b) -> std::optional<double> {
      const auto it = levelOf.find({side.plan->idlePoint, std::string(reinterpret_cast<const char*>(b.data()), 3)});
      if (it == levelOf.end()) return std::nullopt;
      return it->second;
    };
    sim::AttachAmplifierBench(sim, side, bench);
  }
  Session& s() { return *session; }
  std::string Cal(const char* method, double f) {
    bench.throughConnected = true;
    const std::string r = Call(s(), method, {D(10), D(0), D(f)});
    bench.throughConnected = false;
    return r;
  }
  std::vector<std::string> Messages() const {
    return {session->prompter().log.begin(), session->prompter().log.end()};
  }

  sim::AmplifierBench bench;
  std::map<std::pair<int, std::string>, double> levelOf;
};

// The program's dialogs in their library build on the same bench.
AmpRig Reference(double amPmSlope = 0.0, double phase = 30.0) {
  AmpRig r(11, 1e9, 10e6, BuildVariant::Library);
  r.bench.padInDb = 10.0;
  r.bench.amp.amPmDegPerDb = amPmSlope;
  r.bench.amp.phaseDeg = phase;
  return r;
}

TEST(RemotePowerTests, P1dBAgreesWithTheDialogAndTheModel) {
  AmpSessionRig lib;
  EXPECT_EQ(Call(lib.s(), "DoP1dBMeas", {}), "No cal");
  EXPECT_EQ(lib.Cal("DoP1dBCal", 1050), "OK");
  const std::string single = Call(lib.s(), "DoP1dBMeas", {});

  AmpRig ref = Reference();
  ref.gc->Text1 = "1050";
  ref.gc->Text2 = "10";
  ref.bench.throughConnected = true;
  ref.gc->Calibrate_Click();
  ref.bench.throughConnected = false;
  ref.gc->Start_Click();
  EXPECT_EQ(single, FormatMask(ref.gc->MeasuredP1dB, "#0.00"));
  EXPECT_NEAR(std::stod(single), lib.bench.amp.OutputP1dBDbm(), 0.25);
  EXPECT_EQ(lib.Messages(), (std::vector<std::string>{
                                "P1dB Calibration: Connect through (exclude DUT and IN/OUT attenuators)",
                                "P1dB Test: Connect DUT"}));
  // Levels from 0 down to -20 dBm at the test point, 21 each for the through and the
  // amplifier.
  ASSERT_EQ(lib.bench.readings.size(), 42u);
  EXPECT_EQ(lib.bench.readings.front(), (std::pair<int, double>{6, 0.0}));
  EXPECT_EQ(lib.bench.readings.back(), (std::pair<int, double>{6, -20.0}));

  // The whole plan: every point's frequency and P1dB, each followed by ", ".
  EXPECT_EQ(lib.Cal("DoP1dBCal", 0), "OK");
  const std::string plan = Call(lib.s(), "DoP1dBMeas", {});
  std::string expected;
  for (int p = 0; p < 11; ++p)
    expected += FormatMask(1000.0 + 10.0 * p, "###0.000") + ", " + single + ", ";
  EXPECT_EQ(plan, expected);
}

TEST(RemotePowerTests, AmToPmAgreesWithTheDialogAcrossTheHalfTurn) {
  for (double phase : {30.0, 190.0}) {
    SCOPED_TRACE(phase);
    AmpSessionRig lib;
    lib.bench.amp.amPmDegPerDb = 2.0;
    lib.bench.amp.phaseDeg = phase;
    EXPECT_EQ(Call(lib.s(), "DoAMPMMeas", {D(-20)}), "No calibration (AM to PM)");
    EXPECT_EQ(lib.Cal("DoAMPMCal", 1030), "OK");
    const std::string value = Call(lib.s(), "DoAMPMMeas", {D(-20)});

    AmpRig ref = Reference(2.0, phase);
    ref.am->Text1 = "1030";
    ref.am->Text2 = "10";
    ref.am->Text6 = "-20";
    ref.bench.throughConnected = true;
    ref.am->Calibrate_Click();
    ref.bench.throughConnected = false;
    ref.am->Start_Click();
    EXPECT_NEAR(std::stod(value), ref.am->AmPmReadout, 1e-9);
    EXPECT_NEAR(std::stod(value), 2.0, 0.02);
    EXPECT_EQ(lib.Messages(), (std::vector<std::string>{
                                  "AM to PM Test: Connect through (exclude DUT and IN/OUT attenuators)",
                                  "AM to PM Test: Connect DUT"}));
  }
}

TEST(RemotePowerTests, AmToPmStepsWrapOnlyBeyondThreeHundredDegrees) {
  struct Case {
    double in, out;
  };
  const Case cases[] = {{350.0, -10.0}, {-350.0, 10.0}, {250.0, 250.0}, {-250.0, -250.0}, {300.0, 300.0}};
  for (const Case& c : cases) EXPECT_EQ(WrapPhaseStepLibrary(c.in), c.out) << c.in;
}

TEST(RemotePowerTests, RefusalsAndASilentAnalyserAnswerTheirTexts) {
  AmpSessionRig r;
  VnaState& st = r.s().state();
  struct Case {
    const char* method;
    std::vector<VornVariant> args;
    const char* result;
  };
  const Case refusals[] = {
      {"DoP1dBCal", {D(0), D(0), D(9000)}, "Error (invalid freq)"},
      {"DoP1dBCal", {D(0), D(0), D(2000)}, "Error (freq outside current cal span)"},
      {"DoAMPMCal", {D(0), D(0), D(0.2)}, "Error"},
      {"DoAMPMCal", {D(0), D(0), D(2000)}, "Error"},
      {"DoAMPMMeas", {D(-61)}, "Invalid level (AM to PM)"},
      {"DoAMPMMeas", {D(30.5)}, "Invalid level (AM to PM)"},
      // A loss that is no number never reaches the dialogs (which would ask for the
      // through first).
      {"DoP1dBCal", {D(std::nan("")), D(0), D(1050)}, "Error"},
      {"DoP1dBCal", {D(0), D(std::nan("")), D(0)}, "Error"},
      {"DoAMPMCal", {D(std::nan("")), D(0), D(1050)}, "Error"},
      {"DoAMPMCal", {D(0), D(std::nan("")), D(1050)}, "Error"},
      // Nor does a test frequency that is no number: never the calibration of all points
      // that a frequency of 0 asks for.
      {"DoP1dBCal", {D(0), D(0), D(std::nan(""))}, "Error (invalid freq)"},
      {"DoP1dBCal", {D(0), D(0), D(-HUGE_VAL)}, "Error (invalid freq)"},
      {"DoP1dBCal", {D(0), D(0), D(HUGE_VAL)}, "Error (invalid freq)"},
      // Only 0 asks for every point: a negative frequency is none.
      {"DoP1dBCal", {D(0), D(0), D(-5)}, "Error (invalid freq)"},
      {"DoP1dBCal", {D(0), D(0), D(-1e308)}, "Error (invalid freq)"},
      {"DoAMPMCal", {D(0), D(0), D(std::nan(""))}, "Error"},
      {"DoAMPMCal", {D(0), D(0), D(-HUGE_VAL)}, "Error"},
  };
  for (const Case& c : refusals) EXPECT_EQ(Call(r.s(), c.method, c.args), c.result) << c.method;
  EXPECT_TRUE(r.Messages().empty());

  // Without a transmission calibration, or with one by unknown thru.
  SetCalInForce(st.cal, CalInForce::UnknownThru);
  EXPECT_EQ(r.Cal("DoP1dBCal", 1050), "Error");
  SetCalInForce(st.cal, CalInForce::None);
  EXPECT_EQ(r.Cal("DoP1dBCal", 1050), "Error");
  EXPECT_EQ(r.Messages(), (std::vector<std::string>(2, kP1dBCalRefusal)));
  SetCalInForce(st.cal, CalInForce::S21);

  // A test level that is no number fails the call.
  VornCallStatus status = VORN_CALL_OK;
  Call(r.s(), "DoAMPMMeas", {T("loud")}, &status);
  EXPECT_EQ(status, VORN_CALL_TYPE_MISMATCH);

  // The analyser falls silent part-way through a measurement: the failure, never a
  // placeholder value.
  EXPECT_EQ(r.Cal("DoP1dBCal", 1050), "OK");
  EXPECT_EQ(r.Cal("DoAMPMCal", 1050), "OK");
  r.bench.silentAfterReadings = static_cast<int>(r.bench.readings.size()) + 5;
  EXPECT_EQ(Call(r.s(), "DoP1dBMeas", {}), "No Response (P1dB Test)");
  r.bench.silentAfterReadings = static_cast<int>(r.bench.readings.size()) + 5;
  st.run.NoResponse = false;
  EXPECT_EQ(Call(r.s(), "DoAMPMMeas", {D(-20)}), kNoResponse);
  // A calibration broken off is none.
  st.run.NoResponse = false;
  r.bench.silentAfterReadings = static_cast<int>(r.bench.readings.size()) + 5;
  EXPECT_EQ(r.Cal("DoP1dBCal", 0), "Error");
  EXPECT_EQ(Call(r.s(), "DoP1dBMeas", {}), "No cal");
}

}  // namespace
}  // namespace vorn::remote::test
