#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "base/text_file.h"
#include "utilities/amp_result_files.h"
#include "utilities/tests/amp_rig.h"

namespace vorn {
namespace {

using Strings = std::vector<std::string>;

double Num(const std::string& box) { return std::stod(box); }

// Through calibration with a through in place, then the amplifier behind its pads.
void CalibrateThenMeasure(AmpRig& r) {
  r.bench.throughConnected = true;
  r.gc->Calibrate_Click();
  r.bench.throughConnected = false;
  r.gc->Start_Click();
}

// The model's output power where its gain is 1 dB below the gain at the input power
// pinRef (the smallest level's), by bisection on the model itself.
double ModelP1dBFrom(const sim::RappAmplifier& amp, double pinRef) {
  const double target = amp.OutputDbm(pinRef) - pinRef - 1.0;
  double lo = pinRef, hi = pinRef + 60.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (amp.OutputDbm(mid) - mid > target) lo = mid;
    else hi = mid;
  }
  return amp.OutputDbm(lo);
}

TEST(GainCompression, RappAmplifierBehindAPadGivesTheModelsP1dBAndGain) {
  struct Case {
    double psat, p, gain, padIn, padOut;
  } cases[] = {{4.0, 2.0, 15.0, 10.0, 0.0}, {6.0, 3.0, 15.0, 10.0, 3.0}, {2.0, 1.0, 12.0, 8.0, 0.0}};
  for (const Case& c : cases) {
    AmpRig r;
    r.bench.amp.psatDbm = c.psat;
    r.bench.amp.smoothness = c.p;
    r.bench.amp.gainDb = c.gain;
    r.bench.padInDb = c.padIn;
    r.bench.padOutDb = c.padOut;
    r.gc->Text1 = "1050";
    r.gc->Text2 = std::to_string(c.padIn);
    r.gc->Text3 = std::to_string(c.padOut);
    CalibrateThenMeasure(r);
    SCOPED_TRACE(c.psat);
    EXPECT_TRUE(r.gc->CalDone);
    EXPECT_EQ(r.gc->Command5Caption, "Calibrate*");
    EXPECT_EQ(r.gc->CalPoint, 5);
    EXPECT_EQ(r.gc->Text1, "1050.0000");
    // Against the closed form where the smallest level is small-signal, and against the
    // model's own 1 dB point from the smallest level's gain always.
    if (c.p >= 2.0) {
      EXPECT_NEAR(r.gc->MeasuredP1dB, r.bench.amp.OutputP1dBDbm(), 0.25);
    }
    EXPECT_NEAR(r.gc->MeasuredP1dB, ModelP1dBFrom(r.bench.amp, -20.0 - c.padIn), 0.25);
    EXPECT_FALSE(r.gc->P1dBUncertain);
    EXPECT_EQ(r.gc->Text4.find('?'), std::string::npos);
    // The gain at the smallest level, which the compression is measured from.
    const double pinLow = -20.0 - c.padIn;
    EXPECT_NEAR(Num(r.gc->Text6), r.bench.amp.OutputDbm(pinLow) - pinLow, 0.05);
    EXPECT_NEAR(Num(r.gc->Text4), r.gc->MeasuredP1dB, 0.005);
    // The level graph: gain and output power against the amplifier's input power.
    ASSERT_EQ(r.graph.traces.size(), 2u);
    ASSERT_EQ(r.graph.traces[0].size(), 24u);
    EXPECT_EQ(r.graph.names, (Strings{"Gain", "Pout"}));
    EXPECT_EQ(r.graph.colours[0], (AuxColour{0, 0, 255}));
    EXPECT_EQ(r.graph.colours[1], (AuxColour{255, 0, 0}));
    EXPECT_EQ(r.graph.xCaption, "Pin (dBm)");
    EXPECT_EQ(r.graph.yCaption, "(dB/dBm)");
    EXPECT_NEAR(r.graph.traces[0].front().first, -20.0 - c.padIn, 0.05);  // -20 dBm first
    EXPECT_NEAR(r.graph.traces[0].back().first, 3.0 - c.padIn, 0.05);
    EXPECT_EQ(r.graph.range.xMin, std::floor(-22.0 - c.padIn));
    EXPECT_EQ(r.graph.range.xMax, std::floor(4.0 - c.padIn));
    // The amplifier's output at the small levels and its compressed top.
    const double pin = -20.0 - c.padIn;
    EXPECT_NEAR(r.graph.traces[1].front().second, r.bench.amp.OutputDbm(pin), 0.05);
    // Port1Level put back, timer running again.
    EXPECT_EQ(r.rig.state.plan.Port1Level, -5.0);
    EXPECT_TRUE(r.rig.ts.timer1.Enabled());
    EXPECT_EQ(r.Messages(), (Strings{"Connect through (exclude DUT and IN/OUT attenuators)", "Connect DUT"}));
  }
}

TEST(GainCompression, LevelsAreSteppedFromTheTopDownAndEachReadAtItsOwnLevel) {
  for (BuildVariant v : {BuildVariant::Program, BuildVariant::Library}) {
    AmpRig r(11, 1e9, 10e6, v);
    r.gc->Text1 = "1000";
    r.bench.throughConnected = true;
    r.gc->Calibrate_Click();
    const int n = v == BuildVariant::Library ? 21 : 24;
    ASSERT_EQ(r.bench.readings.size(), static_cast<std::size_t>(n));
    for (int h = 0; h < n; ++h) {
      EXPECT_EQ(r.bench.readings[static_cast<std::size_t>(h)].first, 1);
      EXPECT_EQ(r.bench.readings[static_cast<std::size_t>(h)].second, (v == BuildVariant::Library ? 0 : 3) - h);
    }
    EXPECT_EQ(r.gc->Levels(), n);
    EXPECT_EQ(r.gc->Frame2Caption, v == BuildVariant::Library ? "Enter Values (port1 sweeps -20 to 0 dBm)"
                                                               : "Enter Values (port1 sweeps -20 to +3 dBm)");
    // The through of a through reads 1 at every level.
    for (int h = 0; h < n; ++h) EXPECT_NEAR(r.gc->ThruRe(0, h), 1.0, 1e-3);
    r.bench.throughConnected = false;
    r.bench.padInDb = 10.0;
    r.gc->Text2 = "10";
    r.gc->Start_Click();
    EXPECT_NEAR(Num(r.gc->Text6), r.bench.amp.gainDb, 0.05);
    EXPECT_NEAR(r.gc->Gain0, r.bench.amp.gainDb - 10.0, 0.05);
    const std::string file = r.gc->ResultFileText();
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 7 + n);
  }
}

