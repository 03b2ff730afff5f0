/*
 * Builds an instrument state with varied, repeatable contents, and a host whose callbacks write
 * their names into a list, so file tests can compare states and check the order of host calls.
 * FullState draws its random numbers from one generator started by the seed: equal options with
 * different seeds give states of the same shape but with different values. RecordingHost fills a
 * CalFileHost with callbacks; a test passes that host to the reader and afterwards looks at the
 * recorded list. FirstDifference and PlaceMarkers serve comparisons between written files.
 */
#pragma once
// Shared test fixtures: a state with every carried value set to something other than
// its default, and a host that records the calls of the after-read processing.

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "calfile/cal_file_host.h"
#include "calfile/cal_file_layout.h"
#include "state/vna_state.h"

namespace vorn::test {

struct FullStateOptions {
  // The live sweep has points entries and the stored plan has storedPoints; the two may differ, as
  // with 21 live and 11 stored.
  int points = 101;
  int storedPoints = 101;
  bool unknownThru = false;
  bool enhancedRefPlane = false;
  bool module = false;
  bool shortOpenP1 = false;
  bool shortOpenP2 = false;
};

// The offset lengths (m) of the measured short/open tables, port 1 and port 2.
inline constexpr double kShortOpenOffset[2] = {0.0042, 0.0127};

// The draws come in a fixed sequence from one generator, so adding or moving a draw changes the
// random values after it for the same seed.
inline std::unique_ptr<VnaState> FullState(const FullStateOptions& o, unsigned seed = 1) {
  auto st = std::make_unique<VnaState>();
  VnaState& s = *st;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  // The exponent is truncated to a whole number, roughly -7 to 7, so the doubles differ widely in
  // size and sign and a lost digit or exponent shows up.
  auto dbl = [&] { return u(rng) * std::pow(10.0, static_cast<int>(u(rng) * 8)); };
  auto sng = [&] { return static_cast<float>(u(rng) * 100); };

  auto& p = s.plan;
  p.NumPoints = o.points;
  p.StartFreq = 1e6;
  p.StopFreq = 3e9;
  // With 21 points the step is (3e9 - 1e6) / 20 = 149950000 Hz. A single point divides by 1
  // instead of by zero.
  p.StepFreq = (p.StopFreq - p.StartFreq) / (o.points > 1 ? o.points - 1 : 1);
  p.FreqUnit = 1e6;
  p.NumAverages = 4;
  p.BandwidthIndex = 3;
  p.TrigMode = 1;
  p.TrigModeApplied = 1;
  p.CWTime = 2.5;
  p.Port1Level = -10;
  s.run.SweepSet = true;
  s.run.SweepStatusText = "Sweep Off";
  s.run.FormatReversePass = true;
  auto& c = s.cal;
  c.CalOn = c.Cal12Term = true;
  c.CalUT = o.unknownThru;
  c.CalTRL = false;
  c.CalType = "All";
  c.CalLevel = -10;
  c.EnhFileInt1 = 7;
  c.EnhancedIso = 1;
  c.InterpolateCal = true;
  s.calStep.CalNumAverages = 8;
  s.settings.AverRestart = true;
  s.settings.ExtraSynthSettling = 12;
  s.smoothing.SmoothingPercent = 5;
  s.display.MemoryPresent = true;
  s.display.TraceDisplayMode = "Data+";
  s.display.MemoryMathOp = "Divide";
  s.display.ChannelLayout = "one-two";
  s.display.ActiveChannel = 2;
  s.display.ShowGraphValues = true;
  auto& e = s.enh;
  e.RefPlaneUnits = "ps";
  e.RefPlaneLength = 0.0125f;
  e.RefPlaneDelay = 4.17e-11;
  e.RefPlaneLengthS11 = 0.01;
  e.RefPlaneDelayS21 = 3.3e-11;
  e.RefPlaneLengthS12 = 0.02;
  e.RefPlaneDelayS22 = 6.6e-11;
  e.EffDielectric = 2.25f;
  e.EnhancedRefPlane = o.enhancedRefPlane;
  e.RefPlaneLossDb = 0.25;
  e.RefPlaneLossS21 = 0.5;
  e.SystemZo = 75.0f;
  e.ZoConversionOn = true;
  e.ExternalZoMatch = true;
  auto& td = s.td;
  td.TDWindow = "KaiserB";
  td.TDTermOhms = 25.5f;
  td.TDTermination = "Res";
  td.KaiserOrder = 6;
  td.TDStartNs = -2.5;
  td.TDStopNs = 12.75;

  const CalFileLoops& L = Loops();
  // A loop is a list of lines and a line is a list of array accessors, so arrays are reached
  // through the layout tables instead of by name. Filling to the larger count covers live and
  // stored arrays alike: with 21 and 11 points, stored entries 11 to 20 also get values although
  // the stored plan counts only 11.
  for (const PointLoop* loop : {&L.EnhancedRefPlane, &L.SystemImpedance, &L.ErrorTerms1, &L.ErrorTerms2,
                                &L.ErrorBoxes, &L.ErrorBoxK, &L.StoredTerms, &L.StoredBoxes, &L.StoredBoxK})
    for (const PointLine& line : *loop)
      for (PointArrayOf a : line)
        for (int i = 0; i < std::max(o.points, o.storedPoints); ++i) a(s)[static_cast<size_t>(i)] = dbl();
  s.err.OrigNumPoints = static_cast<int16_t>(o.storedPoints);
  s.err.OrigStartFreq = 2e6;
  s.err.OrigStopFreq = 2.5e9;
  // This step does not follow from the range: 11 points from 2e6 to 2.5e9 would give 249800000. A
  // step that was recomputed instead of carried would therefore be noticed.
  s.err.OrigStepFreq = 1.234e7;

  const char* units[] = {"dB", "deg", "U", "ns"};
  const char* params[] = {"S11", "S21", "S12", "S22"};
  const char* types[] = {"LogMag", "Phase", "Smith", "Group Delay"};
  for (int ch = 1; ch <= 4; ++ch) {
    DisplayChannel& d = s.display.DisplayChannels[static_cast<size_t>(ch - 1)];
    d.Units = units[ch - 1];
    d.RefValue = -ch * 2.5;
    d.RefPosition = ch + 1;
    d.ScalePerDiv = ch * 0.5;
    d.Parameter = params[ch - 1];
    d.GraphType = types[ch - 1];
    d.IsActive = ch == 2;
    d.MemoryStored = ch % 2 == 1;
    // Runs through the names backwards, from S22 for channel 1 to S11 for channel 4, so no
    // channel's memory parameter equals its live one.
    d.MemoryParameter = params[4 - ch];
    d.LimitsShown = ch <= 2;
    // Points in these arrays count from 1, unlike the per-point arrays filled above, which count
    // from 0.
    for (int i = 1; i <= o.points; ++i) {
      s.arrays.PlottedValues(ch, i, 0) = dbl();
      s.arrays.PlottedValues(ch, i, 1) = dbl();
      s.arrays.MemoryTrace(ch, i, 0) = dbl();
      s.arrays.MemoryTrace(ch, i, 1) = dbl();
      // Channels 3 and 4 show no limits and hold 1000 and -1000, wide enough to lie outside the
      // random limits of channels 1 and 2, which stay within 100 of zero.
      s.arrays.LimitValues(ch, i, 0) = ch <= 2 ? sng() : 1000.0f;
      s.arrays.LimitValues(ch, i, 1) = ch <= 2 ? sng() : -1000.0f;
      s.arrays.TraceValuesSingle(ch, i, 0) = sng();
      s.arrays.TraceValuesSingle(ch, i, 1) = sng();
      s.arrays.TraceValuesSpare(ch, i, 0) = sng();
    }
  }
  for (int m = 0; m < kMarkersPerChannel; ++m) {
    // The points step by 7 from 1: 1, 8, 15, 22 and so on. The table below needs the same points,
    // because that is where the writers take them from.
    s.markers.MarkerSetup[m] = {m < 3, m == 1, m == 0, static_cast<int16_t>(m * 7 + 1)};
    s.markers.MarkerTable[0][m].Point = static_cast<int16_t>(m * 7 + 1);
  }
  s.markers.MarkersOn = true;
  auto& l = s.limits;
  l.LimitsActive = true;
  l.ShowLimitsCheck = {1, 1, 0, 2};
  l.AlarmCheck = 1;
  l.EnableLimitsCheck = 1;
  l.Carried.Seg1Upper = -3.5;
  l.Carried.Seg2StartMHz = 100.25;
  l.Carried.Seg4Lower = -40.125;
  l.Carried.Seg3Ch2 = 1;
  l.Carried.Seg4Ch4 = 2;
  s.colours.GraphBackColour = 0x102030;
  s.colours.ButtonOnColour = 0x00FF7F;
  s.label.LabelText = "DUT 7";
  s.label.LabelOptions = {1, 0, 1};
  s.label.LabelHistory = {"DUT 7", "DUT 6", " ", " ", " "};

  auto fillTable = [&](StandardDataTable& t, double f0) {
    for (int r = 0; r < kKitTableRows; ++r) {
      t.Freq[r] = static_cast<float>(f0 + r * 42.5e6);
      // sng() spans -100 to 100, so dividing by 100 keeps each part between -1 and 1.
      t.Re[r] = sng() / 100;
      t.Im[r] = sng() / 100;
    }
  };
  for (int port = 0; port < 2; ++port) {
    CalKitDef& k = s.kit.Port[static_cast<size_t>(port)];
    k.Name = port == 0 ? "Kit A 3.5mm" : "Kit B SMA";
    k.ShortOffset = 0.0051f + port * 0.001f;
    k.OpenOffset = 0.0049f;
    // The delays are derived from the offsets so that the two descriptions of a standard agree.
    k.ShortDelay = k.ShortOffset / kSpeedOfLight;
    k.OpenDelay = k.OpenOffset / kSpeedOfLight;
    k.ShortL = 2.1e-12;
    k.ShortLoss = 1.3;
    k.OpenLoss = 0.9;
    // Only port 1 has its load data marked as read and available, though both tables are filled,
    // so a mix-up of the two ports' flags shows.
    k.LoadDataRead = k.LoadDataAvail = port == 0;
    fillTable(k.LoadData, 1e8);
  }
  auto& kit = s.kit;
  kit.ThruDataAvail = true;
  for (int r = 0; r < kKitTableRows; ++r) {
    kit.ThruData.Freq[r] = static_cast<float>(3e5 + r * 42.5e6);
    kit.ThruData.S21Re[r] = sng() / 100;
    kit.ThruData.S22Im[r] = sng() / 100;
  }
  kit.TRLReflectType = "Open";
  s.kitLines = {1e9, 4e9, 4e9, 8e9};
  s.ecal.UseEcal = o.module;
  s.ecal.EcalMode = 2;
  // Set after the kit loop, which gives both ports an ordinary kit name.
  if (o.module) kit.P1().Name = "Module M1";
  for (int port = 0; port < 2; ++port) {
    const bool on = port == 0 ? o.shortOpenP1 : o.shortOpenP2;
    if (!on) continue;
    CalKitDef& k = kit.Port[static_cast<size_t>(port)];
    k.ShortOpenByData = k.ShortOpenDataAvail = true;
    // Measured offset standards: a short and an open behind kShortOpenOffset of line.
    for (int r = 0; r < kKitTableRows; ++r) {
      const double f = 1e8 + r * 42.5e6;
      // Phase of the trip to the standard and back, twice 2 * pi * f * length / c. For port 1 at
      // 100 MHz and 0.0042 m it is about -0.0176 rad, and it grows with frequency.
      const double turn = -4 * 3.14159265358979 * f * kShortOpenOffset[port] / kSpeedOfLight;
      k.ShortData.Freq[r] = k.OpenData.Freq[r] = static_cast<float>(f);
      // An ideal short reflects -1 and an ideal open +1, so after the same line the two tables are
      // exact negatives of each other.
      k.ShortData.Re[r] = static_cast<float>(-std::cos(turn));
      k.ShortData.Im[r] = static_cast<float>(-std::sin(turn));
      k.OpenData.Re[r] = static_cast<float>(std::cos(turn));
      k.OpenData.Im[r] = static_cast<float>(std::sin(turn));
    }
  }
  return st;
}

// The first line where two files differ, for failure messages.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
  // Up to the first difference both texts are identical, so one line number and one start offset
  // serve for both.
  size_t line = 1, start = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] != b[i]) {
      // Cuts the line at its carriage return. If there is none, the length is larger than the rest
      // of the text and substr stops at the end.
      auto lineOf = [&](const std::string& t) { return t.substr(start, t.find('\r', start) - start); };
      return "line " + std::to_string(line) + ": '" + lineOf(a) + "' vs '" + lineOf(b) + "'";
    }
    if (a[i] == '\n') ++line, start = i + 1;
  }
  // Reached when one text is a prefix of the other: equal sizes mean equal texts, otherwise only
  // the lengths differ.
  return a.size() == b.size() ? "same" : "lengths " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
}

