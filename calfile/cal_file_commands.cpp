#include "calfile/cal_file_commands.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "base/format_mask.h"
#include "base/text_file.h"
#include "calfile/after_read.h"
#include "calfile/cal_file_layout.h"
#include "calfile/cal_file_reader.h"
#include "calfile/cal_file_writer.h"

namespace vorn {

namespace {

template <class F, class... A>
void Call(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}

void TimerOn(const Services& svc, bool on) {
  if (!svc.timers.Timer1) return;
  if (on)
    svc.timers.Timer1->SetEnabled(true);
  else
    svc.timers.Timer1->SetEnabled(false);
}

// The staging copy of the state for a read. Most of the state's size is per-point
// arrays a read never writes, or fills apart (`FilledPoints`): those are moved out of
// the state for the time of the copy, so the copy is made without them, and the commit
// moves them back from the state in force.
class StagingCopy {
public:
  explicit StagingCopy(VnaState& state) : state_(state) {
    loops_.reserve(LoopArrays().size());  // so that setting aside cannot fail half-way
    HoldAside(state_);
    try {
      staged_ = std::make_unique<VnaState>(state_);
    } catch (...) {
      GiveBack(state_);
      throw;
    }
    GiveBack(state_);
  }
  VnaState& Staged() { return *staged_; }
  // The staged state becomes the state, with the arrays left out of the copy as they
  // are in force and then the points the read filled.
  void Commit(const FilledPoints& filled) {
    HoldAside(state_);
    GiveBack(*staged_);
    state_ = std::move(*staged_);
    staged_.reset();
    filled.CommitTo(state_);
  }

private:
  // The parts no section reads or writes but through its loops, whole, then the other
  // arrays of the loops.
  void HoldAside(VnaState& from) {
    data_.emplace(std::move(from.data));
    mem_.emplace(std::move(from.mem));
    calStd_.emplace(std::move(from.calStd));
    graph_.emplace(std::move(from.graph));
    factory_.emplace(std::move(from.factory));
    loops_.clear();
    for (PointArrayOf a : LoopArrays()) {
      PointArray& p = a(from);
      if (p.size() != 0) loops_.emplace_back(a, std::move(p));  // each array once
    }
  }
  void GiveBack(VnaState& to) {
    for (auto& [a, storage] : loops_) a(to) = std::move(storage);
    loops_.clear();
    to.data = std::move(*data_);
    to.mem = std::move(*mem_);
    to.calStd = std::move(*calStd_);
    to.graph = std::move(*graph_);
    to.factory = std::move(*factory_);
    data_.reset();
    mem_.reset();
    calStd_.reset();
    graph_.reset();
    factory_.reset();
  }

