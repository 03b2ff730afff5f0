/*
 * Sets the CW point, phase and trigger mode, turns RF off, and reads the lock state and identity
 * records. Frequency and phase setters check their values before sending and answer with a text. A
 * phase passes through PhaseWord and then DividePhaseWord, since the word sent depends on the
 * frequency. Changing the trigger mode and reading the identity records first check that the
 * device responds.
 */
#include "siggen/synth_settings.h"

#include <cmath>

#include "base/number_text.h"
#include "base/text_number.h"
#include "siggen/synth_commands.h"
#include "siggen/synth_writer.h"

namespace vorn {

namespace {

// An empty command is skipped without telling the caller.
void SendOptional(SynthSession& s, const std::optional<std::string>& cmd) {
  if (cmd) s.link.SendSynth(*cmd);
}

void RunCwPoint(SynthSession& s) { SendOptional(s, SynthRunPointCmd(kSynthCwPoint)); }

void NoResponse(SynthSession& s, const char* title) {
  if (s.prompter) s.prompter->Message("No Response", title, MsgButtons::OK, MsgIcon::Critical);
}

}  // namespace

// A full turn is 16384, so 90 degrees gives 4096. The sign is dropped, so -90 gives 4096 as well.
int32_t PhaseWord(double phi) {
  double a = std::fabs(phi);
  if (!(a <= 360.0)) a = 360.0;  // also NaN
  return static_cast<int32_t>(RoundHalfEven(a * 16384.0 / 360.0));
}

int32_t DividePhaseWord(int32_t w, double fMHz, PhaseEdge edge) {
  // The edge choice matters only at exactly 125 MHz: a word of 4096 becomes 655 when inclusive and
  // stays 4096 when exclusive.
  const bool inBands = edge == PhaseEdge::Inclusive ? fMHz >= 125.0 : fMHz > 125.0;
  if (!inBands) return w;
  // The factor doubles with each octave from 125 MHz and stays at 200 from 4 GHz up. At 1000 MHz,
  // 4096 / 50 = 81.92, which rounds to 82.
  double factor = 6.25;
  if (fMHz >= 4000.0)
    factor = 200.0;
  else if (fMHz >= 2000.0)
    factor = 100.0;
  else if (fMHz >= 1000.0)
    factor = 50.0;
  else if (fMHz >= 500.0)
    factor = 25.0;
  else if (fMHz >= 250.0)
    factor = 12.5;
  return static_cast<int32_t>(std::floor(w / factor + 0.5));
}

int32_t PhaseWordScale(double fHz, int32_t w) {
  return DividePhaseWord(w, fHz / 1e6, PhaseEdge::Exclusive);
}

std::string SetCW(SynthSession& s, double fMHz, float level) {
  // Rounded to whole hertz before the range check, so the checked value is the one written.
  const double f = std::floor(fMHz * 1e6 + 0.5);
  if (!(f >= kSynthMinHz && f <= kSynthMaxHz)) return "Error. Invalid frequency.";
  if (!(level >= -25.0f && level <= 17.0f)) return "Error. Invalid level.";
  const auto rounded = static_cast<float>(RoundHalfEven(static_cast<double>(level), 1));
  // The point must be in device memory before RunCwPoint runs it.
  WritePlanPoints(s.link, s.state, kSynthCwPoint, 1, f, 1000.0, kSynthOffsetHz, rounded,
                  kSynthLevel2Dbm);
  RunCwPoint(s);
  return "OK";
}

std::string SetPhaseDeg(SynthSession& s, double fMHz, float phi) {
  if (!(fMHz >= 0.3 && fMHz <= 8192.0)) return "Error. Incorrect Freq value.";
  if (!std::isfinite(phi)) return "Error. Incorrect Phase value.";
  const int32_t w = DividePhaseWord(PhaseWord(phi), std::fabs(fMHz), PhaseEdge::Exclusive);
  SendOptional(s, SynthPhaseCmd(w));
  return "OK";
}

std::string SetCwPhase(SynthSession& s, double phi) {
  const double hz = s.state.CWFrequencyHz;
  // The word depends on the stored CW frequency, so a phase is refused without a valid one, and
  // the text ends with the value found.
  if (!(hz >= kSynthMinHz && hz <= kSynthMaxHz))
    return "Error. Frequency not set." + GeneralText(hz);
  if (!std::isfinite(phi)) return "Error. Invalid phase.";
  // Narrowing to float can move a value onto a band edge: 124,999,999 Hz becomes 125 MHz and, with
  // the inclusive edge, is divided.
  const auto fMHz = static_cast<float>(hz / 1e6);
  SendOptional(s, SynthPhaseCmd(DividePhaseWord(PhaseWord(phi), fMHz, PhaseEdge::Inclusive)));
  return "OK";
}

std::string RFOff(SynthSession& s) {
  WriteParkPoint(s.link, s.state);
  RunCwPoint(s);
  if (s.panel) s.panel->ShowRfOff();
  return "OK";
}

bool SetTriggerMode(SynthSession& s) {
  // The link is purged and checked before the command goes out. TriggerMode changes only once the
  // device has answered, so after a failure it can differ from RequestedTriggerMode.
  s.link.PurgeSynth();
  s.link.WaitMs(20);
  s.link.CheckSynth();
  if (s.link.NoResponse()) {
    NoResponse(s, "Trigger mode");
    return false;
  }
  SendOptional(s, SynthTriggerCmd(s.state.RequestedTriggerMode));
  s.state.TriggerMode = s.state.RequestedTriggerMode;
  return true;
}

bool ResetSigGenTrigger(SynthSession& s) {
  s.state.RequestedTriggerMode = 0;
  const bool answered = SetTriggerMode(s);
  if (s.panel) s.panel->ShowTriggerMode(0);
  return answered;
}

std::string SetTrigger(SynthSession& s, int16_t mode) {
  bool answered = false;
  if (mode == 0) {
    answered = ResetSigGenTrigger(s);
  } else {
    // Any mode other than 0 or 1 is taken as 2.
    s.state.RequestedTriggerMode = mode == 1 ? 1 : 2;
    answered = SetTriggerMode(s);
    if (s.panel) s.panel->ShowTriggerMode(s.state.RequestedTriggerMode);
  }
  return answered ? "OK" : "Error. No Response.";
}

std::optional<int> ReadLockByte(SynthSession& s) {
  s.link.SendSynth(kSynthLockCmd);
  const std::string reply = s.link.ReadSynth(1);
  if (reply.empty()) return std::nullopt;
  // The mask keeps bits 0 and 2, so the result is 0, 1, 4 or 5, and the default text in
  // LockStatusText stands for 5. No reply gives nullopt, shown as "Unknown".
  return static_cast<unsigned char>(reply[0]) & 5;
}

std::string LockStatusText(std::optional<int> lock) {
  if (!lock) return "Unknown";
  switch (*lock) {
    case 0: return "Locked";
    case 1: return "Unlocked!";
    case 4: return "AGC unlocked!";
    default: return "PLL and AGC Unlocked!";
  }
}

bool ReadSynthHardwareInfo(SynthSession& s, IdentityRecords& records) {
  s.link.CheckSynth();
  for (int i = 1; i <= 15; ++i) {
    // Records are 11 bytes apart and numbered from 1, so record 15 is read from offset 154.
    SendOptional(s, SynthMemReadCmd(11, 11 * (i - 1)));
    records[i] = s.link.ReadSynth(11);
    s.link.CheckSynth();
    // On a failure, the records read so far stay filled in the caller's set.
    if (s.link.NoResponse()) {
      NoResponse(s, "Hardware Info");
      return false;
    }
  }
  s.link.SendSynth(kSynthVersionCmd);
  // This replaces the record 10 read in the loop, so the version must be read after it.
  records[10] = s.link.ReadSynth(3);
  return true;
}

}  // namespace vorn