TEST(GainCompression, OneLevelStepSendsItsBytesInOrder) {
  AmpRig r;
  r.gc->Text1 = "1020";
  r.bench.throughConnected = true;
  r.rig.sim.ClearCommands();
  ASSERT_TRUE(r.gc->CalibrateP1dBPoint(3, 0, 0, 0));
  const auto& log = r.rig.sim.Commands();
  // The alive test of the calibration, then the first level (+3 dBm) at point 3.
  ASSERT_GE(log.size(), 7u);
  Strings names;
  for (std::size_t i = 0; i < 7; ++i) names.push_back(log[i].command);
  EXPECT_EQ(names, (Strings{"Q", "Q", "YK", "Q", "YN", "Q", "YL"}));
  const std::string level = LevelBytes(r.rig.state.tables, 1020e6, 3.0f);
  EXPECT_EQ(log[2].args, std::string("\x01\x00\x03", 3) + level);
  EXPECT_EQ(log[4].args, std::string("\x00\x03", 2));
  EXPECT_EQ(log[7].command, "YU");
  EXPECT_EQ(r.bench.readings.front(), (std::pair<int, double>{3, 3.0}));
}

TEST(GainCompression, NearestOneDbDropPrefersTheLowerLevelOnATie) {
  struct Case {
    std::vector<double> gain;  // index 0 is the top level, the last the smallest
    int best;
  } cases[] = {
      {{13.5, 14.5, 15.0, 15.0}, 1},   // drops 1.5 and 0.5 are as far from 1 dB: the lower level
      {{14.0, 14.5, 15.0, 15.0}, 0},   // exactly 1 dB at the top
      {{15.0, 15.0, 15.0, 15.0}, 3},   // no drop: the smallest level stays
      {{11.0, 12.0, 13.0, 15.0}, 3},   // a 2 dB drop is as far as none: the smallest level stays
      {{10.0, 13.9, 14.6, 15.0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.best);
    EXPECT_EQ(NearestOneDbDrop(c.gain.data(), static_cast<int>(c.gain.size())), c.best);
  }
}

TEST(GainCompression, AmplifierWithoutCompressionIsMarkedUncertain) {
  AmpRig r;
  r.bench.amp.psatDbm = 60.0;  // linear over the whole grid
  r.bench.padInDb = 10.0;
  r.gc->Text1 = "1000";
  r.gc->Text2 = "10";
  CalibrateThenMeasure(r);
  EXPECT_TRUE(r.gc->P1dBUncertain);
  EXPECT_EQ(r.gc->Text4.substr(r.gc->Text4.size() - 2), " ?");
  const std::string file = r.gc->ResultFileText();
  EXPECT_NE(file.find("Measured P1dB (dBm)=" + r.gc->Text4 + "\r\n"), std::string::npos);
}

TEST(GainCompression, OverloadWarningAboveFortyEightThousand) {
  struct Case {
    double magnitude;
    bool timer2Running;
    bool warned;
    int beeps;
  } cases[] = {{4.8, false, false, 0}, {4.80001, false, true, 1}, {4.80001, true, true, 0}, {0.0, false, false, 0}};
  for (const Case& c : cases) {
    AmpRig r;
    r.rig.ts.timer2.SetEnabled(c.timer2Running);
    AmpLevelSweep sweep(r.ports);
    sweep.OverloadWarning(c.magnitude);
    EXPECT_EQ(r.rig.ts.status.Panel(3) == "Port 2 Overload!", c.warned) << c.magnitude;
    EXPECT_EQ(r.rig.ts.beeper.beeps, c.beeps);
    EXPECT_EQ(r.rig.ts.timer2.Enabled(), c.warned || c.timer2Running);
  }
}

TEST(GainCompression, EntryChecksRefuseWhatTheTestCannotMeasure) {
  struct Case {
    const char* name;
    int points;
    int bw;
    bool planMode;
    std::string text1;
    bool calibrate;
    Strings messages;
    bool runs;
    std::string snapped;
  } cases[] = {
      {"201 points bw 6", 201, 6, true, "1000", true, {"Connect through (exclude DUT and IN/OUT attenuators)"}, true, ""},
      {"202 points", 202, 6, true, "1000", true,
       {"This utility only supports up to 201 measurement points. Change your sweep plan."}, false, ""},
      {"bandwidth 7", 201, 7, true, "1000", true,
       {"This utility only supports bandwidths of 1kHz or higher. Adjust the measurement bandwidth."}, false, ""},
      {"single frequency takes any plan", 202, 9, false, "1000", true,
       {"Connect through (exclude DUT and IN/OUT attenuators)"}, true, "1000.0000"},
      {"halfway snaps up", 11, 0, false, "1005", true,
       {"Connect through (exclude DUT and IN/OUT attenuators)"}, true, "1010.0000"},
      {"just below halfway", 11, 0, false, "1004.999", true,
       {"Connect through (exclude DUT and IN/OUT attenuators)"}, true, "1000.0000"},
      {"outside the plan", 11, 0, false, "1105.1", true, {"Test Frequency Outisde Cal Range"}, false, "1105.1"},
      {"below the plan", 11, 0, false, "994.9", false, {"Test Frequency Outisde Cal Range"}, false, "994.9"},
      {"above 8500 MHz (Start)", 11, 0, false, "8500.1", false, {"Max Freq is 8500 MHz"}, false, "8500.1"},
      {"above 8500 MHz (Calibrate)", 11, 0, false, "8500.1", true, {"Max Freq exceeded"}, false, "8500.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AmpRig r(c.points, 1e9, c.points > 11 ? 1e6 : 10e6);
    r.rig.state.plan.BandwidthIndex = c.bw;
    r.gc->Check1 = c.planMode;
    r.gc->Text1 = c.text1;
    r.bench.throughConnected = true;
    // Only the first message counts here; the run itself is cut short by a silent analyser.
    r.rig.sim.SetAliveReply('x');
    if (c.calibrate) r.gc->Calibrate_Click();
    else r.gc->Start_Click();
    Strings shown = r.Messages();
    if (!c.calibrate && c.runs) shown.erase(shown.begin());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), c.messages.front());
    if (!c.snapped.empty()) {
      EXPECT_EQ(r.gc->Text1, c.snapped);
    }
    EXPECT_TRUE(r.rig.ts.timer1.Enabled());
  }
}

