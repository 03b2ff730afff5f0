// The class Synvex_01_vorn: thin methods that check for an open synthesizer, convert
// their arguments and call the back ends.

#include "siggen/include/synvex01_vorn.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/text_number.h"
#include "siggen/synth_commands.h"
#include "siggen/synth_freq_plan.h"
#include "siggen/synth_freq_sweep.h"
#include "siggen/synth_hops.h"
#include "siggen/synth_plan_sweeps.h"
#include "siggen/sweep_plan_file.h"
#include "siggen/synth_module.h"
#include "siggen/synth_panel_controller.h"
#include "siggen/synth_panel_show.h"
#include "siggen/synth_remote_modes.h"
#include "siggen/synth_settings.h"
#include "siggen/synth_variant.h"
#include "siggen/synth_writer.h"

using namespace vorn;

namespace {

// The two texts are not interchangeable for callers: CloseSigGen, GenOff and SetSigGen answer the
// first, the other methods that need a synthesizer the second.
constexpr const char* kNotFound = "Error. No instrument found.";
constexpr const char* kNotConnected = "Error. No instrument connected.";

// The leading number of identity record 2, as a 16-bit result. A serial number beyond
// the 16-bit range is held at its end, so a found synthesizer never reads as none.
int16_t SerialFromRecord(const std::string& record) {
  // Clamping before the cast matters, as a double outside the 16-bit range has no defined
  // conversion; 40000 becomes 32767.
  const double v = RoundHalfEven(Val(record));
  return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

// After an open: identity, serial number, calibration tables. Identity reads that go
// unanswered or tables that do not arrive whole close the synthesizer again.
int16_t FinishFind(SynthSession& s, const std::string& openResult) {
  int16_t serial = 0;
  // Cleared before anything else, so a failed find also ends the connection an earlier find had
  // established.
  s.state.Connected = false;
  if (openResult == "OK") {
    IdentityRecords records;
    if (ReadSynthHardwareInfo(s, records)) {
      serial = SerialFromRecord(records[2]);
      s.state.Connected = true;
      // Connected is already set while the tables load and is taken back when they do not arrive,
      // so both it and the serial number must be undone here.
      if (!LoadCalWithSplash(s)) {
        serial = 0;
        s.state.Connected = false;
      }
    }
    if (!s.state.Connected) s.link.CloseSynth();
  }
  s.state.SynthSerial = serial;
  return serial;
}

// What a method that writes to the synthesizer answers: "Error", as its writes did,
// instead of "OK" when one of them failed for good while it ran (the synthesizer was
// lost and not found again).
class Writes {
public:
  // Notes the link's failure count at construction. An instance must therefore be created before
  // the first write it is to answer for, which is why the methods make it ahead of their work.
  explicit Writes(const SynthSession& s) : link_(s.link), before_(s.link.FailedWrites()) {}
  bool Failed() const { return link_.FailedWrites() != before_; }
  // Only "OK" is replaced. An error text, or the empty answer to an unknown mode, passes through
  // because it says more than "Error" would.
  std::string operator()(std::string answer) const { return answer == "OK" && Failed() ? "Error" : answer; }

private:
  // Held by reference to see the count grow, so an instance must not outlive its session.
  const SynthLink& link_;
  uint32_t before_;
};

// Declared ahead because SetSigGen uses it before the definition at the end.
std::string RunMode(SynthSession& s, const Writes& writes, const std::string& mode,
                    const Synvex01Variant& P1, const Synvex01Variant& P2, const Synvex01Variant& P3,
                    const Synvex01Variant& P4, const Synvex01Variant& P5);

}  // namespace

Synvex_01_vorn::Synvex_01_vorn() = default;
Synvex_01_vorn::Synvex_01_vorn(SynthSession& session) : session_(&session) {}

// Without a session given at construction, the session is looked up on every call. The object then
// works on the state of the thread that calls it, not of the one that created it.
SynthSession& Synvex_01_vorn::Session() { return session_ ? *session_ : ThreadSynthSession(); }

// Answers the serial number, or 0 when opening, identity or calibration failed.
int16_t Synvex_01_vorn::FND() {
  SynthSession& s = Session();
  return FinishFind(s, s.link.OpenSynth(kSynthDescription));
}

int16_t Synvex_01_vorn::FNDSN(const std::string& SN) {
  SynthSession& s = Session();
  return FinishFind(s, s.link.OpenSynthBySerial(SN));
}

std::string Synvex_01_vorn::CloseSigGen() {
  SynthSession& s = Session();
  if (!s.state.Connected) return kNotFound;
  // Cleared before the close, so the state counts as disconnected whatever CloseSynth answers.
  s.state.Connected = false;
  return s.link.CloseSynth();
}

std::string Synvex_01_vorn::GenOff() {
  SynthSession& s = Session();
  if (!s.state.Connected) return kNotFound;
  const Writes answer(s);
  return answer(RFOff(s));
}

std::string Synvex_01_vorn::ShowUI() {
  SynthSession& s = Session();
  if (!s.state.Connected) return kNotConnected;
  const Writes answer(s);
  // Without a controller, or without a shower installed, nothing is displayed and the answer is
  // still "OK". Visible is true only for the duration of the show call.
  if (s.controller) {
    s.controller->EnsureLoaded();
    s.controller->Visible = true;
    if (SynthPanelShower show = GetSynthPanelShower()) show(*s.controller);
    s.controller->Visible = false;
  }
  return answer("OK");
}

std::string Synvex_01_vorn::SetFrequency(const Synvex01Variant& Freq, const Synvex01Variant& Pwr) {
  SynthSession& s = Session();
  if (!s.state.Connected) return kNotConnected;
  // Callers give MHz, the state and the writers work in Hz: 1000 becomes 1e9.
  const double f = VariantToDouble(Freq) * 1000000.0;
  const double pwr = VariantToDouble(Pwr);
  // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
  // Both ends are allowed: 8192 MHz passes, 8193 does not.
  if (!(f >= kSynthMinHz && f <= kSynthMaxHz)) return "Error. Invalid frequency.";
  if (!(pwr >= -25.0 && pwr <= 17.0)) return "Error. Invalid power.";
  // Kept only after both checks, so a refused call leaves the old value. SetCwPhase works at this
  // frequency, so the next SetPhase depends on it.
  s.state.CWFrequencyHz = f;
  const Writes answer(s);
  // With a single point the step of 1000 Hz is multiplied by zero and has no effect.
  WritePlanPoints(s.link, s.state, kSynthCwPoint, 1, f, 1000.0, kSynthOffsetHz,
                  static_cast<float>(pwr), kSynthLevel2Dbm);
  // The record write only stores the point; this command makes the synthesizer run it, so it has
  // to come second.
  if (auto cmd = SynthRunPointCmd(kSynthCwPoint)) s.link.SendSynth(*cmd);
  return answer("OK");
}

std::string Synvex_01_vorn::SetPhase(const Synvex01Variant& Ph) {
  SynthSession& s = Session();
  if (!s.state.Connected) return kNotConnected;
  const Writes answer(s);
  return answer(SetCwPhase(s, VariantToDouble(Ph)));
}

std::string Synvex_01_vorn::ReadFplan(const std::string& FileName) {
  SynthSession& s = Session();
  if (!s.state.Connected) return kNotConnected;
  const Writes answer(s);
  if (!ReadFreqSweepPlanFile(s, FileName != "?", FileName)) {
    s.state.FreqPlanLoaded = false;
    return "Error reading file.";
  }
  if (s.controller) s.controller->ShowPlanInForm();
  // A plan that did not reach the synthesizer is not loaded there.
  s.state.FreqPlanLoaded = !answer.Failed();
  return answer("OK");
}

std::string Synvex_01_vorn::SetFreqPlan(const Synvex01Variant& F1, const Synvex01Variant& Fs,
                                        const Synvex01Variant& k, const Synvex01Variant& T,
                                        const Synvex01Variant& P0) {
  SynthSession& s = Session();
  if (!s.state.Connected) return kNotConnected;
  const Writes written(s);
  // The arguments are converted before BuildFreqPlan starts. One that cannot be converted throws
  // from here and leaves FreqPlanLoaded as it was.
  const std::string answer = written(BuildFreqPlan(s, VariantToDouble(F1), VariantToDouble(Fs),
                                                   VariantToInt32(k), VariantToInt32(T),
                                                   VariantToSingle(P0)));
  // A plan that was refused or not fully written also withdraws the mark of an earlier one, and
  // GoFreqSweep then refuses to run.
  s.state.FreqPlanLoaded = answer == "OK";
  return answer;
}

std::string Synvex_01_vorn::GoFreqSweep() {
  SynthSession& s = Session();
  if (!s.state.Connected) return kNotConnected;
  // The mark is set by ReadFplan, SetFreqPlan and the READFREQPLAN mode of SetSigGen.
  if (!s.state.FreqPlanLoaded) return "Error. No freq plan.";
  const Writes answer(s);
  return answer(RunFreqSweep(s));
}

std::string Synvex_01_vorn::ClearFPlan() {
  SynthSession& s = Session();
  const Writes answer(s);  // a first use loads the panel, which asks the synthesizer
  s.state.FreqPlanFromFile = false;
  if (s.controller) s.controller->ResetSweepFields();
  return answer("OK");
}

std::string Synvex_01_vorn::DLLVer() { return "V1.0 Jan 2019"; }

std::string Synvex_01_vorn::LockStatus() {
  SynthSession& s = Session();
  if (!s.state.Connected) return kNotConnected;
  return LockStatusText(ReadLockByte(s));
}

std::string Synvex_01_vorn::SetSigGen(const Synvex01Variant& Mode, const Synvex01Variant& P1,
                                      const Synvex01Variant& P2, const Synvex01Variant& P3,
                                      const Synvex01Variant& P4, const Synvex01Variant& P5) {
  SynthSession& s = Session();
  // Upper-cased once here, so RunMode can compare with capitals only and "cw" works like "CW".
  const std::string mode = UpperText(VariantToText(Mode));
  if (!s.state.Connected) return kNotFound;
  const Writes answer(s);
  // The same instance is passed in and wrapped around the result: RunMode may ask for failures
  // midway, and the outer call covers the modes that do not.
  return answer(RunMode(s, answer, mode, P1, P2, P3, P4, P5));
}

namespace {

// Each branch converts only the parameters it uses, so the rest may be Empty or any text. A
// failing conversion throws through SetSigGen to the caller; the dispatch layer turns it into a
// status.
std::string RunMode(SynthSession& s, const Writes& writes, const std::string& mode,
                    const Synvex01Variant& P1, const Synvex01Variant& P2, const Synvex01Variant& P3,
                    const Synvex01Variant& P4, const Synvex01Variant& P5) {
  if (mode == "CW") {
    // A connected synthesizer can still have serial number 0, when its identity record 2 gives 0;
    // CW is refused for it here.
    if (s.state.SynthSerial == 0) return "Error. No instrument.";
    return SetCW(s, VariantToDouble(P1), VariantToSingle(P2));
  }
  if (mode == "PHASE") return SetPhaseDeg(s, VariantToDouble(P1), VariantToSingle(P2));
  if (mode == "FM")
    return StartFM(s, VariantToDouble(P1), VariantToDouble(P2), VariantToSingle(P3),
                   VariantToText(P4), VariantToText(P5));
  if (mode == "FMEXT")
    return StartExtFM(s, VariantToDouble(P1), VariantToDouble(P2), VariantToSingle(P3),
                      VariantToText(P4));
  if (mode == "AM")
    return StartAM(s, VariantToDouble(P1), VariantToSingle(P2), VariantToSingle(P3),
                   VariantToText(P4), VariantToText(P5));
  if (mode == "AMEXT")
    return StartExtAM(s, VariantToDouble(P1), VariantToSingle(P2), VariantToSingle(P3),
                      VariantToText(P4));
  if (mode == "FREQHOP")
    return GoSigGenFHop(s, VariantToDouble(P1), VariantToDouble(P2), VariantToSingle(P3),
                        VariantToInt32(P4), VariantToText(P5));
  if (mode == "PHASEHOP")
    return GoSigGenPhHop(s, VariantToInt32(P1), VariantToInt32(P2), VariantToInt32(P3),
                         VariantToText(P4));
  if (mode == "LEVELHOP")
    return GoSigGenLevelHop(s, VariantToDouble(P1), VariantToSingle(P2), VariantToSingle(P3),
                            VariantToInt32(P4), VariantToText(P5));
  if (mode == "READFREQPLAN") {
    const std::string name = VariantToText(P1);
    if (!ReadFreqSweepPlanFile(s, name != "?", name)) return "Error";
    // Tested here and not left to the wrapper in SetSigGen, which acts only after the plan would
    // already have been marked as loaded.
    if (writes.Failed()) return "Error";  // the plan did not reach the synthesizer
    s.state.FreqPlanLoaded = true;
    return "OK";
  }
  if (mode == "READPOWERPLAN") {
    const std::string name = VariantToText(P1);
    // A "?" carries no file name, so it takes the variant without one.
    const bool ok = name == "?" ? ReadPowerPlan(s) : ReadPowerPlan2(s, name);
    return ok ? "OK" : "Error";
  }
  // The switch text is upper-cased as well, so "on" and "ON" are the same to the sweep modes.
  if (mode == "LEVSWEEP") return GoSigGenLevSweep(s, UpperText(VariantToText(P1)));
  if (mode == "READCOMPLEXPLAN") {
    if (!ReadComplexPlan(s, VariantToText(P1))) return "Error reading frequency plan.";
    s.state.ComplexPlanLoaded = true;
    return "OK";
  }
  if (mode == "COMPLEXSWEEP") return GoSigGenCplxSweep(s, UpperText(VariantToText(P1)));
  if (mode == "FREQSWEEP") return GoSigGenFreqSweep(s, UpperText(VariantToText(P1)));
  if (mode == "SETTRIGGER") return SetTrigger(s, VariantToInt16(P1));
  if (mode == "STEPTRIGGER") {
    // Any nonzero value is stored as 1. Nothing is sent here; the value is only kept in the state.
    s.state.StepTrigger = VariantToInt16(P1) != 0 ? 1 : 0;
    return "OK";
  }
  // An unknown mode answers an empty text, not an error.
  return {};
}

}  // namespace
