/*
 * Builds four complete states in memory and writes each one out as a calibration file.
 * WriteDemoCalFiles takes a new state for each set, has MakeDemoCalState fill it and passes it to
 * WriteCalFile. Inside MakeDemoCalState the plan comes first, because the time-domain steps, the
 * corrected data and the error terms all take their point count or frequencies from it. The
 * helpers set only the fields they name, so whatever else ends up in the file is what the state
 * held on entry.
 */
#include "calfile/tools/demo_cal_sets.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "base/text_file.h"
#include "calfile/cal_file_writer.h"
#include "sim/demo_devices.h"

namespace vorn {

namespace {

struct ChannelSetUp {
  const char* units;
  double ref;
  int refPos;
  double scale;
  const char* parameter;
  const char* graphType;
};

// `ch` and DisplayChannels count from 0 but ActiveChannel counts from 1: the entry at index 0 is
// the active one, stored as 1. The IsActive flags and ActiveChannel must name the same channel.
void SetChannels(VnaState& s, const std::array<ChannelSetUp, 4>& ch, const char* layout) {
  for (int c = 0; c < 4; ++c) {
    DisplayChannel& d = s.display.DisplayChannels[static_cast<size_t>(c)];
    d.Units = ch[c].units;
    d.RefValue = ch[c].ref;
    d.RefPosition = ch[c].refPos;
    d.ScalePerDiv = ch[c].scale;
    d.Parameter = ch[c].parameter;
    d.GraphType = ch[c].graphType;
    d.IsActive = c == 0;
  }
  s.display.ActiveChannel = 1;
  s.display.ChannelLayout = layout;
}

// The plan the demo data of the set were recorded on.
void SetPlan(VnaState& s, const sim::DemoSet& set) {
  auto& p = s.plan;
  p.StartFreq = set.startHz;
  p.StopFreq = set.stopHz;
  p.NumPoints = set.points;
  // N points span N - 1 steps, so a set needs at least two points: 101 points from 1 MHz to 101
  // MHz give a 1 MHz step.
  p.StepFreq = (set.stopHz - set.startHz) / (set.points - 1);
  p.FreqUnit = 1e6;
  s.run.SweepSet = true;
}

// A 12-term calibration whose terms are ideal, stored on the plan in force.
void IdealCalibration(VnaState& s) {
  auto& e = s.err;
  const int n = s.plan.NumPoints;
  // Only the tracking terms are written, as 1. The other terms stay as the state has them, so the
  // result is ideal only when the state starts from its defaults.
  for (int i = 0; i < n; ++i) {
    e.ErrRfRe[i] = e.ErrRrRe[i] = e.ErrTfRe[i] = e.ErrTrRe[i] = 1.0;
    e.OrigErrRfRe[i] = e.OrigErrRrRe[i] = e.OrigErrTfRe[i] = e.OrigErrTrRe[i] = 1.0;
  }
  e.OrigStartFreq = s.plan.StartFreq;
  e.OrigStopFreq = s.plan.StopFreq;
  e.OrigStepFreq = s.plan.StepFreq;
  e.OrigNumPoints = static_cast<int16_t>(n);
  auto& c = s.cal;
  c.CalOn = c.Cal12Term = true;
  c.CalType = "All";
  c.CalLevel = 0;
  s.plan.Port1Level = 0;
  s.run.SweepStatusText = "Sweep Off";
}

// The corrected data shown before the first sweep: the device itself.
void SetCorrected(VnaState& s, const sim::TwoPortFn& device) {
  auto& d = s.data;
  // FreqOfPoint counts points from 1, the data arrays from 0.
  for (int i = 0; i < s.plan.NumPoints; ++i) {
    const sim::SMatrix m = device(s.plan.FreqOfPoint(i + 1));
    d.CorrS11Re[i] = m.s11.real(), d.CorrS11Im[i] = m.s11.imag();
    d.CorrS21Re[i] = m.s21.real(), d.CorrS21Im[i] = m.s21.imag();
    d.CorrS12Re[i] = m.s12.real(), d.CorrS12Im[i] = m.s12.imag();
    d.CorrS22Re[i] = m.s22.real(), d.CorrS22Im[i] = m.s22.imag();
  }
}

}  // namespace

std::string DemoCalFileName(int set) { return "DefCal" + std::to_string(set) + ".cal"; }

void MakeDemoCalState(int set, VnaState& s) {
  s.run.InDemoMode = true;
  const sim::DemoSet& demo = sim::DemoSetInfo(set);
  SetPlan(s, demo);
  switch (demo.number) {
    case 1:  // 10 dB attenuator over the whole range: flat loss, good match
      SetChannels(s,
                  {{{"dB", -10, 4, 1, "S21", "LogMag"},
                    {"dB", 0, 1, 10, "S11", "LogMag"},
                    {"deg", 0, 5, 45, "S21", "Phase"},
                    {"U", 0, 5, 1, "S11", "Smith"}}},
                  "all");
      break;
    case 2:  // band-pass filter, 1 GHz centre
      SetChannels(s,
                  {{{"dB", 0, 1, 10, "S21", "LogMag"},
                    {"dB", 0, 1, 10, "S11", "LogMag"},
                    {"ns", 0, 9, 5, "S21", "Group Delay"},
                    {"U", 0, 5, 1, "S11", "Smith"}}},
                  "all");
      break;
    case 3:  // low-pass filter, 1 GHz cut-off
      SetChannels(s,
                  {{{"dB", 0, 1, 10, "S21", "LogMag"},
                    {"dB", 0, 1, 10, "S11", "LogMag"},
                    {"deg", 0, 5, 45, "S21", "Phase"},
                    {"U", 1, 9, 1, "S11", "SWR"}}},
                  "all");
      break;
    default: {  // stepped-impedance line, shown as a step response
      SetChannels(s,
                  {{{"mU", 0, 5, 100, "S11", "TD"},
                    {"dB", 0, 1, 10, "S11", "LogMag"},
                    {"dB", 0, 1, 2, "S21", "LogMag"},
                    {"U", 0, 5, 1, "S11", "Smith"}}},
                  "one-two");
      const int n = s.plan.NumPoints;
      s.td.TDStartNs = -1;
      s.td.TDStopNs = 4;
      // The 5 ns window is split into n - 1 steps, 0.025 ns for 201 points. The span below is the
      // reciprocal of the frequency step in ns: a 1 MHz step gives 1000 ns.
      s.td.TDStepNs = (s.td.TDStopNs - s.td.TDStartNs) / (n - 1);
      s.td.TDMaxSpanNs = static_cast<float>((n - 1) / (s.plan.StopFreq - s.plan.StartFreq) / 1e-9);
      s.td.TDWindow = "RaisedCos";
      s.td.TDTermination = "Auto";
      break;
    }
  }
  SetCorrected(s, demo.device);
  IdealCalibration(s);
}

std::string WriteDemoCalFiles(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return ec.message();
  // The first failed write ends the loop and returns its error; files of earlier sets stay in the
  // folder.
  for (int set = 1; set <= 4; ++set) {
    auto s = std::make_unique<VnaState>();
    MakeDemoCalState(set, *s);
    FileResult r = WriteFileReplacing(std::filesystem::path(folder) / DemoCalFileName(set), WriteCalFile(*s));
    if (!r.ok) return r.error;
  }
  return "OK";
}

}  // namespace vorn
