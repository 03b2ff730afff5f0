/*
 * Saves and loads the calibration files of the three mixer windows, and saves their results. Each
 * window gathers its live state into a page. Saving hands that page on to be written; loading
 * reads the file over it, so sections the file lacks keep their present values. After a good load
 * the page is copied back into the dialog, TakeOver brings the analyser's bandwidth and level in
 * line, the dialog is filled again, and Finish applies the instrument selection. A load that
 * yields nothing returns before the dialog's own state is touched.
 */
#include "mixer/mixer_files_commands.h"

#include <cmath>

#include "base/number_text.h"
#include "base/text_file.h"
#include "base/text_number.h"

namespace vorn {

namespace {

FileDialogSpec CalDialog(const VnaState& state, bool save) {
  FileDialogSpec spec;
  spec.filter = "All Files (*.*)|*.*|cal_files(*.cal)|*.cal|";
  // Selects the *.cal entry, the second of the two pairs in the filter string.
  spec.filterIndex = 2;
  spec.initialDir = state.folders.DataFolder;
  spec.overwritePrompt = save;
  return spec;
}

}  // namespace

MixerFileCommands::MixerFileCommands(VnaState& s, ExtInstrumentState& e, SelectInstrumentController& i,
                                     MixerFileHost host, const Services& services)
    : state(s), ext(e), instruments(i), host_(std::move(host)), svc_(services) {}

void MixerFileCommands::Message(const std::string& text, const std::string& title, MsgIcon icon) {
  if (svc_.prompter) svc_.prompter->Message(text, title, MsgButtons::OK, icon);
}

// Gives an empty result without a prompter, which the save commands treat as a reason to stop.
std::optional<std::string> MixerFileCommands::AskSave() {
  if (!svc_.prompter) return std::nullopt;
  return svc_.prompter->SaveFile(CalDialog(state, true));
}

std::optional<std::string> MixerFileCommands::AskOpen() {
  if (!svc_.prompter) return std::nullopt;
  return svc_.prompter->OpenFile(CalDialog(state, false));
}

// A failed write is reported here, so a caller needs only the result and must not show the error
// again.
bool MixerFileCommands::Write(const std::string& path, const std::string& text) {
  const FileResult r = WriteFileReplacing(path, text);
  if (!r.ok) Message(r.error, "Save Cal", MsgIcon::Exclamation);
  return r.ok;
}

// Reports a page whose text could not be read back. A wrong id or page sets a status but no error
// text, so a general reason stands in for it. The log gets the path and cause, the user just the
// cause.
void MixerFileCommands::Refused(const std::string& path, const MixerFileRead& back) {
  const std::string why = back.error.empty() ? std::string("the page does not read back") : back.error;
  LogCause(svc_.log, "Mixer file " + path + " not written: its text would not read back (" + why + ")");
  Message(why, "Save Cal", MsgIcon::Exclamation);
}

std::optional<std::string> MixerFileCommands::Read(const std::string& path) {
  std::string bytes;
  const FileResult r = ReadWholeFile(path, bytes);
  if (!r.ok) {
    Message(r.error, "Load Cal", MsgIcon::Exclamation);
    return std::nullopt;
  }
  return bytes;
}

// True only for a complete read. Each other status shows its own message here, with pageMessage
// supplied by the window because the right page differs for each.
bool MixerFileCommands::Accept(const MixerFileRead& read, const char* pageMessage) {
  switch (read.status) {
    case MixerFileRead::Status::Ok: return true;
    case MixerFileRead::Status::NotMixerFile: Message(kMsgNotMixerFile); return false;
    case MixerFileRead::Status::WrongPage: Message(pageMessage); return false;
    case MixerFileRead::Status::Failed: Message(read.error, "Load Cal", MsgIcon::Exclamation); return false;
  }
  return false;
}

MixerFileHead MixerFileCommands::Head() const {
  MixerFileHead h;
  h.LoIndex = static_cast<int16_t>(instruments.LoIndex);
  h.MeterIndex = static_cast<int16_t>(instruments.MeterIndex);
  h.LOGpibAddress = instruments.Get_LO_GPIB_Add();
  return h;
}

MixerFileSettings MixerFileCommands::Settings() const {
  MixerFileSettings s;
  s.Port1Level = static_cast<float>(state.plan.Port1Level);
  s.BandwidthIndex = static_cast<int16_t>(state.plan.BandwidthIndex);
  s.P2CableLoss = instruments.Get_P2_CableLoss();
  return s;
}

// Sets both instrument flags to -1. Finish later takes an ExtInstrReady of 0 as instruments not
// found.
void MixerFileCommands::CommitHead(const MixerFileHead& h) {
  instruments.LoIndex = h.LoIndex;
  instruments.MeterIndex = h.MeterIndex;
  instruments.Set_LO_GPIB_Add(h.LOGpibAddress);
  ext.ExtInstrReady = -1;
  ext.ExtInstrFound[0] = -1;
}

// Puts the file's bandwidth and, except for page 3, its port-1 level in force, and hands the
// previous values back through the last two parameters. What cannot be sent now is marked pending.
void MixerFileCommands::TakeOver(const MixerFileSettings& s, int page, int16_t& rememberedBw,
                                 float& rememberedLevel) {
  SweepPlan& plan = state.plan;
  SettingsState& set = state.settings;
  const bool lib = state.IsLibrary();
  const bool idle = state.run.MeasIdle;
  const bool level = page != 3;
  // Must come before the plan is changed: the comparisons below, and so the notes to the user,
  // depend on the old values.
  rememberedBw = static_cast<int16_t>(plan.BandwidthIndex);
  rememberedLevel = static_cast<float>(plan.Port1Level);
  const bool bwChanges = s.BandwidthIndex != rememberedBw;
  const bool levelChanges = level && s.Port1Level != rememberedLevel;
  plan.BandwidthIndexNew = s.BandwidthIndex;
  // During a sweep on an analyser not driven through the library, BandwidthIndex stays as it is.
  // The new value waits in BandwidthIndexNew with the pending flag set.
  if (idle || lib) {
    if (host_.SetIFBandwidth) host_.SetIFBandwidth(s.BandwidthIndex);
    else plan.BandwidthIndex = s.BandwidthIndex;
  } else {
    set.BandwidthChangePending = true;
  }
  if (level) {
    // The plan takes the level at once even during a sweep; only sending it may wait. For page 2
    // with the library in mid-sweep, the bandwidth is set now while the level is left pending.
    plan.Port1Level = s.Port1Level;
    // The library's conversion-loss window sends the level whatever the sweep does.
    if (idle || (lib && page == 1)) {
      if (host_.SetPort1LevelPlan) host_.SetPort1LevelPlan(set.LevelPlanByte);
      set.LevelChangePending = false;
      // The panel shows whole dBm, with halves going to the even number: -7.5 shows as -8 and -6.5
      // as -6.
      if (!lib && svc_.status)
        svc_.status->SetPanel(4, "P1 Level: " + IntegerText(static_cast<long long>(RoundHalfEven(s.Port1Level))) +
                                     "dBm");
    } else {
      set.LevelChangePending = true;
    }
  }
  if (lib) return;
  if (bwChanges && levelChanges)
    Message("Note that this mixer calibration will change current test level and bandwidth settings.");
  else if (levelChanges)
    Message("Note that this mixer calibration will change current test level setting.");
  else if (bwChanges)
    Message("Note that this mixer calibration will change current bandwidth setting.");
}

// The order matters: the selection is applied first, the internal meter is initialised next if
// asked for, and then the file's cable loss is put back. Readiness is tested last, so the message
// reflects the outcome of these steps.
void MixerFileCommands::Finish(const MixerFileRead& read, const MixerFileSettings& s, bool initInternalMeter) {
  instruments.Apply_Click();
  if (initInternalMeter) instruments.Init_Int_PwrMeter();
  // After Apply, which clears the loss for the internal meter: the file's value stays.
  if (read.seen.cable) instruments.Set_P2_CableLoss(s.P2CableLoss);
  if (ext.ExtInstrReady == 0) Message(kMsgInstrumentsNotFound);
}

// ------------------------------------------------------------------ page 1

ConversionLossFiles::ConversionLossFiles(MixerFileCommands& files, ConversionLossController& dialog,
                                         MixerCalibration& cal, ConversionLossMeasurement& meas, MixLevelCal& level)
    : f_(files), dlg_(dialog), cal_(cal), meas_(meas), level_(level) {}

// Serves both directions: it is the page to save, and on loading the staging copy that supplies
// whatever the file does not carry.
MixerPage1 ConversionLossFiles::Gather() const {
  MixerPage1 p;
  p.head = f_.Head();
  p.settings = f_.Settings();
  p.plan = dlg_.plan;
  p.flags = dlg_.flags;
  p.Option = dlg_.Option;
  p.HighSide = dlg_.Check1 ? 1 : 0;
  p.Ignore = cal_.Check2 ? 1 : 0;
  p.results = meas_.results;
  p.level = level_;
  p.raw = cal_.raw;
  p.terms = cal_.terms;
  p.graph = dlg_.graph;
  p.KitName = f_.state.kit.P1().Name;
  return p;
}

// Copies a fully read page into the window's objects. Settings and options are applied only if
// their sections were in the file, because applying them has effects beyond storing a value; the
// rest can be copied regardless, since absent sections still hold the present values.
void ConversionLossFiles::Commit(const MixerPage1& p, const MixerFileSections& seen) {
  dlg_.plan = p.plan;
  // Only the stored flags: the short, open and load steps keep theirs.
  dlg_.flags.MixReflCalApplied = p.flags.MixReflCalApplied;
  dlg_.flags.MixLevelCalDone = p.flags.MixLevelCalDone;
  dlg_.flags.MixThruDone = p.flags.MixThruDone;
  if (seen.sweepplan) f_.TakeOver(p.settings, 1, LoadBwIndex, LoadP1Level);
  if (seen.options) {
    // The lowest option set wins: with 1 and 3 both stored, 1 is clicked. Element 0 is not looked
    // at.
    int chosen = 0;
    for (int o = 1; o <= 3; ++o)
      if (p.Option[static_cast<std::size_t>(o)] && chosen == 0) chosen = o;
    if (chosen) {
      dlg_.Option_Click(chosen);
    } else {
      // With no option stored there is nothing to click, so all are cleared and the sweep is
      // worked out by a direct call.
      dlg_.Option = {false, false, false, false};
      dlg_.MixerRF_IF_Sweep();
    }
    dlg_.Check1 = p.HighSide != 0;
    cal_.Check2 = p.Ignore != 0;
  }
  // Results, terms and graph follow the option click, so the stored values are the ones that
  // remain whatever the click does to them.
  meas_.results = p.results;
  // Of the level calibration only these two reflections are taken over; the other members of
  // level_ keep their values.
  level_.MixMeterReflRF = p.level.MixMeterReflRF;
  level_.MixMeterReflIF = p.level.MixMeterReflIF;
  cal_.raw = p.raw;
  cal_.terms = p.terms;
  dlg_.graph = p.graph;
}

void ConversionLossFiles::Mixer_save_cal() {
  const std::optional<std::string> path = f_.AskSave();
  // The path is asked for even when Demo() holds, but nothing is written then. Here the check for
  // a finished thru comes after the file dialog; pages 2 and 3 check for their calibration before
  // it.
  if (!path || f_.Demo()) return;
  if (!dlg_.flags.MixThruDone) {
    f_.Message(kMsgNoCalToSave);
    return;
  }
  f_.WritePage(*path, Gather());
}

void ConversionLossFiles::Mixer_load_cal() {
  // Refused while a run reads the plan.
  if (dlg_.RunInProgress()) return;
  MixerPage1 staging = Gather();
  // Gather put the current kit's name here. Left in place, it would pass the comparison below for
  // a file that names no kit.
  staging.KitName.clear();
  const std::optional<MixerFileRead> loaded = f_.Load(staging, kMsgPage1);
  if (!loaded) return;
  const MixerFileRead& read = *loaded;
  Commit(staging, read.seen);
  // A different kit brings a message but does not undo the load. The kit in force stays, and its
  // name, not the file's, goes into the dialog's text.
  const std::string& kit = f_.state.kit.P1().Name;
  if (staging.KitName != kit)
    f_.Message("The calibration loaded uses a different cal kit (" + staging.KitName +
               ") to that currently loaded. A new calibration may not work correctly. Please load the the correct kit "
               "from main form's tools' menu.");
  dlg_.Text[8].Text = kit;
  dlg_.Populate_MixMeas1_Form();
  f_.Finish(read, staging.settings, false);
}

// The lambda builds the text from the live plan and results, with the date handed to it by
// SaveMixResults.
void ConversionLossFiles::Mixer_save_meas() {
  SaveMixResults(f_.state, f_.prompter(), [this](const std::string& date) {
    return ConversionLossResults(date, dlg_.plan, meas_.results, cal_.terms.MixConvLossDB, f_.state.IsLibrary());
  });
}

// ------------------------------------------------------------------ page 2

IsolationFiles::IsolationFiles(MixerFileCommands& files, IsolationController& dialog) : f_(files), dlg_(dialog) {}

MixerPage2 IsolationFiles::Gather() const {
  MixerPage2 p;
  p.head = f_.Head();
  p.settings = f_.Settings();
  p.iso = dlg_.iso;
  p.Check1 = dlg_.Check1 ? 1 : 0;
  p.Check2 = dlg_.Check2 ? 1 : 0;
  return p;
}

void IsolationFiles::Save_cal_plan() {
  // Both the RF and the LO calibration must be done; one alone is not saved.
  if (!dlg_.iso.RFCalDone || !dlg_.iso.LOCalDone) {
    f_.Message(kMsgNoCalToSave);
    return;
  }
  const std::optional<std::string> path = f_.AskSave();
  if (!path || f_.Demo()) return;
  f_.WritePage(*path, Gather());
}

void IsolationFiles::Load_cal_plan() {
  if (dlg_.Running()) return;
  MixerPage2 staging = Gather();
  const std::optional<MixerFileRead> loaded = f_.Load(staging, kMsgPage2);
  if (!loaded) return;
  const MixerFileRead& read = *loaded;
  // The whole isolation state is replaced, its calibration flags included, whereas page 1 copies
  // just selected flags.
  dlg_.iso = staging.iso;
  // Runs before the dialog is filled, so the dialog is populated with the new settings already
  // taken over.
  if (read.seen.sweepplan) f_.TakeOver(staging.settings, 2, dlg_.IsoLoadBwIndex, dlg_.IsoLoadP1Level);
  if (read.seen.options) {
    dlg_.Check1 = staging.Check1 != 0;
    dlg_.Check2 = staging.Check2 != 0;
  }
  dlg_.Populate_MixMeas2_Form();
  f_.Finish(read, staging.settings, false);
}

void IsolationFiles::Save_meas() {
  SaveMixResults(f_.state, f_.prompter(), [this](const std::string& date) { return IsolationResults(date, dlg_.iso); });
}

// ------------------------------------------------------------------ page 3

CompressionFiles::CompressionFiles(MixerFileCommands& files, CompressionController& dialog)
    : f_(files), dlg_(dialog) {}

MixerPage3 CompressionFiles::Gather() const {
  MixerPage3 p;
  p.head = f_.Head();
  p.settings = f_.Settings();
  p.comp = dlg_.comp;
  p.HiSide = dlg_.Check1 ? 1 : 0;
  p.Skip = dlg_.Check2 ? 1 : 0;
  return p;
}

void CompressionFiles::SaveCal() {
  // Needs at least two levels as well as a finished thru; a plan with one level is refused.
  if (dlg_.comp.CompNumLevels < 2 || !dlg_.comp.CompThruDone) {
    f_.Message(kMsgNoCalToSave);
    return;
  }
  const std::optional<std::string> path = f_.AskSave();
  if (!path || f_.Demo()) return;
  f_.WritePage(*path, Gather());
}

void CompressionFiles::LoadCal() {
  if (dlg_.Running()) return;
  MixerPage3 staging = Gather();
  const std::optional<MixerFileRead> loaded = f_.Load(staging, kMsgPage3);
  if (!loaded) return;
  const MixerFileRead& read = *loaded;
  dlg_.comp = staging.comp;
  if (read.seen.sweepplan) {
    // Page 3 passes no level on: TakeOver still hands back the current one but leaves the
    // analyser's level alone.
    f_.TakeOver(staging.settings, 3, dlg_.CompLoadBwIndex, dlg_.CompLoadP1Level);
  }
  // The box takes the stored state without its click behaviour: the stored power
  // calibration stays in force.
  if (read.seen.options) {
    dlg_.Check1 = staging.HiSide != 0;
    dlg_.Check2 = staging.Skip != 0;
  }
  dlg_.Populate_MixMeas3_Form();
  // Only this page asks for the internal power meter to be initialised, which Finish does before
  // restoring the file's cable loss.
  f_.Finish(read, staging.settings, true);
}

void CompressionFiles::SaveMixMeas() {
  SaveMixResults(f_.state, f_.prompter(), [this](const std::string& date) {
    return CompressionResults(date, dlg_.comp, f_.state.enh.SystemZo);
  });
}

}  // namespace vorn
