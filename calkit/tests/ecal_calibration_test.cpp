/*
 * Runs the calibration sequences against a simulated module and checks the order of switching,
 * measuring and button marking. The acquisition steps are callbacks that append to a shared trace,
 * together with the standards the simulator has on its two ports at that moment, so one list
 * comparison covers both order and switching. An abort can be raised from inside a chosen
 * measurement. The last test covers an unplugged module and the connection hint.
 */
#include <gtest/gtest.h>

#include <array>

#include "calkit/ecal_calibration.h"
#include "calkit/tests/ecal_fixture.h"

namespace vorn {
namespace {

class EcalCalibrationTest : public kit_test::EcalFixture {
protected:
  // Each acquisition records itself with the standards the module has switched in.
  EcalCalSteps Steps() {
    EcalCalSteps s;
    auto note = [this](std::string what) {
      // A text such as Match_Cal5(T)@LS means L on port A and S on port B; the suffix (closed)
      // shows that the link was already shut at that point.
      trace.push_back(what + "@" + module.standardA + module.standardB + (link.EcalPortOpen ? "" : "(closed)"));
      if (++measured == abortAt) state.calStep.AbortCal = true;
    };
    // The callbacks outlive this method, so they hold note by copy; a reference to the local
    // lambda would dangle once s is returned.
    s.Match_Cal = [=] { note("Match_Cal"); };
    s.Short_Cal = [=] { note("Short_Cal"); };
    s.Open_Cal = [=] { note("Open_Cal"); };
    s.ShortOpen_Cal2 = [=](bool p1) { note(p1 ? "ShortOpen_Cal2(T)" : "ShortOpen_Cal2(F)"); };
    s.Match_Cal5 = [=](bool p1) { note(p1 ? "Match_Cal5(T)" : "Match_Cal5(F)"); };
    // The length is read when the step runs, so the trace shows the value in force during the thru
    // measurement.
    s.ThruCal5 = [=, this] { note("ThruCal5 UT=" + std::to_string(static_cast<int>(state.ut.UTLength))); };
    s.MarkButton = [this](EcalCalButton, const std::string& caption) {
      trace.push_back("mark " + caption + (link.EcalPortOpen ? "" : "(closed)"));
    };
    return s;
  }