  VnaState& state_;
  std::unique_ptr<VnaState> staged_;
  std::vector<std::pair<PointArrayOf, PointArray>> loops_;
  std::optional<PointData> data_;
  std::optional<MemoryTraces> mem_;
  std::optional<CalStandards> calStd_;
  std::optional<GraphState> graph_;
  std::optional<FactoryTermsState> factory_;
};

}  // namespace

CalParseResult ReadCalFile(VnaState& state, std::string_view bytes, CalFileHost& host, const Services& svc) {
  StagingCopy staging(state);
  FilledPoints filled(state);
  CalParseResult r = ParseCalFile(bytes, staging.Staged(), &filled);
  Prompter& pr = *svc.prompter;
  switch (r.outcome) {
    case CalReadOutcome::InvalidHeader:
      pr.Message("Not a Valid Cal File (invalid header)", "Load Cal", MsgButtons::OK, MsgIcon::Exclamation);
      return r;
    case CalReadOutcome::NotThisInstrument:
      pr.Message("Cal file not for this instrument. No cal file will be read.", "", MsgButtons::OK, MsgIcon::None);
      return r;
    case CalReadOutcome::Failed:
      if (r.stage == 1 && !state.IsLibrary())
        pr.Message("Not a Valid Cal File (" + r.error + ")", "Load Cal", MsgButtons::OK, MsgIcon::Exclamation);
      else
        pr.Message("Error reading last status data. Using default settings. (" + r.error + ")", "VNA Initialisation",
                   MsgButtons::OK, MsgIcon::Information);
      return r;
    case CalReadOutcome::Read:
      break;
  }
  // The whole state is replaced at once. Moving hands over the staged arrays' storage:
  // nothing keeps a pointer into the per-point arrays across a read.
  staging.Commit(filled);
  AfterCalFileRead(state, host, svc, r.pointCountWarning);
  if (!r.displayValuesLimited.empty())
    pr.Message("Display values no pane can show were limited: " + r.displayValuesLimited + ".", "", MsgButtons::OK,
               MsgIcon::Exclamation);
  return r;
}

std::string LastCalFileName(const VnaState& s) {
  if (s.run.InDemoMode) {
    const int n = s.demo.DemoNumber;
    return s.folders.DemoPath + "DefCal" + std::to_string(n >= 1 && n <= 3 ? n : 4) + ".cal";
  }
  const std::string def = s.folders.DataPath + "DefCal.cal";
  std::error_code ec;
  if (!std::filesystem::exists(def, ec) && s.id.FirmwareVersion >= "2.0") return s.folders.DataPath + "FacCal.cal";
  return def;
}

void CalFileCommands::StepPanel() {
  if (!svc_.status) return;
  const auto& p = s_.plan;
  std::string t;
  if (p.CWMode)
    t = " CW";
  else if (p.StepFreq > 100000)
    t = FormatMask(p.StepFreq / 1e6, "###0.0000") + " MHz";
  else
    t = FormatMask(p.StepFreq / 1e3, "###0.0000") + " kHz";
  svc_.status->SetPanel(6, t);
}

void CalFileCommands::LevelAndTypeTexts() {
  if (svc_.status) svc_.status->SetPanel(4, "P1 Level: " + FormatMask(s_.plan.Port1Level, "#0") + "dBm");
  // With no calibration panel 3 and the dialog's type stay as they are.
  const CalInForce k = CalInForceOf(s_.cal);
  if (k == CalInForce::None) return;
  if (svc_.status) svc_.status->SetPanel(3, CalStatusOf(s_, CalTextStyle::StatusPanel));
  Call(host_.SelectCalTypeOption, CalTypeOptionOf(k));
}

void CalFileCommands::AfterLoad(bool startUp) {
  Call(host_.RedrawGraph, false);
  if (!startUp) Call(host_.SetDefaultScheme);
  if (s_.run.SweepSet) {
    TimerOn(svc_, false);
    Call(host_.LoadFreqSweep);
    if (startUp) Call(host_.SetIdlePoint);
    TimerOn(svc_, true);
    StepPanel();
  }
  LevelAndTypeTexts();
  Call(host_.SetCalButtons);
}

std::string LastCalUnreadableText(const std::string& path, const std::string& reason) {
  return "Last Cal could not be read (" + reason + "): " + path +
         ". The file is kept as it is and is not replaced at exit. Carry out a calibration and display set up first.";
}

std::string CalFileCommands::LoadLastCal() {
  const std::string path = LastCalFileName(s_);
  std::string bytes;
  FileResult f = ReadWholeFile(path, bytes);
  defCalUnreadable_.clear();
  if (!f.ok) {
    if (s_.run.InDemoMode) {
      const std::string text = "No demo mode '" + s_.folders.DemoFolder +
                               "' files found. Check and re-install program if necessary.'";
      svc_.prompter->Message(text, "", MsgButtons::OK, MsgIcon::None);
      Call(host_.EndProgram);
      return text;
    }
    // A file that is there but cannot be read is the user's: say why, and keep it.
    if (f.error != "Path not found" && path == s_.folders.DataPath + "DefCal.cal") defCalUnreadable_ = f.error;
    const std::string text = defCalUnreadable_.empty() ? kLastCalNotFound : LastCalUnreadableText(path, f.error);
    svc_.prompter->Message(text, "VNA Initialisation", MsgButtons::OK,
                           defCalUnreadable_.empty() ? MsgIcon::Information : MsgIcon::Exclamation);
    Call(host_.SetDefaultVariables);
    s_.display.DisplayChannels[0].IsActive = true;
    s_.display.ActiveChannel = 1;
    s_.display.ChannelLayout = "one";
    Call(host_.RedrawGraph, true);
    return text;
  }
  if (svc_.pump) svc_.pump->ProcessEvents();
  CalParseResult r = ReadCalFile(s_, bytes, host_, svc_);
  // The stage-2 message promises the defaults: at start-up they apply.
  if (r.outcome == CalReadOutcome::Failed && r.stage == 2) Call(host_.SetDefaultVariables);
  AfterLoad(true);
  return r.outcome == CalReadOutcome::Read ? "OK" : (r.error.empty() ? "Not read" : r.error);
}

std::string CalFileCommands::LoadCal_Click() {
  if (!(s_.run.MeasIdle && !s_.run.Measuring)) {
    svc_.prompter->Message("Stop sweep first", "Load Cal", MsgButtons::OK, MsgIcon::Exclamation);
    return "Stop sweep first";
  }
  FileDialogSpec spec;
  spec.filter = kLoadFileFilter;
  spec.filterIndex = 2;
  spec.initialDir = s_.folders.DataFolder;
  spec.fileName = lastFileName_;
  std::optional<std::string> chosen = svc_.prompter->OpenFile(spec);
  if (!chosen) return "Cancelled";
  lastFileName_ = *chosen;
  Call(host_.BusyPointer, true);
  std::string path = *chosen;
  if (s_.run.InDemoMode) {
    svc_.prompter->Message("Currently running in demo mode, so alternative demo will be loaded.", "", MsgButtons::OK,
                           MsgIcon::None);
    const int n = s_.demo.DemoNumber;
    const int next = n >= 1 && n <= 3 ? n + 1 : 1;
    path = s_.folders.DemoPath + "DefCal" + std::to_string(next) + ".cal";
    s_.demo.DemoNumber = next;
    Call(host_.Demo_CloseFiles);
  }
  std::string bytes;
  FileResult f = ReadWholeFile(path, bytes);
  if (!f.ok) {
    svc_.prompter->Message(f.error, "Load Cal", MsgButtons::OK, MsgIcon::Exclamation);
    Call(host_.BusyPointer, false);
    return f.error;
  }
  CalParseResult r = ReadCalFile(s_, bytes, host_, svc_);
  AfterLoad(false);
  Call(host_.RefreshCalibrationDialog);
  Call(host_.MarkersFormLoad);
  Call(host_.TemperatureTick);
  Call(host_.BusyPointer, false);
  return r.outcome == CalReadOutcome::Read ? "OK" : (r.error.empty() ? "Not read" : r.error);
}

std::string CalFileCommands::Save(bool calFile) {
  const char* title = calFile ? "Save Cal" : "Save Status";
  FileDialogSpec spec;
  spec.filter = calFile ? kCalFileFilter : kStatusFileFilter;
  spec.filterIndex = 2;
  spec.initialDir = s_.folders.DataFolder;
  spec.fileName = lastFileName_;
  spec.overwritePrompt = true;
  // No default extension: the file written is the one the dialog asked about.
  const std::optional<std::string> chosen = svc_.prompter->SaveFile(spec);
  if (!chosen) return "Cancelled";
  lastFileName_ = *chosen;
  const std::string bytes = calFile ? WriteCalFile(s_) : WriteStatusFile(s_);
  FileResult w = WriteFileReplacing(*chosen, bytes);
  if (!w.ok) {
    svc_.prompter->Message(w.error, title, MsgButtons::OK, MsgIcon::Exclamation);
    return w.error;
  }
  return "OK";
}

std::string CalFileCommands::SaveCal_Click() { return Save(true); }
std::string CalFileCommands::SaveStatus_Click() { return Save(false); }

std::string CalFileCommands::SaveDefaultCal() {
  const std::string path = s_.folders.DataPath + "DefCal.cal";
  // The user was told at start-up that this file is kept.
  if (!defCalUnreadable_.empty()) return "DefCal.cal kept: it could not be read (" + defCalUnreadable_ + ")";
  const std::string bytes = WriteCalFile(s_);
  FileResult w = WriteFileReplacing(path, bytes);
  if (w.ok) return "OK";
  // The data folder may have gone while the program ran: make it once and try again.
  std::error_code ec;
  std::filesystem::create_directories(s_.folders.DataFolder, ec);
  w = WriteFileReplacing(path, bytes);
  if (w.ok) return "OK";
  svc_.prompter->Message(w.error, "Save Cal", MsgButtons::OK, MsgIcon::Exclamation);
  return w.error;
}

}  // namespace vorn