// What the graph's placing redraw does with the marker set-up: channel 1's markers
// stand at the set-up points (the writers read them back from there).
inline void PlaceMarkers(VnaState& s) {
  for (int m = 0; m < kMarkersPerChannel; ++m) s.markers.MarkerTable[0][m].Point = s.markers.MarkerSetup[m].Point;
}

// Records the host calls of a read and its follow-up.
struct RecordingHost {
  std::vector<std::string> calls;
  std::string ecalAnswer = "Error";
  LoadedControls lastControls;
  CalFileHost host;

  // The callbacks capture this, so the object must stay where it was built: callbacks in a copy
  // would still write to the original's list.
  RecordingHost() {
    auto rec = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
    host.SetIFBandwidth = rec("SetIFBandwidth");
    host.RestartAveraging = rec("RestartAveraging");
    host.SetCWTime = [this](bool on, float ms) {
      // Four characters of the number are kept, so 5 ms is recorded as "SetCWTime:on:5.00".
      calls.push_back(std::string("SetCWTime:") + (on ? "on:" : "off:") + std::to_string(ms).substr(0, 4));
    };
    host.InterpolateFactoryTerms = [this](double, double, int n) {
      calls.push_back("InterpolateFactoryTerms:" + std::to_string(n));
    };
    host.LoadEcal = [this](int mode) {
      calls.push_back("LoadEcal:" + std::to_string(mode));
      // Read at the time of the call, so a test can change ecalAnswer between two reads.
      return ecalAnswer;
    };
    host.CalKitApply = rec("CalKitApply");
    host.ShowLoadedControls = [this](const LoadedControls& c) {
      calls.push_back("ShowLoadedControls");
      lastControls = c;
    };
    host.LimitsReLoad = rec("LimitsReLoad");
    host.UpdateDisplayButtons = rec("UpdateDisplayButtons");
    host.UpdateActiveChannelLabels = rec("UpdateActiveChannelLabels");
    host.RedrawGraph = [this](bool keep) { calls.push_back(keep ? "RedrawGraph:-1" : "RedrawGraph:0"); };
    host.LoadFreqSweep = rec("LoadFreqSweep");
    host.SetIdlePoint = rec("SetIdlePoint");
    host.SelectCalTypeOption = [this](int o) { calls.push_back("Option" + std::to_string(o)); };
    host.SetCalButtons = rec("SetCalButtons");
    host.RefreshCalibrationDialog = rec("RefreshCalibrationDialog");
    host.SetDefaultScheme = rec("SetDefaultScheme");
    host.MarkersFormLoad = rec("MarkersFormLoad");
    host.TemperatureTick = rec("TemperatureTick");
    host.SetDefaultVariables = rec("SetDefaultVariables");
    host.Demo_CloseFiles = rec("Demo_CloseFiles");
    host.EndProgram = rec("EndProgram");
    host.BusyPointer = [this](bool busy) { calls.push_back(busy ? "BusyPointer:on" : "BusyPointer:off"); };
  }
  // Compares the whole entry, so a callback recorded with its argument must be asked for with it,
  // as in "LoadEcal:2".
  bool Called(const std::string& name) const {
    for (const auto& c : calls)
      if (c == name) return true;
    return false;
  }
};

}  // namespace vorn::test