TEST(GainCompression, OnePointPlanSnapsToItsOnlyPoint) {
  AmpRig r(1, 1e9, 0.0);
  r.gc->Text1 = "1234";
  int point = -1;
  EXPECT_EQ(SnapTestPoint(r.rig.state.plan, 8.5e9, 1234, point), SnapResult::Ok);
  EXPECT_EQ(point, 0);
  r.bench.throughConnected = true;
  r.gc->Calibrate_Click();
  EXPECT_TRUE(r.gc->CalDone);
  EXPECT_EQ(r.gc->Text1, "1000.0000");
}

TEST(GainCompression, SingleFrequencyStartRefusesACalibrationAtAnotherPoint) {
  AmpRig r;
  r.gc->Text1 = "1000";
  r.bench.throughConnected = true;
  r.gc->Calibrate_Click();
  r.gc->Text1 = "1020";
  r.Prompts().shown.clear();
  const std::size_t before = r.bench.readings.size();
  r.gc->Start_Click();
  EXPECT_EQ(r.Messages(), (Strings{"Cal Not at Correct Freq. Unable to continue"}));
  EXPECT_EQ(r.bench.readings.size(), before);
  EXPECT_TRUE(r.rig.ts.timer1.Enabled());
}

TEST(GainCompression, PlanRunMeasuresEveryPointAndMarksPointsWithoutThrough) {
  AmpRig r;
  r.bench.padInDb = 10.0;
  r.gc->Text2 = "10";
  r.gc->Check1 = true;
  r.gc->Check1_Click();
  EXPECT_FALSE(r.gc->Text1Enabled);
  CalibrateThenMeasure(r);
  EXPECT_EQ(r.gc->TestPoint, 11);
  EXPECT_EQ(r.gc->ProgressBar1, 100);
  for (int i = 0; i < 11; ++i) {
    EXPECT_NEAR(r.gc->PointP1dB[static_cast<std::size_t>(i)], r.bench.amp.OutputP1dBDbm(), 0.25) << i;
    EXPECT_NEAR(r.gc->PointGain[static_cast<std::size_t>(i)] + 10.0, r.bench.amp.gainDb, 0.05) << i;
  }
  // The frequency graph and the best point.
  EXPECT_EQ(r.graph.names, (Strings{"Gain", "P1dB"}));
  EXPECT_EQ(r.graph.xCaption, "Freq (MHz)");
  ASSERT_EQ(r.graph.traces[1].size(), 11u);
  EXPECT_EQ(r.graph.range.xMin, 1000.0);
  EXPECT_EQ(r.graph.range.xMax, 1100.0);
  EXPECT_NEAR(Num(r.gc->Text4), r.bench.amp.OutputP1dBDbm(), 0.25);
  EXPECT_NEAR(Num(r.gc->Text6), 15.0, 0.05);

  // A single-frequency calibration afterwards covers one point; a new plan run after a
  // fresh plan (points 1.. without through) is measured against a neutral through and
  // marked uncertain, never divided by zero.
  AmpRig fresh;
  fresh.gc->Check1 = true;
  fresh.bench.padInDb = 10.0;
  fresh.gc->Text2 = "10";
  fresh.gc->Start_Click();  // "Cal Not Done. Continue?" answered Yes
  for (int i = 0; i < 11; ++i) EXPECT_LT(std::fabs(fresh.gc->PointGain[static_cast<std::size_t>(i)]), 60.0);
  EXPECT_TRUE(fresh.gc->P1dBUncertain);
}

