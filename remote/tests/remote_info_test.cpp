/*
 * Checks what GetInfo replies for its keywords, character for character, after state has been set
 * directly or by library calls. A RemoteRig supplies the session and the simulated analyser behind
 * it, and the tests that ask the analyser call FND first. Later cases make the analyser answer
 * wrongly or unplug it, then look at the reply, the logged messages and the stored temperature.
 * The calibration type is tested on bare VnaState values, without a session.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "remote/remote_connection.h"
#include "remote/remote_info.h"
#include "remote/tests/remote_rig.h"

namespace vorn::remote::test {
namespace {

// One more than the commas, so an empty reply counts as 1 item and a comma at either end adds one.
size_t Items(const std::string& t) { return static_cast<size_t>(std::count(t.begin(), t.end(), ',')) + 1; }

TEST(RemoteInfo, EveryKeywordInTableOrderWithItsText) {
  // Commas separate the items of a reply, so a number written as 2,5 would shift the fields after
  // it.
  CommaLocale comma;
  RemoteRig r;
  Session& s = *r.session;
  r.sim.SetBatchAndSerial(7, 4321);
  ASSERT_EQ(FND(s), 4321);
  // Start 1 MHz, step 1 MHz and 101 points put the stop at 1 + 100 x 1 = 101 MHz; FREQPLAN reports
  // these in Hz.
  ASSERT_EQ(Call(s, "SetFreqPlan", {D(1), D(1), D(101), D(2.5), D(1000)}), "OK");
  VnaState& st = s.state();
  st.kit.P1().Name = "K1";
  st.kit.P1().ShortL = 1.25e-12;
  st.kit.P1().OpenOffset = 0.0125f;
  st.kit.P1().OpenDelay = 4.2e-11;
  st.kit.P2().ShortOffset = 0.5f;
  st.kit.P2().ShortLoss = 1.5;
  // REFP expects .25 and 4: the length 0.5 divided by the square root of 4.
  st.enh.EffDielectric = 4.0f;
  st.enh.RefPlaneLength = 0.5f;
  st.enh.SystemZo = 75.0f;
  st.enh.Port2NetworkLoaded = true;
  st.cal.CalLevel = -10;
  st.err.OrigNumPoints = 201;
  // TEMP expects 35.8, so a reply of 20 would mean the stored value was returned without a new
  // reading.
  st.settings.InstTemperature = 20.0f;
  const std::string d = "2.5E-15,2.9E-25,-1E-35,2.4E-46";

  // An empty text skips the comparison in the loop; those replies are checked by length after it.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"AVERSET", "1"},
      {"SMOOSET", "0"},
      {"BWSET", "1000"},
      {"REFP", " .25,  4"},
      {"CALTYPE", "UnCal"},
      {"CALPOWER", "-10"},
      {"CALAVER", "1"},
      {"CALKIT1", "K1"},
      {"CALKIT2", "Default"},
      {"KITSEX1", "Male"},
      {"KITSEX2", "Female"},
      {"KITC1", d},
      {"KITC2", d},
      {"KITIND1", "1.25E-12"},
      {"KITIND2", "0"},
      {"KITOPENOFF1", "0.0125,4.2E-11"},
      {"KITOPENOFF2", "0,0"},
      {"KITSHORTOFF1", "0,0"},
      {"KITSHORTOFF2", "0.5,0"},
      {"KITOPENOFFLOSS1", "0"},
      {"KITOPENOFFLOSS2", "0"},
      {"KITSHORTOFFLOSS1", "0"},
      {"KITSHORTOFFLOSS2", "1.5"},
      {"KITL1", "0"},
      {"KITL2", "0"},
      {"KITD1", ""},   // length checked below
      {"KITD2", ""},
      {"KIT1T", "0"},
      {"KIT1TD", ""},
      {"SYSZO", "75"},
      {"EXMATCH", "0"},
      {"DEM1", "Not loaded"},
      {"DEM2", "Loaded"},
      {"APPLYDEM", "Off"},
      {"FREQPLAN", "1000000,101000000,1000000,101,2.5"},
      {"CFREQPLAN", "3000000,3000000000,59997000,201,-10"},
      {"INTERPOL", "No"},
      {"MODEL", "VornVNA 50"},
      {"SN", "4321"},
      {"HWSN", ""},  // the EEPROM bytes, checked below
      {"STAT", "R"},
      {"ERRFLAG", "OK"},
      {"TDP", "-5,57.5,0.0610948191593353,Auto,Rect"},
      {"TRIG", "0"},
      {"CWMODE", "False"},
      {"TEMP", "35.8"},
  };
  const std::vector<std::string_view> keys = InfoKeywords();
  // The loop indexes both lists with k, so a difference in length has to stop the test first.
  ASSERT_EQ(keys.size(), 46u);
  ASSERT_EQ(expected.size(), 46u);
  for (size_t k = 0; k < keys.size(); ++k) {
    ASSERT_EQ(keys[k], expected[k].first);
    const std::string got = Call(s, "GetInfo", {T(expected[k].first.c_str())});
    if (!expected[k].second.empty()) {
      EXPECT_EQ(got, expected[k].second) << keys[k];
    }
  }
  // 201 rows of three numbers make 603 items, and the reply has one more; the thru table has nine
  // a row, 201 x 9 + 1 = 1810.
  EXPECT_EQ(Items(Call(s, "GetInfo", {T("KITD1")})), 604u);
  EXPECT_EQ(Items(Call(s, "GetInfo", {T("kitd2")})), 604u);
  EXPECT_EQ(Items(Call(s, "GetInfo", {T("KIT1TD")})), 1810u);
  EXPECT_EQ(Call(s, "GetInfo", {T("HWSN")}).size(), 8u);
  EXPECT_EQ(Call(s, "GetInfo", {T("kitind1")}), "1.25E-12");
  EXPECT_EQ(Call(s, "GetInfo", {T("NOSUCH")}), "Error");
  EXPECT_EQ(Call(s, "GetInfo", {T("")}), "Error");
  st.plan.BandwidthIndex = 11;
  EXPECT_EQ(Call(s, "GetInfo", {T("BWSET")}), "Error");
}

TEST(RemoteInfo, PlansDelaysAndTimeDomainForms) {
  RemoteRig r;
  Session& s = *r.session;
  ASSERT_NE(FND(s), 0);
  ASSERT_EQ(Call(s, "SetCWmode", {D(1000), D(201), D(-3), D(2.5)}), "OK");
  EXPECT_EQ(Call(s, "GetInfo", {T("FREQPLAN")}), "1000000000,201,-3,2.5");
  EXPECT_EQ(Call(s, "GetInfo", {T("CWMODE")}), "True");
  EXPECT_EQ(Call(s, "GetInfo", {T("REFP")}), " 0,  1");
  TimeDomainState& td = s.state().td;
  // "Res" adds its ohms and "KaiserB" its order, giving seven fields; Auto and Rect in the first
  // test give five.
  td.TDTermination = "Res";
  td.TDTermOhms = 37.5f;
  td.TDWindow = "KaiserB";
  td.KaiserOrder = 6;
  td.TDStartNs = 0;
  td.TDStopNs = 10.23;
  td.TDStepNs = 0.01;
  EXPECT_EQ(Call(s, "GetInfo", {T("TDP")}), "0,10.23,0.01,Res,37.5,KaiserB,6");
}

TEST(RemoteInfo, CalibrationTypeNamesTheCalibrationInForce) {
  struct Case {
    bool twelve, ut, trl, s11s21, s11, s21;
    const char* text;
  };
  // S11 also wins over the 12-term flag, while U/T and TRL only refine a 12-term calibration.
  const Case cases[] = {
      {false, false, false, false, false, false, "UnCal"},
      {true, false, false, false, false, false, "12 Term"},
      {true, true, false, false, false, false, "12 Term (U/T)"},
      {true, false, true, false, false, false, "TRL"},
      {false, false, false, true, false, false, "S11+S21"},
      {true, false, false, false, true, false, "S11"},
      {false, false, false, false, false, true, "S21"},
      {false, false, false, false, true, true, "S11"},  // S11 before S21
      {true, true, true, false, false, false, "12 Term (U/T)"},  // unknown thru before TRL
      {false, true, true, false, false, false, "UnCal"},  // U/T and TRL mean nothing alone
  };
  for (const Case& c : cases) {
    VnaState st;
    st.cal.Cal12Term = c.twelve;
    st.cal.CalUT = c.ut;
    st.cal.CalTRL = c.trl;
    st.cal.CalS11S21 = c.s11s21;
    st.cal.CalS11 = c.s11;
    st.cal.CalS21 = c.s21;
    EXPECT_EQ(CalTypeText(st), c.text);
  }
}

TEST(RemoteInfo, AnalyserKeywordsWithoutAnAnswer) {
  RemoteRig r;
  Session& s = *r.session;
  ASSERT_NE(FND(s), 0);
  s.lib().ErrorFlag = true;
  EXPECT_EQ(Call(s, "GetInfo", {T("ERRFLAG")}), "Error");
  s.state().settings.InstTemperature = 21.5f;
  r.sim.SetAliveReply('X');
  // Cleared here so that the count below covers just the MODEL and SN calls, which together log
  // one message.
  s.prompter().log.clear();
  EXPECT_EQ(Call(s, "GetInfo", {T("MODEL")}), "");
  EXPECT_EQ(Call(s, "GetInfo", {T("SN")}), "");
  EXPECT_EQ(s.prompter().log.size(), 1u);
  EXPECT_EQ(Call(s, "GetInfo", {T("HWSN")}), "0");
  EXPECT_EQ(Call(s, "GetInfo", {T("STAT")}), "E");
  r.driver.Unplug(r.sim);  // no temperature bytes at all
  EXPECT_EQ(Call(s, "GetInfo", {T("TEMP")}), "Error");
  // The failed reading must leave the last good temperature in place.
  EXPECT_FLOAT_EQ(s.state().settings.InstTemperature, 21.5f);
}

}  // namespace
}  // namespace vorn::remote::test
