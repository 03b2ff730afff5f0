/*
 * Drives the SetEnhance keywords and SetRXQ through the library's call interface against the
 * simulated analyser. A call's answer text is checked first, then its effect: the session's
 * VnaState, the rig's own settings and plan, or the commands the simulator recorded. FoundRig
 * supplies a session on which FND has already succeeded, and Enh shortens the keyword calls. Order
 * matters within a test: POWR and SetRXQ are refused until SetFreqPlan has run, and later checks
 * often build on values that earlier calls left behind.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "remote/remote_calibration.h"
#include "remote/remote_call.h"
#include "remote/remote_connection.h"
#include "remote/remote_enhance.h"
#include "remote/tests/remote_rig.h"

namespace vorn::remote::test {
namespace {

// The constructor uses EXPECT because googletest's ASSERT macros return from the enclosing
// function and cannot be used in a constructor. A failed FND is therefore reported, but the test
// body still runs.
struct FoundRig : RemoteRig {
  FoundRig() { EXPECT_NE(FND(*session), 0); }
  Session& s() { return *session; }
  // Leaving status null suits tests that look only at the answer text; pass a pointer to see a
  // call that fails before the keyword gives an answer.
  std::string Enh(const char* key, VornVariant v, VornCallStatus* status = nullptr) {
    return Call(*session, "SetEnhance", {T(key), v}, status);
  }
};

TEST(RemoteEnhance, NumberKeywordsTheirRangesAndStates) {
  // Stays in force for the whole test, so "2.2" has to be read as 2.2 whatever the process locale
  // says.
  CommaLocale comma;
  struct Case {
    const char* key;
    VornVariant value;
    const char* result;
  };
  // Keywords match in either case ("aver"), and text counts up to its leading number, so "3.5abc"
  // passes. Note the two refusals: AVER, EFFD and SMOO answer "Error", while BW and SYNDWELL
  // answer "Invalid parameter".
  const Case cases[] = {
      {"aver", D(254), "OK"},          {"AVER", D(255), "Error"},
      {"AVER", D(0), "Error"},         {"EFFD", T("2.2"), "OK"},
      {"EFFD", T("60"), "Error"},      {"EFFD", T("3.5abc"), "OK"},
      {"SMOO", D(0.4), "OK"},          {"SMOO", D(10.5), "Error"},
      {"SMOO", D(2.5), "OK"},          {"BW", D(1000), "OK"},
      {"BW", D(1500), "Invalid parameter"}, {"SYNDWELL", D(256), "Invalid parameter"},
      {"SYNDWELL", D(-1), "Invalid parameter"}, {"SYNDWELL", D(200), "OK"},
      {"APPLYDEM", T("on"), "OK"},     {"NOSUCH", D(1), "Error"},
  };
  for (const Case& c : cases) {
    // A fresh rig for each row keeps an accepted value from influencing the next row.
    FoundRig r;
    EXPECT_EQ(r.Enh(c.key, c.value), c.result) << c.key << " " << ToText(c.value);
  }
  // One rig from here on: the values now carry over from call to call.
  FoundRig r;
  VnaState& st = r.s().state();
  r.Enh("AVER", D(16));
  EXPECT_EQ(st.plan.NumAverages, 16);
  r.Enh("EFFD", T("2.2"));
  EXPECT_FLOAT_EQ(st.enh.EffDielectric, 2.2f);
  r.Enh("EFFD", T("60"));
  EXPECT_FLOAT_EQ(st.enh.EffDielectric, 1.0f);  // out of range falls back to 1
  r.Enh("SMOO", D(2.5));
  EXPECT_EQ(st.smoothing.SmoothingPercent, 2);  // half to even
  EXPECT_TRUE(st.smoothing.SmoothOn);
  // 0.4 is accepted but rounds to 0 percent, and 0 switches off the smoothing that 2.5 had just
  // switched on.
  r.Enh("SMOO", D(0.4));
  EXPECT_EQ(st.smoothing.SmoothingPercent, 0);
  EXPECT_FALSE(st.smoothing.SmoothOn);
  r.Enh("BW", D(10));
  EXPECT_EQ(st.plan.BandwidthIndex, 10);
  EXPECT_EQ(r.side.settings->bandwidthIndex, 10);
  r.Enh("SYNDWELL", D(200));
  EXPECT_EQ(r.side.settings->settling, 200);
  EXPECT_EQ(st.settings.ExtraSynthSettling, 200);
  r.Enh("APPLYDEM", T("on"));
  EXPECT_TRUE(st.enh.DeembedOn);
  // The misspelt "OFFF" still switches de-embedding off, so no exact "OFF" is needed.
  r.Enh("APPLYDEM", T("OFFF"));
  EXPECT_FALSE(st.enh.DeembedOn);

  // A value the keyword cannot read fails the call.
  VornCallStatus status = VORN_CALL_OK;
  r.Enh("AVER", T("many"), &status);
  EXPECT_EQ(status, VORN_CALL_TYPE_MISMATCH);
  // Still the 16 set above: the failed conversion left the plan alone.
  EXPECT_EQ(st.plan.NumAverages, 16);

  // Without FND even a value in range is refused.
  RemoteRig none;
  EXPECT_EQ(Call(*none.session, "SetEnhance", {T("AVER"), D(4)}), "Error");
}

TEST(RemoteEnhance, SettlingOnOldFirmwareSendsNothing) {
  FoundRig r;
  r.sim.SetVersion("1.6");
  // FND already ran in the constructor, so the version is changed in the rig's settings as well as
  // in the simulator.
  r.side.settings->version = "1.6";
  r.sim.ClearCommands();
  EXPECT_EQ(r.Enh("SYNDWELL", D(255)), "OK");
  // The call answers "OK" although no settling command goes out, so only the command record shows
  // the difference.
  for (const SimCommandRecord& c : r.sim.Commands()) EXPECT_NE(c.command, "Yd");
  EXPECT_EQ(r.s().state().settings.ExtraSynthSettling, 0);
}

TEST(RemoteEnhance, PortLevelNeedsAPlanAndKeepsTheUpperBandRule) {
  FoundRig r;
  EXPECT_EQ(r.Enh("POWR", D(0)), "Error");  // no plan applied yet
  // The plan covers 4000 to 4100 MHz, where 8 dBm is refused; the same level passes below at 1000
  // to 1100 MHz.
  ASSERT_EQ(Call(r.s(), "SetFreqPlan", {D(4000), D(1), D(101), D(0), D(1000)}), "OK");
  EXPECT_EQ(r.Enh("POWR", D(8)), "Error");
  EXPECT_EQ(r.Enh("POWR", D(-21)), "Error");
  ASSERT_EQ(Call(r.s(), "SetFreqPlan", {D(1000), D(1), D(101), D(0), D(1000)}), "OK");
  EXPECT_EQ(r.Enh("POWR", D(8)), "OK");
  EXPECT_DOUBLE_EQ(r.s().state().plan.Port1Level, 8.0);
  EXPECT_EQ(r.side.plan->levelBytes.size(), 101u);  // a level for every plan point
  // Comes last because the simulator keeps this reply, and the calls after it get no response.
  r.sim.SetAliveReply('X');
  EXPECT_EQ(r.Enh("POWR", D(5)), kNoResponse);
  EXPECT_EQ(r.Enh("BW", D(100)), kNoResponse);
}

// The level and CW time the methods set reach the hidden calibration dialog's boxes, so
// that its plan Apply (SelectCal "?") keeps them.
TEST(RemoteEnhance, TheHiddenCalibrationDialogsLevelAndCwTimeBoxesFollowTheMethods) {
  FoundRig r;
  CalibrationController& cal = r.s().calibration().Dialog();
  struct Step {
    const char* what;
    std::function<std::string()> call;
    const char* level;   // Text6
    const char* cwTime;  // Text7, or null: not looked at
  };
  const Step steps[] = {
      {"SetFreqPlan at -5 dBm",
       [&r] { return Call(r.s(), "SetFreqPlan", {D(1000), D(1), D(101), D(-5), D(1000)}); }, "-5.0", nullptr},
      {"POWR 8", [&r] { return r.Enh("POWR", D(8)); }, "8.0", nullptr},
      {"SetCWmode, 2.5 ms at 3 dBm",
       [&r] { return Call(r.s(), "SetCWmode", {D(1000), D(101), D(3), D(2.5)}); }, "3.0", "2.5"},
      {"POWR -7.5", [&r] { return r.Enh("POWR", D(-7.5)); }, "-7.5", "2.5"},
  };
  // The steps share one session and run in order: the last one expects the 2.5 ms that SetCWmode
  // left in the box.
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    ASSERT_EQ(st.call(), "OK");
    EXPECT_EQ(cal.Text6.Caption, st.level);
    if (st.cwTime) {
      EXPECT_EQ(cal.Text7.Caption, st.cwTime);
    }
  }
  // The dialog's Apply of the plan takes the level as its box shows it.
  cal.Command1_Click();
  EXPECT_DOUBLE_EQ(r.s().state().plan.Port1Level, -7.5);
}

TEST(RemoteEnhance, TimeDomainSpanAndMode) {
  struct Case {
    const char* key;
    const char* text;
    const char* result;
  };
  // With a start of -5 a stop of 161.667 passes, a span of 166.667 ns, and a thousandth more
  // fails. In TDP, blanks around the termination are tolerated but not before the window, and the
  // order is required even for RECT.
  const Case cases[] = {
      {"TDTIME", "-5,161.667", "OK"},     {"TDTIME", "-5,161.668", "Error"},
      {"TDTIME", "-6,10", "Error"},       {"TDTIME", "10,10", "Error"},
      {"TDTIME", "0,50,100", "Error"},    {"TDTIME", "0,x", "Error"},
      {"TDP", "AUTO,RECT", "Error"},      {"TDP", "AUTO,RECT,0", "OK"},
      {"TDP", "RES,50,KAISERB,6", "OK"},  {"TDP", "OPEN,KAISERB,12", "Error"},
      {"TDP", "AUTO, RECT,0", "Error"},   {"TDP", " short ,RAISEDCOS,0", "OK"},
      {"TDP", "RES,-1,RECT", "Error"},    {"TDP", "AUTO,KAISERB,6,7,8,9", "Error"},
      {"TDP", "RES,50,KAISERB", "Error"}, {"TDP", "AUTO,X,KAISERB", "Error"},
  };
  for (const Case& c : cases) {
    FoundRig r;
    // A copy, not a reference, so it still holds the old values after the call.
    const TimeDomainState before = r.s().state().td;
    EXPECT_EQ(r.Enh(c.key, T(c.text)), c.result) << c.key << " " << c.text;
    if (std::string(c.result) == "Error") {
      EXPECT_EQ(r.s().state().td.TDWindow, before.TDWindow);
      EXPECT_EQ(r.s().state().td.TDStopNs, before.TDStopNs);
    }
  }
  FoundRig r;
  const TimeDomainState& td = r.s().state().td;
  r.Enh("TDP", T("RES,50,KAISERB,6"));
  EXPECT_EQ(td.TDTermination, "Res");
  EXPECT_FLOAT_EQ(td.TDTermOhms, 50.0f);
  EXPECT_EQ(td.TDWindow, "KaiserB");
  EXPECT_EQ(td.KaiserOrder, 6);
  // Clears the 50 ohms and order 6 left by the previous call.
  r.Enh("TDP", T("SHORT,RAISEDCOS,0"));
  EXPECT_EQ(td.TDTermOhms, 0.0f);
  EXPECT_EQ(td.KaiserOrder, 0);
  r.Enh("TDTIME", T("0,102.3"));
  EXPECT_DOUBLE_EQ(td.TDStartNs, 0.0);
  // 102.3 ns over 1023 steps gives 0.1 ns.
  EXPECT_NEAR(td.TDStepNs, 0.1, 1e-6);
}

TEST(RemoteEnhance, ReceiverModeFollowsTheCalibration) {
  FoundRig r;
  EXPECT_EQ(Call(r.s(), "SetRXQ", {}), "No sweep set");
  ASSERT_EQ(Call(r.s(), "SetFreqPlan", {D(1), D(1), D(101), D(0), D(1000)}), "OK");
  // Drops the plan's own traffic, so the last command recorded belongs to SetRXQ.
  r.sim.ClearCommands();
  EXPECT_EQ(Call(r.s(), "SetRXQ", {}), "OK");
  EXPECT_EQ(r.sim.Commands().back().command, "Ye");
  r.s().state().cal.Cal12Term = true;
  EXPECT_EQ(Call(r.s(), "SetRXQ", {}), "OK");
  EXPECT_EQ(r.sim.Commands().back().command, "YE");
  r.sim.SetAliveReply('X');
  EXPECT_EQ(Call(r.s(), "SetRXQ", {}), "No Response");
}

// The temporary stream closes at the end of the statement, so the file is complete before the
// library opens it.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

TEST(RemoteEnhance, FixtureNetworksLoadOntoThePlan) {
  FoundRig r;
  ASSERT_EQ(Call(r.s(), "SetFreqPlan", {D(100), D(10), D(11), D(0), D(1000)}), "OK");
  const EnhancementState& e = r.s().state().enh;
  // A matched line: S21 = S12 = 0.5 at every frequency, S11 = S22 = 0.
  const fs::path two = r.docs.Path() / "pad.s2p";
  Write(two, "! pad\n# MHz S RI R 50\n50 0 0 0.5 0 0.5 0 0 0\n150 0 0 0.5 0 0.5 0 0 0\n250 0 0 0.5 0 0.5 0 0 0\n");
  EXPECT_EQ(r.Enh("DEM2", T(two.c_str())), "OK");
  EXPECT_TRUE(e.Port2NetworkLoaded);
  EXPECT_FALSE(e.Port1NetworkLoaded);
  // The plan runs from 100 to 200 MHz in 10 MHz steps. Index 5 is the file's 150 MHz row, while 0
  // and 10 fall midway between rows and need interpolation.
  for (int i : {0, 5, 10}) {
    EXPECT_NEAR(e.DeembedP2S21Re[static_cast<size_t>(i)], 0.5, 1e-7) << i;
    EXPECT_NEAR(e.DeembedP2S12Re[static_cast<size_t>(i)], 0.5, 1e-7) << i;
  }
  EXPECT_EQ(Call(r.s(), "GetInfo", {T("DEM2")}), "Loaded");

  // A one-port file in GHz, magnitude and angle: S11 only.
  const PointArray s21Before = e.DeembedP1S21Re;
  const fs::path one = r.docs.Path() / "open.s1p";
  Write(one, "# GHz S MA R 50\n0.05 1 90\n0.3 1 90\n");
  EXPECT_EQ(r.Enh("DEM1", T(one.c_str())), "OK");
  // Index 3 is 130 MHz, between the rows at 0.05 and 0.3 GHz; magnitude 1 at 90 degrees is 0 + 1j.
  EXPECT_NEAR(e.DeembedP1S11Re[3], 0.0, 1e-7);
  EXPECT_NEAR(e.DeembedP1S11Im[3], 1.0, 1e-7);
  EXPECT_EQ(e.DeembedP1S21Re, s21Before);

  // Failures clear the port's flag and keep its network.
  const PointArray kept = e.DeembedP2S21Re;
  const fs::path three = r.docs.Path() / "bad.s2p";
  Write(three, "# MHz S RI R 50\n50 0.1 0 0.5\n150 0.1 0 0.5\n");  // three values a row
  EXPECT_EQ(r.Enh("DEM2", T(three.c_str())), "Error");
  EXPECT_FALSE(e.Port2NetworkLoaded);
  EXPECT_EQ(e.DeembedP2S21Re, kept);
  EXPECT_EQ(r.Enh("DEM2", T((r.docs.Path() / "missing.s2p").c_str())), "Error");
  const fs::path single = r.docs.Path() / "single.s1p";
  // A lone row at 50 MHz, below the plan's first point. Its refusal also drops the flag of the
  // one-port network loaded earlier.
  Write(single, "# MHz S RI R 50\n50 0.1 0\n");
  EXPECT_EQ(r.Enh("DEM1", T(single.c_str())), "Error");
  EXPECT_FALSE(e.Port1NetworkLoaded);
  EXPECT_EQ(Call(r.s(), "GetInfo", {T("DEM1")}), "Not loaded");
}

}  // namespace
}  // namespace vorn::remote::test