  std::vector<std::string> trace;
  // Measurements count from 1, so the default abortAt of 0 never matches and the sequence runs to
  // its end.
  int abortAt = 0, measured = 0;
};

TEST_F(EcalCalibrationTest, Sequences) {
  struct Case {
    const char* mode;
    const char* conn;
    std::vector<std::string> trace;
    // Done flags afterwards: load, short, open, isolation, thru.
    std::array<bool, 5> done{};
  };
  // Swapping the connector pair swaps the two standards of a reflection step: Insertable starts on
  // SO for F-M but on OS for M-F, and the S11 short is SL for F-F but LS for M-F.
  const Case cases[] = {
      {"U/T_Cal", "F-F",
       {"ShortOpen_Cal2(T)@SO", "ShortOpen_Cal2(F)@OS", "mark Short/Open *", "Match_Cal5(T)@LS",
        "Match_Cal5(F)@SL", "mark Load *", "ThruCal5 UT=16@TT", "mark Through *(closed)"},
       {true, true, true, false, true}},
      {"Insertable", "F-M",
       {"ShortOpen_Cal2(T)@SO", "mark Short *", "ShortOpen_Cal2(F)@OS", "mark Open *", "Match_Cal5(T)@LS",
        "mark Isolation *", "Match_Cal5(F)@SL", "mark Load *", "ThruCal5 UT=16@TT", "mark Through *(closed)"},
       {true, true, true, true, true}},
      {"Insertable", "M-F",
       {"ShortOpen_Cal2(T)@OS", "mark Short *", "ShortOpen_Cal2(F)@SO", "mark Open *", "Match_Cal5(T)@SL",
        "mark Isolation *", "Match_Cal5(F)@LS", "mark Load *", "ThruCal5 UT=16@TT", "mark Through *(closed)"},
       {true, true, true, true, true}},
      {"S11", "F-F",
       {"Match_Cal@LL", "mark Load *", "Short_Cal@SL", "mark Short *", "Open_Cal@OL", "mark Open *"},
       {true, true, true, false, false}},
      {"S11", "M-F",
       {"Match_Cal@LL", "mark Load *", "Short_Cal@LS", "mark Short *", "Open_Cal@LO", "mark Open *"},
       {true, true, true, false, false}},
      {"U/T_Cal", "F-M", {}},
      {"S22", "F-F", {}},
      {"S21+S11", "F-F", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.conn);
    // Done flags, trace and log start empty for each case, or an earlier sequence would show up in
    // this one's results.
    state.calStep = {};
    trace.clear();
    module.log.clear();
    EcalCalibration cal(state, svc, link, Steps());
    cal.Cal_with_Ecal(c.mode, c.conn);
    EXPECT_EQ(trace, c.trace);
    const CalStepState& d = state.calStep;
    EXPECT_EQ((std::array<bool, 5>{d.CalLoadDone, d.CalShortDone, d.CalOpenDone, d.CalIsoDone, d.CalThruStepDone}),
              c.done);
    EXPECT_FALSE(link.EcalPortOpen);
    if (c.trace.empty()) {
      EXPECT_TRUE(module.log.empty());  // the link was not even opened
    }
  }
  EXPECT_TRUE(ts.prompter.shown.empty());
}

TEST_F(EcalCalibrationTest, AbortAtStepThreeSkipsStepFour) {
  // A length unlike the 16 of the full run shows that an abort before the thru leaves the stored
  // value alone.
  state.ut.UTLength = 3.0;
  abortAt = 3;  // the third measurement, Match_Cal5(True), ends by an abort
  EcalCalibration cal(state, svc, link, Steps());
  cal.Cal_with_Ecal("U/T_Cal", "F-F");
  EXPECT_EQ(trace, (std::vector<std::string>{"ShortOpen_Cal2(T)@SO", "ShortOpen_Cal2(F)@OS", "mark Short/Open *",
                                             "Match_Cal5(T)@LS"}));
  // Load counts as done after both Match_Cal5 passes, and the second one was skipped.
  EXPECT_FALSE(state.calStep.CalLoadDone);
  EXPECT_TRUE(state.calStep.CalShortDone && state.calStep.CalOpenDone);
  EXPECT_EQ(state.ut.UTLength, 3.0);
  // Step 4's standards were switched before the abort was seen; then the link closed.
  EXPECT_EQ(module.standardA, 'S');
  EXPECT_EQ(module.standardB, 'L');
  EXPECT_FALSE(link.EcalPortOpen);
}

TEST_F(EcalCalibrationTest, NoModuleMeasuresNothingAndTheHintShowsOnce) {
  driver.Unplug(module);
  EcalCalibration cal(state, svc, link, Steps());
  cal.Cal_with_Ecal("Insertable", "F-M");
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(ts.prompter.MessageTexts(), std::vector<std::string>{"No Ecal found. Invalid cal."});

  struct Case {
    int mode;
    const char* text;
  };
  const Case cases[] = {
      {1, "Connect E-Cal port A to VNA's port 1 and (if needed) B to port 2 as required."},
      {2, "Connect E-Cal port A to VNA's port 1 and (if needed) B (with adaptor) to port 2 as required."},
      {3, "Connect E-Cal port B (with adaptor) to VNA's port 1 and (if needed) A to port 2 as required."},
      {0, nullptr},
  };
  for (const Case& c : cases) {
    ts.prompter.shown.clear();
    // Clearing the flag lets the hint show again for this mode; the second call then has to stay
    // silent.
    state.ecal.EcalWarned = false;
    state.ecal.EcalMode = c.mode;
    cal.ConnectEcalWarning();
    cal.ConnectEcalWarning();
    EXPECT_EQ(ts.prompter.MessageTexts(), c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
    // Mode 0 has no text, yet the flag is set all the same.
    EXPECT_TRUE(state.ecal.EcalWarned);
  }
}

}  // namespace
}  // namespace vorn
