/*
 * Checks a start/step/count plan, keeps it in the session state and writes it to the synthesizer's
 * point memory. The state's PlanFreqs and PlanCount must be set first, because both the
 * band-change table and the records are made from them. The table goes first, and a plan with too
 * many changes stops there with its records unwritten.
 */
#include "siggen/synth_freq_plan.h"

#include <cmath>
#include <cstdlib>

#include "base/byte_string.h"
#include "siggen/synth_commands.h"
#include "siggen/synth_writer.h"

namespace vorn {

namespace {

void WriteEntry(SynthSession& s, int32_t address, const std::string& data) {
  if (auto cmd = SynthMemWriteCmd(address, data)) s.link.SendSynth(*cmd);
}

const std::string kEnd = ByteString({0xFF, 0xFF});

}  // namespace

int BandCode(double f) {
  if (f >= 4e9) return 6;
  if (f >= 2e9) return 5;
  if (f >= 1e9) return 4;
  if (f >= 5e8) return 3;
  if (f >= 1.25e8) return 2;
  if (f >= 3e5) return 1;
  return 0;
}

// Each entry is the big-endian index of a point whose band differs from the point before it. An
// entry is written with an end mark behind it, but the address moves on by 2, so the next entry
// replaces that mark and the table is ended at every moment.
bool WriteBandChanges(SynthSession& s) {
  const SynthState& st = s.state;
  const int32_t n = std::min<int32_t>(st.PlanCount, static_cast<int32_t>(st.PlanFreqs.size()));
  // An empty plan leaves a bare end mark and counts as success; PlanFreqs[0] must not be read
  // then.
  if (n <= 0) {
    WriteEntry(s, kSynthBandChangeTable, kEnd);
    return true;
  }
  int32_t a = kSynthBandChangeTable;
  bool written = false;
  // The last point counts as the one before point 0. A plan from 900 to 1100 MHz has codes 3 and 4
  // at its ends, so it gets entry 0.
  if (BandCode(st.PlanFreqs[0]) != BandCode(st.PlanFreqs[static_cast<size_t>(n - 1)])) {
    WriteEntry(s, a, ByteString({0, 0, 0xFF, 0xFF}));
    a += 2;
    written = true;
  }
  for (int32_t i = 1; i < n; ++i) {
    if (BandCode(st.PlanFreqs[static_cast<size_t>(i)]) ==
        BandCode(st.PlanFreqs[static_cast<size_t>(i - 1)]))
      continue;
    WriteEntry(s, a, ByteString({i / 256, i % 256, 0xFF, 0xFF}));
    a += 2;
    written = true;
    // The 495th entry lands on 131068 and moves the address to 131070, past the limit; the end
    // mark then goes over that entry.
    if (a > kBandChangeEnd) {
      if (s.prompter)
        s.prompter->Message("Error generating sweep plan. Too many band changes.", {},
                            MsgButtons::OK, MsgIcon::None);
      WriteEntry(s, a - 2, kEnd);
      return false;
    }
  }
  if (!written) WriteEntry(s, kSynthBandChangeTable, kEnd);
  return true;
}

bool WritePlanRecords(SynthSession& s, float level) {
  if (!WriteBandChanges(s)) return false;
  const int32_t n = std::min<int32_t>(s.state.PlanCount, static_cast<int32_t>(s.state.PlanFreqs.size()));
  // Each frequency comes from the stored list, so the points need not be evenly spaced. At 14
  // bytes a record, 9001 points from 1024 end at 127037, below the CW point at 130064.
  for (int32_t i = 0; i < n; ++i)
    WritePlanPoints(s.link, s.state, kSynthPlanBase + kSynthRecordSize * i, 1,
                    s.state.PlanFreqs[static_cast<size_t>(i)], 10.0, kSynthOffsetHz, level,
                    kSynthLevel2Dbm);
  // Cleared once the records are in place, so that RunFreqSweep can run them without writing them
  // again.
  s.state.PlanAreaOverwritten = false;
  return true;
}

std::string BuildFreqPlan(SynthSession& s, double f1MHz, double fsMHz, int32_t k, int32_t t,
                          float p0) {
  SynthState& st = s.state;
  // A level beyond the range is held at its end; a NaN or an infinity is no level.
  if (!std::isfinite(p0)) return "Error. Invalid level.";
  st.PlanLevel = p0 > 15.0f ? 15.0f : (p0 >= -25.0f ? p0 : -25.0f);
  // Widened to 64 bits first, since the absolute value of the lowest int32_t does not fit 32 bits.
  const int64_t dwell = std::llabs(static_cast<int64_t>(t));
  st.PlanDwell = static_cast<int32_t>(dwell < 26 ? 26 : (dwell > 65500 ? 65500 : dwell));
  if (k < 1 || k > kMaxPlanPoints) return "Error. Invalid # pts.";
  // The negated comparisons also refuse a NaN.
  if (!(f1MHz >= 0.3 && f1MHz <= 8192.0)) return "Error. Invalid start freq.";
  if (!(f1MHz + k * fsMHz <= 8192.0)) return "Error. End freq > 8192 MHz.";
  // A negative step would take the plan below the synthesizer's range.
  if (!(fsMHz >= 0.0)) return "Error. Invalid freq step.";

  std::vector<double> freqs(static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i) freqs[static_cast<size_t>(i)] = i * (fsMHz * 1e6) + f1MHz * 1e6;
  // Replaced after the last input check, so a refused call leaves the earlier points and count as
  // they were.
  st.PlanFreqs = std::move(freqs);
  st.PlanCount = k;
  if (!WritePlanRecords(s, st.PlanLevel)) return "Error. Too many band changes.";
  return "OK";
}

}  // namespace vorn
