/*
 * Runs triggered captures of several sweeps on the analyser and hands the result back as traces or
 * files. SOTMeasure arms the capture, lets the measure callback fill the set and then puts the
 * trigger settings back; the sweep count left in the state bounds what later copies and saves use.
 * SOT_SaveData checks format, mode and frequency and picks a writer, and the writers turn the
 * capture set into named file contents that WriteAll puts on disk. The capture set belongs to the
 * session's hidden dialog, and results travel as text.
 */
#include "remote/remote_sot.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "base/text_file.h"
#include "remote/remote_call.h"
#include "remote/remote_capture.h"
#include "remote/remote_methods.h"
#include "trigger_capture/sot_export.h"

namespace vorn::remote {
namespace {

RemoteMeasure& MeasureHook() {
  static auto& measure = *new RemoteMeasure;  // never ended: calls may run at exit
  return measure;
}

std::function<void(Session&)>& DialogHook() {
  static auto& show = *new std::function<void(Session&)>;  // never ended: calls may run at exit
  return show;
}

std::string ConversionText(ConvError e) { return e == ConvError::Overflow ? "Overflow" : "Type mismatch"; }

// The format names, compared exactly.
SotLayout LayoutOf(const std::string& format) {
  static const struct {
    const char* name;
    SotLayout layout;
  } kFormats[] = {{"LogMag", SotLayout::LogMag},          {"Mag", SotLayout::Mag},
                  {"Real", SotLayout::Real},              {"Touch", SotLayout::Touch},
                  {"LogMag_only", SotLayout::LogMagOnly}, {"Phase", SotLayout::Phase},
                  {"Mag_only", SotLayout::MagOnly}};
  for (const auto& f : kFormats)
    if (format == f.name) return f.layout;
  return SotLayout::None;
}

// The client's entries: "null" put in front of the list, split at ",", the first
// dropped. False for more than four, or (inNames) for an entry that would leave the
// chosen folder or cut the name short.
bool ParseEntries(const std::string& params, bool inNames, SotEntries& out) {
  // The extra first entry is erased again below, so "S11,S21" becomes "null,S11,S21" and ends as
  // two entries. An empty string gives one empty entry, not an empty list.
  const std::string list = "null," + params;
  std::vector<std::string> items;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = list.find(',', from);
    items.push_back(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  items.erase(items.begin());
  if (items.size() > 4) return false;
  out.clear();
  for (const std::string& e : items) {
    // The explicit length 3 keeps the NUL in the search set; without it the set would end at the
    // backslash and a NUL inside an entry would go unnoticed.
    if (inNames && (e.find_first_of(std::string("/\\\0", 3)) != std::string::npos || e.find("..") != std::string::npos))
      return false;
    // A name that ParamIndexOf does not know is kept with index -1 rather than refused here.
    out.push_back({e, ParamIndexOf(e)});
  }
  return true;
}

// A relative name lands in the data folder.
std::string InDataFolder(const VnaState& st, const std::string& file) {
  const std::filesystem::path path(file);
  // With no data folder set, a relative name stays as given and is resolved against the process's
  // working directory.
  if (path.is_absolute() || st.folders.DataFolder.empty()) return file;
  return (std::filesystem::path(st.folders.DataFolder) / path).string();
}

std::string WriteAll(const SotFiles& files) {
  // Stops at the first failure. Files written before it stay on disk, so an error text does not
  // mean that nothing was saved.
  for (const auto& [name, bytes] : files) {
    const FileResult written = WriteFileReplacing(name, bytes);
    if (!written.ok) return written.error;
  }
  return "OK";
}

// Holds the sweep count handed to the writers within the capture capacity, whatever the state
// contains; a negative count becomes 0.
int Count(const VnaState& st) { return std::clamp(st.sot.SaveonTrigCount, 0, kCaptureSweeps); }

// Drops what the analyser still sends, one byte at a time, for at most limitMs.
void Drain(UsbLink& link, Clock& clock, uint32_t limitMs) {
  // The loop ends early once the queue is empty; the time limit keeps an analyser that goes on
  // sending from holding the call forever.
  const uint32_t from = clock.NowMs();
  while (link.USBQueueCount() > 0 && ElapsedMs(from, clock.NowMs()) <= limitMs) link.ReadUSB(1);
}

}  // namespace

void SetRemoteMeasure(RemoteMeasure measure) { MeasureHook() = std::move(measure); }
const RemoteMeasure& CurrentRemoteMeasure() { return MeasureHook(); }
void SetSotDialogHook(std::function<void(Session&)> show) { DialogHook() = std::move(show); }

// Arguments are checked before the session is touched, so an early return has nothing to restore.
// The parameter name is only validated here: measure takes no argument, so the caller must bind
// the parameter into it.
std::string SOTMeasure(Session& s, const VornVariant& j, const std::string& trgIn, const std::string& paraIn,
                       const VornVariant& tout, const std::function<std::string()>& measure) {
  const std::string trg = Upper(trgIn);
  const std::string para = Upper(paraIn);
  if (trg != "NEG" && trg != "POS") return "Error. Invalid trigger.";
  const Converted<int16_t> sweeps = ToInt16(j);
  if (!sweeps.ok()) return "Error. " + ConversionText(sweeps.error);
  if (sweeps.value < 2 || sweeps.value > kCaptureSweeps) return "Error. Invalid sweeps to capture value.";
  if (para != "S21" && para != "S11" && para != "ALL" && para != "S11+S21") return "Error. Invalid parameter.";
  const Converted<int32_t> timeout = ToInt32(tout);
  if (!timeout.ok()) return "Error. " + ConversionText(timeout.error);
  if (timeout.value < 0 || timeout.value > 1200000) return "Error. Invalid timeout.";

  VnaState& st = s.state();
  UsbLink& link = s.link();
  RemoteCapture& capture = s.capture();
  const int keptTimeout = st.settings.TriggerTimeoutMs;
  const int keptAverages = st.plan.NumAverages;
  // Taken from the applied mode, not from the requested TrigMode, and written back to both fields
  // at the end.
  const int keptTrigger = st.plan.TrigModeApplied;

  std::string result;
  bool ok = false;
  // A thrown failure becomes result text instead of leaving the function, so the restoring steps
  // after the block still run.
  try {
    st.plan.TrigMode = trg == "POS" ? 1 : 2;
    s.settings().SetTriggerMode();
    st.plan.NumAverages = 1;
    st.settings.TriggerTimeoutMs = timeout.value;
    // Arming, target and a zero count must be in place before measure runs, because the count is
    // read afterwards as the number of sweeps captured.
    st.sot.SaveOnTrigArmed = 1;
    st.sot.SaveonTrigTarget = sweeps.value;
    st.sot.SaveonTrigCount = 0;
    capture.Dialog().CaptureSweepInit();
    capture.Dialog().Text1.Caption = std::to_string(sweeps.value);
    result = measure ? measure() : std::string(kNotImplemented);
    ok = result == "OK";
  } catch (const std::exception& e) {
    result = std::string("Error. ") + e.what();
  } catch (...) {
    result = "Error. Measurement failed";
  }
  // Whatever happened, nothing more is served from the replay.
  capture.EndReplay();
  Clock& clock = *s.services().clock;
  if (ok) {
    // The callback's "OK" is replaced by the count, so a client sees "10" after ten captured
    // sweeps.
    result = std::to_string(st.sot.SaveonTrigCount);
  } else {
    // After a failure the analyser may still be sending. Leftover bytes are dropped before the
    // trigger mode is set again, so that they are not taken for later replies.
    link.WaitMs(100);
    link.SendUSB("O");
    link.WaitMs(100);
    Drain(link, clock, 2000);
  }
  st.settings.TriggerTimeoutMs = keptTimeout;
  st.plan.NumAverages = keptAverages;
  st.sot.SaveOnTrigArmed = 0;
  st.plan.TrigMode = st.plan.TrigModeApplied = keptTrigger;
  s.settings().SetTriggerMode();
  // A second round follows once the trigger mode is back, and the purge leaves the next command an
  // empty queue. The waits and drain limits of both rounds add up to about 4.3 seconds (three
  // times 100 ms and twice 2000 ms), besides the link's own time.
  if (!ok) {
    link.SendUSB("Q");
    link.WaitMs(100);
    link.ReadUSB(1);
    Drain(link, clock, 2000);
    link.PurgeUSB();
  }
  return result;
}

// The captured count itself is a valid sweep number: after 5 sweeps, 5 is accepted and 6 gives
// "Error.". LIVE uses the dialog's own targets, while MEMORY passes it the library's memory
// arrays.
std::string SOT_CopySweep(Session& s, int sweep, const std::string& traceIn) {
  const std::string trace = Upper(traceIn);
  VnaState& st = s.state();
  const int count = st.sot.SaveonTrigCount;
  if (count == 0 || sweep == 0 || sweep > count) return "Error.";
  if (trace != "MEMORY" && trace != "LIVE") return "Invalid trace name.";
  SaveOnTriggerController& dialog = s.capture().Dialog();
  RemoteTraces& t = s.traces();
  if (trace == "LIVE") {
    const std::string r = dialog.Copy_Sweep(sweep);
    // The live data changed under the formatter's kept responses.
    if (r == "OK")
      for (TimeDomainCache& c : t.TimeDomain) c.valid = false;
    return r;
  }
  SaveOnTriggerController::SweepArrays into{};
  for (int q = 0; q < kParamCount; ++q) {
    // Targets alternate real and imaginary parts in parameter order: q = 1 puts the S21 arrays in
    // slots 2 and 3.
    into[static_cast<std::size_t>(2 * q)] = &t.LibMem[static_cast<std::size_t>(q)].Re;
    into[static_cast<std::size_t>(2 * q + 1)] = &t.LibMem[static_cast<std::size_t>(q)].Im;
  }
  const std::string r = dialog.Copy_Sweep(sweep, into);
  if (r == "OK") {
    // What was copied is a stored memory trace from now on.
    const CaptParams p = CopyBackParams(st.cal);
    // Only parameters reported by CopyBackParams for the present calibration are marked; the
    // others keep their flag, so a trace stored earlier stays available. The order must match
    // ParamIndexOf.
    const bool copied[kParamCount] = {p.s11, p.s21, p.s12, p.s22};
    for (int q = 0; q < kParamCount; ++q)
      if (copied[q]) t.MemoryStored[static_cast<std::size_t>(q)] = true;
  }
  return r;
}

// Format is checked ahead of mode, so a call with both wrong reports the format. Format is
// case-sensitive and mode is not: "logmag" is refused, while "sortbypara" works.
std::string SOT_SaveData(Session& s, const std::string& file, const std::string& params,
                         const std::string& format, const std::string& modeIn, const VornVariant& freqHz) {
  const std::string mode = Upper(modeIn);
  const SotLayout layout = LayoutOf(format);
  if (layout == SotLayout::None) return "Invalid format.";
  const bool byParameter = mode == "SORTBYPARA" || mode == "SORTBYPARA1";
  // The by-parameter files have no Touchstone layout.
  if (byParameter && layout == SotLayout::Touch) return "Invalid format.";
  const SweepPlan& plan = s.state().plan;
  // Called only for the two modes that pick a single point; in the others freqHz is not converted,
  // so its content does not matter.
  auto frequency = [&](double& f) {
    const Converted<double> c = ToDouble(freqHz);
    // The negated comparisons also refuse NaN, for which both comparisons are false. The start and
    // stop frequencies themselves are accepted.
    if (!c.ok() || !(c.value >= plan.StartFreq) || !(c.value <= plan.StopFreq)) return false;
    f = c.value;
    return true;
  };
  double f = 0.0;
  if (mode == "SORTBYPARA") return SaveSortbyPara_Remote(s, file, params, format);
  if (mode == "SORTBYPARA1") {
    if (!frequency(f)) return "Invalid frequency value.";
    return SaveSortbyPara1_Remote(s, file, params, format, f);
  }
  if (mode == "SORTBYSWEEP") return SaveSortbySweep_Remote(s, file, params, format, 0.0);
  if (mode == "SORTBYSWEEP1") {
    if (!frequency(f)) return "Invalid frequency value.";
    return SaveSortbySweep_Remote(s, file, params, format, f);
  }
  return "Invalid mode.";
}

std::string SaveSortbyPara_Remote(Session& s, const std::string& file, const std::string& params,
                                  const std::string& format) {
  SotEntries entries;
  if (!ParseEntries(params, true, entries)) return kNoParameters;
  const CaptureSet& set = s.capture().Dialog().Set();
  return WriteAll(SaveSortByPara(set, Count(s.state()), entries, LayoutOf(format), file, SotForm::Remote));
}

std::string SaveSortbyPara1_Remote(Session& s, const std::string& file, const std::string& params,
                                   const std::string& format, double freqHz) {
  SotEntries entries;
  if (!ParseEntries(params, true, entries)) return kNoParameters;
  const CaptureSet& set = s.capture().Dialog().Set();
  // The frequency arrives in Hz and is looked up in MHz: 150000000 becomes 150.
  const int point = SotSinglePoint(set, freqHz / 1e6);
  return WriteAll(SaveSortByPara1(set, Count(s.state()), entries, LayoutOf(format), point,
                                  InDataFolder(s.state(), file), SotForm::Remote));
}

std::string SaveSortbySweep_Remote(Session& s, const std::string& file, const std::string& params,
                                   const std::string& format, double freqHz) {
  SotEntries entries;
  // Entries are parsed without the file-name checks that the by-parameter writers ask for; only
  // the limit of four applies.
  if (!ParseEntries(params, false, entries)) return kNoParameters;
  const VnaState& st = s.state();
  const CaptureSet& set = s.capture().Dialog().Set();
  const int point = freqHz != 0.0 ? SotSinglePoint(set, freqHz / 1e6) : 0;
  SotTouchstoneHeader header;
  header.refPlaneLengthM = st.enh.RefPlaneLength;
  // A dielectric value of zero or below is replaced by 1, so the header carries a positive one.
  header.effDielectric = st.enh.EffDielectric > 0.0f ? st.enh.EffDielectric : 1.0f;
  header.systemZo = st.enh.SystemZo;
  return WriteAll(SaveSortBySweep(set, Count(st), entries, LayoutOf(format), point, header,
                                  InDataFolder(st, file), SotForm::Remote));
}

std::string SelectSOT(Session& s) {
  // An unset hook gives the same answer as a client without a user interface.
  if (!UserInterfaceAvailable() || !DialogHook()) return kNoUserInterface;
  try {
    DialogHook()(s);
  } catch (const std::exception& e) {
    return std::string("Error. ") + e.what();
  }
  return "OK";
}

}  // namespace vorn::remote
