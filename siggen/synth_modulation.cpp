/*
 * Produces FM and AM from an internal table or an external signal. The internal kinds write
 * records over the plan area, mark it overwritten and run them as a list; the external kinds send
 * a scale or a table of level words and leave the plan alone. AM is calculated in volts and turned
 * back into dBm for each point.
 */
#include "siggen/synth_modulation.h"

#include <cmath>

#include "base/byte_string.h"
#include "base/text_number.h"
#include "instrument/numeric.h"
#include "siggen/synth_commands.h"
#include "siggen/synth_settings.h"
#include "siggen/synth_writer.h"

namespace vorn {

namespace {

void Send(SynthSession& s, const std::optional<std::string>& cmd) {
  if (cmd) s.link.SendSynth(*cmd);
}

// Selects the mode, resets the trigger and then starts the list. The rate's dwell word is sent as
// it stands, with nothing subtracted.
void RunTable(SynthSession& s, const ModulationRate& rate) {
  Send(s, SynthListModeCmd(1));
  ResetSigGenTrigger(s);
  Send(s, SynthListRunCmd("X", kSynthPlanBase, rate.points, rate.dwellWord));
}

}  // namespace

// Any text other than exactly "400HZ" gives the 1 kHz rate.
const ModulationRate& RateFromText(const std::string& rate) {
  return rate == "400HZ" ? kRate400Hz : kRate1kHz;
}

void RunInternalFM(SynthSession& s, double fHz, double devHz, float level,
                   const ModulationRate& rate) {
  MakeFMTable(s.link, s.state, kSynthPlanBase, rate.points, fHz, devHz, kSynthOffsetHz, level,
              kSynthLevel2Dbm);
  s.state.PlanAreaOverwritten = true;
  RunTable(s, rate);
}

// 14.9 gives 10, 15 gives 20 and 30 gives 40.
double SnapExtDeviation(double kHz) {
  if (kHz < 15.0) return 10.0;
  if (kHz < 30.0) return 20.0;
  return 40.0;
}

// The limits are tested downwards, so the first match decides. For 20 kHz, 1.5 GHz gives 2 * 4 = 8
// and 100 MHz gives 2 * 200 = 400.
int32_t ExtFmDeviationScale(double kHz, double fHz) {
  double scale = kHz / 10.0 * 200.0;
  if (fHz >= 4e9)
    scale = kHz / 10.0;
  else if (fHz >= 2e9)
    scale = kHz / 10.0 * 2.0;
  else if (fHz >= 1e9)
    scale = kHz / 10.0 * 4.0;
  else if (fHz >= 5e8)
    scale = kHz / 10.0 * 8.0;
  else if (fHz >= 2.5e8)
    scale = kHz / 20.0 * 16.0;
  else if (fHz >= 1.25e8)
    scale = kHz / 10.0 * 32.0;
  return static_cast<int32_t>(RoundHalfEven(scale));
}

void RunExternalFM(SynthSession& s, double fHz, double kHz) {
  SynthPointRecord record;
  ComputeSynthRecordFM(s.state.classes, fHz, fHz - kHz * 1000.0, 0.0, record);
  int hi = 0, mid = 0, lo = 0;
  // A scale that does not fit three bytes ends the call before the mode is changed.
  if (!Split3Bytes(ExtFmDeviationScale(kHz, fHz), hi, mid, lo)) return;
  std::string z = "Z";
  z += BytesToString(std::span<const uint8_t>(record.bytes.data(), 4));
  z += ByteString({0, hi, mid, lo});
  Send(s, SynthListModeCmd(1));
  s.link.SendSynth(z);
}

// Peak-to-peak volts across 50 ohms: 0 dBm gives about 0.632. AmLevel is the inverse.
float AmVolts(float dBm) {
  return 2.8284f * std::sqrt(0.05f * static_cast<float>(std::pow(10.0, dBm / 10.0)));
}

float AmLevel(float volts) {
  return static_cast<float>(10.0 * Log10Floor(static_cast<double>(volts * volts / 400.0f / 0.001f)));
}

float AmCarrierAmplitude(float level, float m, double fHz) {
  float v0 = AmVolts(level);
  const float peak = fHz <= 3e9 ? 1.2619f : 2.0f;
  if (static_cast<float>(v0 * (1.0f + m)) > peak) v0 = peak / (1.0f + m);
  if (static_cast<float>(v0 * (1.0f - m)) < 0.06325f) v0 = 0.06325f / (1.0f - m);
  return v0;
}

void RunInternalAM(SynthSession& s, double fHz, float depthPercent, float level,
                   const ModulationRate& rate) {
  const float v0 = AmCarrierAmplitude(level, depthPercent / 100.0f, fHz);
  const double step = 6.2832 / rate.points;
  // One sine period is spread over the records, each at the same frequency with its own level; a
  // depth of 50 swings between 0.5 and 1.5 times the carrier.
  for (int32_t i = 0; i < rate.points; ++i) {
    const auto si = static_cast<float>(std::sin(i * step));
    const float vi = (1.0f + depthPercent * si / 100.0f) * v0;
    WritePlanPoints(s.link, s.state, kSynthPlanBase + kSynthRecordSize * i, 1, fHz, 100.0,
                    kSynthOffsetHz, AmLevel(vi), kSynthLevel2Dbm);
  }
  s.state.PlanAreaOverwritten = true;
  RunTable(s, rate);
}

ExtAmTable ExtAmWords(const SynthCalTables& cal, double fHz, float depthPercent, float level) {
  const float m = depthPercent / 100.0f;
  const float v0 = AmCarrierAmplitude(level, m, fHz);
  const float a = m * v0;
  ExtAmTable words{};
  for (int i = 0; i < 4096; ++i) {
    // Linear in volts: index 0 is the trough v0 - a and 4095 the crest v0 + a.
    const float vi = (v0 - a) + (static_cast<float>(i) / 4095.0f) * 2.0f * a;
    words[static_cast<size_t>(i)] = SynthLevelWordAt(cal, fHz, AmLevel(vi), 1);
  }
  return words;
}

void RunExternalAM(SynthSession& s, double fHz, float depthPercent, float level) {
  // Calculated before the first command, so the long loop does not fall between commands.
  const ExtAmTable words = ExtAmWords(s.state.cal, fHz, depthPercent, level);
  Send(s, SynthListModeCmd(1));
  ResetSigGenTrigger(s);
  s.link.SendSynth("YS");
  // After "YS" the table goes out as 32 bare blocks of 128 big-endian words, 8192 bytes in all.
  for (int b = 0; b < 32; ++b) {
    std::string block;
    block.reserve(256);
    for (int i = 128 * b; i < 128 * b + 128; ++i) {
      const int w = words[static_cast<size_t>(i)];
      block += ByteString({w / 256, w % 256});
    }
    s.link.SendSynth(block);
  }
}

void StopModulation(SynthSession& s) { Send(s, SynthListModeCmd(0)); }

}  // namespace vorn
