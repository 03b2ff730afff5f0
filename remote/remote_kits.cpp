/*
 * Carries out the remote kit requests on the session's hidden dialogs. Kits come in by file, by
 * module or by numbers, and SetKit writes its numbers straight into the kit state while RemLoadKit
 * leaves the work to the kit dialog or the module selection. RemoteKitDialogs ties the kit, module
 * and calibration dialogs together through small callbacks, so that a kit change also shows in the
 * calibration dialog. The session makes these dialogs on first use and keeps them.
 */
#include "remote/remote_kits.h"

#include <optional>

#include "base/text_file.h"
#include "base/text_number.h"
#include "calibration/cal_types.h"
#include "calkit/kit_data_file.h"
#include "instrument/factory_terms.h"
#include "remote/remote_cal_files.h"
#include "remote/remote_calibration.h"
#include "remote/remote_call.h"
#include "remote/remote_dialogs.h"
#include "remote/remote_ecal.h"
#include "remote/remote_methods.h"

namespace vorn::remote {

namespace {

// The callbacks hold references to cal and ecal, which must therefore live as long as the kit
// form. Each entry is tested when it is called, so one that is empty is skipped, and an empty
// NonInsertable counts as false.
KitFormLinks FormLinks(Session& s, CalibrationKitLinks& cal, EcalLink& ecal) {
  KitFormLinks l;
  l.CalibrationText4 = [&cal](const std::string& t) { if (cal.Text4) cal.Text4(t); };
  l.CalibrationText5 = [&cal](const std::string& t) { if (cal.Text5) cal.Text5(t); };
  l.CalibrationNonInsertable = [&cal] { return cal.NonInsertable && cal.NonInsertable(); };
  l.CalibrationSelectInsertable = [&cal] { if (cal.SelectInsertable) cal.SelectInsertable(); };
  l.CalibrationEnhancedIsoEnabled = [&cal](bool on) { if (cal.EnhancedIsoEnabled) cal.EnhancedIsoEnabled(on); };
  // "Cal Kit Editor" and "Elecronic Cal Kit" of the shown dialog.
  l.ShowKitEditor = [&s] { ShowKitEditorDialog(s); };
  l.IdentifyEcal = [&ecal] { ecal.IdentifyEcal(); };
  l.ShowEcalBox = [&s] { ShowEcalBoxDialog(s); };
  return l;
}

EcalBoxLinks BoxLinks(Session& s, CalibrationKitLinks& cal) {
  EcalBoxLinks l;
  l.CalibrationLockEnhancedIso = [&cal] { if (cal.LockEnhancedIso) cal.LockEnhancedIso(); };
  l.InterpolateFactoryTerms = [&s] {
    // Read when the callback runs, so the factory terms are fitted to the sweep in force at that
    // moment, not to the one at construction.
    const SweepPlan& p = s.state().plan;
    InterpolateFactoryTerms(s.state(), s.prompter(), p.StartFreq, p.StepFreq, p.NumPoints);
  };
  return l;
}

// The kit dialogs' links into the hidden calibration dialog, which they load when it was
// not loaded yet, as naming a form does.
CalibrationKitLinks CalibrationLinks(Session& s) {
  // Each link asks for the dialog when it is called; making the links alone does not load it.
  CalibrationKitLinks l;
  l.Text4 = [&s](const std::string& t) { s.calibration().Dialog().Text4.Caption = t; };
  l.Text5 = [&s](const std::string& t) { s.calibration().Dialog().Text5.Caption = t; };
  l.NonInsertable = [&s] { return CalTypeOf(s.calibration().Dialog().SelectedKind()).dialogRules.needsKitThru; };
  l.SelectInsertable = [&s] {
    CalibrationController& d = s.calibration().Dialog();
    d.Select(d.Option5);
  };
  l.EnhancedIsoEnabled = [&s](bool on) { s.calibration().Dialog().Check3.Enabled = on; };
  l.LockEnhancedIso = [&s] {
    CalibrationController& d = s.calibration().Dialog();
    // RemLoadKit later enables the box again through EnhancedIsoEnabled, which leaves the tick as
    // it is.
    d.SetCheck(d.Check3, true);
    d.Check3.Enabled = false;
  };
  return l;
}

// A kit number argument, or nothing when it is not a number.
std::optional<double> Number(const VornVariant& v) {
  const Converted<double> c = ToFiniteDouble(v);
  if (!c.ok()) return std::nullopt;
  return c.value;
}

// A finite double may still lie beyond the single range, as 1e39 does, so values that passed
// Number are checked again here.
std::optional<float> Single(double v) {
  const Converted<float> c = CSng(v);
  if (!c.ok()) return std::nullopt;
  return c.value;
}

std::optional<bool> Truth(const std::string& text) {
  const Converted<bool> b = CBool(text);
  if (!b.ok()) return std::nullopt;
  return b.value;
}

}  // namespace

// Members are built in the order the class declares them: calibration and ecalLink come first
// because the form and the module box take references to them. Those references are also why the
// object must stay where it was made.
RemoteKitDialogs::RemoteKitDialogs(Session& s)
    : calibration(CalibrationLinks(s)),
      ecalLink(s.state(), s.link(), s.services()),
      kitForm(s.state(), s.services(), FormLinks(s, calibration, ecalLink)),
      ecalBox(s.state(), s.services(), ecalLink, kitForm, BoxLinks(s, calibration)) {}

RemoteKitDialogs& Session::kitDialogs() {
  if (!kitDialogs_) kitDialogs_ = std::make_unique<RemoteKitDialogs>(*this);
  return *kitDialogs_;
}

std::string SelectKit(Session& s, const std::string& filename, int16_t port) {
  if (filename != "?") return RemLoadKit(s, filename, port);
  if (s.lib().InstrumentFound == 0) return "Error";
  return ShowKitDialog(s);
}

// The module's use as the kit ends and the enhanced isolation box is enabled before anything is
// loaded, so both hold even when the file then fails to load.
std::string RemLoadKit(Session& s, const std::string& file, int16_t port) {
  RemoteKitDialogs& d = s.kitDialogs();
  s.state().ecal.UseEcal = false;
  s.state().ecal.EcalLoaded = false;
  if (d.calibration.EnhancedIsoEnabled) d.calibration.EnhancedIsoEnabled(true);
  if (port == 0) return SelectModule(s, file);
  return d.kitForm.RemLoadKitFile(port == 1 ? 1 : 2, file);
}

std::string SetKit(Session& s, const std::string& name, const std::string& ksex, const SetKitNumbers& n,
                   int16_t port, const std::string& mData, const std::string& filename,
                   const std::string& tData, const std::string& fileName2) {
  const bool p1 = port == 1;
  // Everything is read and converted first; the kit changes only when all of it is good.
  const auto readLoad = Truth(mData);
  // For port 2 the thru arguments are not looked at, so unreadable text in tData cannot fail the
  // call.
  const auto readThru = p1 ? Truth(tData) : std::optional<bool>(false);
  if (!readLoad || !readThru) return "Error";
  StandardDataTable load;
  ThruDataTable thru;
  std::string bytes;
  // Data files go into local tables first, and a file is opened only when its flag is true;
  // otherwise its name is ignored.
  if (*readLoad && (!ReadWholeFile(filename, bytes).ok || !ParseKitDataFile(bytes, load).ok)) return "Error";
  if (*readThru && (!ReadWholeFile(fileName2, bytes).ok || !ParseKitThruDataFile(bytes, thru).ok)) return "Error";

  const auto koff = Number(n.Koff), koff2 = Number(n.Koff2);
  const auto c0 = Number(n.CF0), c1 = Number(n.CF1), c2 = Number(n.CF2), c3 = Number(n.CF3);
  const auto shortL = Number(n.ShortL), loss1 = Number(n.OffLoss1), loss2 = Number(n.OffLoss2);
  if (!koff || !koff2 || !c0 || !c1 || !c2 || !c3 || !shortL || !loss1 || !loss2) return "Error";
  // Koff and OffLoss1 belong to the short, Koff2 and OffLoss2 to the open. Offsets arrive in mm
  // and are kept in metres: 5 becomes 0.005.
  const auto shortLen = Single(*koff / 1000.0), openLen = Single(*koff2 / 1000.0);
  const auto shortLoss = Single(*loss1), openLoss = Single(*loss2);
  if (!shortLen || !openLen || !shortLoss || !openLoss) return "Error";

  VnaState& st = s.state();
  CalKitDef& k = st.kit.Port[p1 ? 0 : 1];
  if (p1) k.LoadDataAvail = k.LoadDataRead = false;
  if (*readLoad) {
    k.LoadData = load;
    k.LoadDataAvail = k.LoadDataRead = true;
  }
  // The thru belongs to the kit as a whole, not to a port; without a new file the present table
  // and its flag stay.
  if (*readThru) {
    st.kit.ThruDataAvail = true;
    st.kit.ThruData = thru;
  }
  // "male" in any letter case gives a male kit; any other text, empty included, gives a female
  // one.
  k.Male = Upper(ksex) == "MALE";
  k.Name = name;
  // Lengths and delays are single precision in the library.
  k.ShortOffset = *shortLen;
  // Derived from the length already rounded to single, so that the stored delay and length agree.
  k.ShortDelay = static_cast<float>(static_cast<double>(*shortLen) / kSpeedOfLight);
  k.OpenOffset = *openLen;
  k.OpenDelay = static_cast<float>(static_cast<double>(*openLen) / kSpeedOfLight);
  k.C0 = *c0;
  k.C1 = *c1;
  k.C2 = *c2;
  k.C3 = *c3;
  // Picohenries to henries: 10 becomes 1e-11.
  k.ShortL = *shortL * 1e-12;
  CalibrationKitLinks& cal = s.kitDialogs().calibration;
  if (p1 && cal.Text4) cal.Text4(k.Name);
  if (!p1 && cal.Text5) cal.Text5(k.Name);
  k.ShortLoss = *shortLoss;
  k.OpenLoss = *openLoss;
  return "OK";
}

std::string SelectCal(Session& s, const std::string& filename) {
  if (filename == "?") {
    if (s.lib().InstrumentFound == 0) return "Error";
    // The answer is held back because the plan has to go to the analyser after the dialog has
    // closed and before the client gets its reply.
    const std::string shown = ShowCalibrationDialog(s);
    s.plan().LoadFreqSweep();
    return shown;
  }
  const std::string r = RemoteLoadCal(s, filename);
  // Runs after a failed load as well; the client still receives the load's own answer.
  s.plan().LoadFreqSweep();
  return r;
}

}  // namespace vorn::remote
