/*
 * Turns output frequencies into point records and sends each one as a memory write. For every
 * point the second synthesizer's frequency is settled first, the record is computed from both
 * frequencies, the two level words are taken from the calibration tables and the finished record
 * goes to its address. One record object lasts for a whole run, because each computation builds on
 * what the point before left in it.
 */
#include "siggen/synth_writer.h"

#include <cmath>
#include <optional>

namespace vorn {

namespace {

constexpr double kSpurs[] = {1025200.0,  1366800.0,  1640000.0,  23768600.0, 30324500.0,
                             33058000.0, 47537200.0, 51636800.0, 60793800.0, 62304000.0};

void FillLevels(const SynthState& state, SynthPointRecord& record, double f, float level1,
                double f2, float level2) {
  record.SetLevel1Word(SynthLevelWordAt(state.cal, f, level1, 1));
  record.SetLevel2Word(SynthLevelWordAt(state.cal, f2, level2, 2));
}

void Send(SynthLink& link, int64_t address, const SynthPointRecord& record) {
  // The address arrives as 64 bits so that a long run cannot wrap; it is narrowed only after this
  // test.
  if (address < 0 || address > INT32_MAX) return;
  const std::optional<std::string> cmd =
      SynthRecordWriteCmd(static_cast<int32_t>(address), record.bytes);
  if (cmd) link.SendSynth(*cmd);
}

}  // namespace

void AvoidSynthSpurs(double f, double& f2) {
  for (double s : kSpurs) {
    if (std::fabs(f - s) <= 2000.0) {
      f2 += (f <= s) ? 7000.0 : -7000.0;
      return;
    }
  }
}

// With f = offset = 4.1 MHz the sum 8.2 MHz becomes 8.25 MHz. The tests look at f, not at f2, so
// an earlier shift never changes a later decision.
double SecondSynthFreq(double f, double offset) {
  double f2 = f + offset;
  if (std::fabs(f - offset) <= 50000.0) f2 += (f > offset) ? -50000.0 : 50000.0;
  if (std::fabs(f - 8.2e6) <= 50000.0) f2 += (f <= 8.2e6) ? 30000.0 : -30000.0;
  if (std::fabs(f - 2.05e6) <= 50000.0) f2 += (f <= 2.05e6) ? 30000.0 : -30000.0;
  if (f < 70e6) AvoidSynthSpurs(f, f2);
  return f2;
}

void WritePlanPoints(SynthLink& link, SynthState& state, int32_t address, int32_t count,
                     double fStart, double fStep, double offset, float level1, float level2) {
  SynthPointRecord record;
  for (int32_t i = 0; i < count; ++i) {
    const double f = i * fStep + fStart;
    const double f2 = SecondSynthFreq(f, offset);
    ComputeSynthRecord(state.classes, f, f2, record);
    FillLevels(state, record, f, level1, f2, level2);
    Send(link, int64_t{address} + int64_t{kSynthRecordSize} * i, record);
  }
}

void WriteParkPoint(SynthLink& link, SynthState& state) {
  SynthPointRecord record;
  ComputeSynthRecordPark(state.classes, 193e6, 197.1e6, record);
  FillLevels(state, record, 193e6, -25.0f, 197.1e6, 0.0f);
  Send(link, kSynthCwPoint, record);
}

void MakeFMTable(SynthLink& link, SynthState& state, int32_t address, int32_t count,
                 double centre, double deviation, double offset, float level1, float level2) {
  if (count <= 0) return;
  // The first point lies on the centre; with 72 points, point 18 reaches centre + deviation.
  const double dphi = 6.2832 / count;
  SynthPointRecord record;
  for (int32_t i = 0; i < count; ++i) {
    const double fi = std::sin(i * dphi) * deviation + centre;
    const double f2 = SecondSynthFreq(fi, offset);
    ComputeSynthRecordFM(state.classes, centre, fi, f2, record);
    // The limit changes the parameter itself, so after one point above 3 GHz all later points of
    // the table stay at 6 dBm too, even those below 3 GHz.
    if (level1 > 6.0f && fi > 3e9) level1 = 6.0f;
    FillLevels(state, record, fi, level1, f2, level2);
    Send(link, int64_t{address} + int64_t{kSynthRecordSize} * i, record);
  }
}

}  // namespace vorn