TEST(GainCompression, SilentAnalyserEndsTheRunAndLeavesNoCalibration) {
  // Calibration: stops at the failed point, the earlier through stays, not marked done.
  AmpRig r;
  r.gc->Check1 = true;
  r.bench.throughConnected = true;
  r.bench.silentAfterReadings = 24 * 3 + 5;
  r.gc->Calibrate_Click();
  EXPECT_FALSE(r.gc->CalDone);
  EXPECT_EQ(r.gc->Command5Caption, "Calibrate");
  EXPECT_TRUE(r.gc->ThruCalMade(2));
  EXPECT_FALSE(r.gc->ThruCalMade(3));
  const Strings shown = r.Messages();
  // The level setting reports the silence, then the step; no message per remaining point.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "No Response"), 2);
  EXPECT_EQ(r.Prompts().shown.back().title, "P1dB Test");
  EXPECT_TRUE(r.rig.ts.timer1.Enabled());

  // Measurement: the run ends at the silent point, the point keeps its failure values.
  AmpRig m;
  m.gc->Text1 = "1000";
  m.bench.throughConnected = true;
  m.gc->Calibrate_Click();
  m.bench.throughConnected = false;
  m.bench.silentAfterReadings = static_cast<int>(m.bench.readings.size()) + 10;
  m.gc->Start_Click();
  EXPECT_EQ(m.gc->MeasuredP1dB, 100.0);
  EXPECT_EQ(m.gc->Gain0, -99.0f);
  EXPECT_EQ(m.gc->Text4, "-99.00");
  EXPECT_EQ(m.Messages().back(), "No Response");
  EXPECT_TRUE(m.rig.ts.timer1.Enabled());
}

TEST(GainCompression, UnusableSensitivityKeepsTheFailureValue) {
  for (double sens : {0.0, -3.0}) {
    AmpRig r;
    r.rig.state.tables.RXSensitivityData = sim::SensitivityTableBytes(sens, 0.0);
    r.gc->Text1 = "1000";
    CalibrateThenMeasure(r);
    EXPECT_EQ(r.gc->MeasuredP1dB, 100.0);
    EXPECT_EQ(r.gc->Text4.substr(0, 6), "100.00");
    EXPECT_EQ(r.Messages().back(), "I/O File Error");
    EXPECT_TRUE(r.graph.traces.empty());
  }
  AmpRig shortTable;
  shortTable.rig.state.tables.RXSensitivityData.resize(100);
  shortTable.gc->Text1 = "1000";
  CalibrateThenMeasure(shortTable);
  EXPECT_EQ(shortTable.gc->MeasuredP1dB, 100.0);
  EXPECT_EQ(shortTable.Messages().back(), "I/O File Error");
}

std::string WriteTemp(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

TEST(GainCompression, AttenuationFilesFeedEachPointsOwnAttenuation) {
  std::string rows;
  for (int i = 0; i < 11; ++i)
    rows += std::to_string(1000 + 10 * i) + "," + (i == 4 ? "-75" : "-" + std::to_string(10 + i)) + ",0\r\n";
  const std::string good = WriteTemp("vorn_att_in.dat", rows);
  const std::string shortFile = WriteTemp("vorn_att_short.dat", "1000,-3,0\r\n1010 -4 0\r\n");
  const std::string bad = WriteTemp("vorn_att_bad.dat", "1000,abc,0\r\n");

  AmpRig r;
  r.gc->Check1 = true;
  r.gc->AttInTable[4] = 13.5f;
  r.Prompts().files = {good};
  r.gc->Check2 = true;
  r.gc->Check2_Click();
  EXPECT_TRUE(r.gc->Check2);
  EXPECT_FALSE(r.gc->Text2Enabled);
  EXPECT_EQ(r.Messages(), (Strings{"Note: data file must match (number of points and frequency) sweep plan exactly.",
                                   "Suspect attenuation value (>60 dB). Check file data."}));
  EXPECT_EQ(r.gc->AttInTable[0], 10.0f);
  EXPECT_EQ(r.gc->AttInTable[4], 13.5f);  // skipped row keeps its value
  EXPECT_EQ(r.gc->AttInTable[10], 20.0f);
  EXPECT_EQ(r.Prompts().shown[1].file.filter, "All Files (*.*)|*.*|data_files(*.dat)|*.dat|");
  EXPECT_EQ(r.Prompts().shown[1].file.filterIndex, 2);

  // Too few rows and a non-number: reported, the box cleared, the table as it was.
  for (const auto& [file, error] : {std::pair{shortFile, "Input past end of file"}, std::pair{bad, "Type mismatch"}}) {
    r.Prompts().shown.clear();
    r.Prompts().files = {file};
    r.gc->Check3 = true;
    r.gc->Check3_Click();
    EXPECT_FALSE(r.gc->Check3);
    EXPECT_TRUE(r.gc->Text3Enabled);
    EXPECT_EQ(r.Messages(), (Strings{error}));
    EXPECT_EQ(r.Prompts().shown.back().title, "Read AttIn");
    EXPECT_EQ(r.gc->AttOutTable[0], 0.0f);
  }
  // Cancelled: silent.
  r.Prompts().shown.clear();
  r.gc->Check3 = true;
  r.gc->Check3_Click();
  EXPECT_FALSE(r.gc->Check3);
  EXPECT_TRUE(r.Messages().empty());

  // The plan run uses each point's attenuation, in the graph and in the file.
  r.bench.padInDb = 0.0;
  r.bench.throughConnected = true;
  r.gc->Calibrate_Click();
  r.bench.throughConnected = false;
  r.gc->Start_Click();
  EXPECT_EQ(r.gc->PointAttIn[0], 10.0);
  EXPECT_EQ(r.gc->PointAttIn[10], 20.0);
  EXPECT_NEAR(r.graph.traces[0][0].second, 10.0 + 15.0, 0.05);
  EXPECT_NEAR(r.graph.traces[0][10].second, 20.0 + 15.0, 0.05);
  const std::string file = r.gc->ResultFileText();
  EXPECT_NE(file.find("\r\n 1000            25.0       1.9\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\r\n 1100            35.0       1.9\r\n"), std::string::npos) << file;
}

}  // namespace
}  // namespace vorn
