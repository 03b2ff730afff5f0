/*
 * Drives a hidden calibration controller so that a client can measure standards and apply a
 * calibration by text commands. MeasCal turns away calls that do not fit, then RemoteMCal finds
 * the type's table row and runs one step through RunStep, recording the outcome in the session's
 * step marks or in pairs_. AppCal goes through RemoteApp, which reads those marks and computes
 * only when the type's set is complete, so the measuring calls must come first. Both use the one
 * object that Session::calibration keeps, which is how the marks of separate calls add up.
 */
#include "remote/remote_calibration.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "calibration/cal_types.h"
#include "calibration/ecal_steps.h"
#include "calibration/kit_term_computer.h"
#include "instrument/point_stream.h"
#include "remote/remote_call.h"
#include "remote/remote_kits.h"
#include "remote/remote_session.h"
#include "sweep/point_readers.h"

namespace vorn::remote {

namespace {

// TrlIsolation compares this with the step's failure text, so the two must match character for
// character.
constexpr const char* kCommsError = "Comms error, repeat cal step";

}  // namespace

RemoteCalibration::RemoteCalibration(Session& session) : s_(session) {
  VnaState& st = s_.state();
  // Each object borrows from the ones made before it, so this order matters; the members are
  // declared in the same order and are therefore destroyed in reverse, users first.
  stream_ = std::make_unique<UsbLinkStream>(s_.link());
  readers_ = std::make_unique<PointReaders>(st, *stream_, s_.services());
  instrument_ = std::make_unique<LinkCalInstrument>(s_.link(), s_.settings(), s_.plan(), *readers_);
  terms_ = std::make_unique<KitTermComputer>(st, s_.prompter());
  CalWindowHooks hooks;
  // The hooks look at view when they run, so a view may attach or leave after construction.
  hooks.Hide = [this] { if (view.hide) view.hide(); };
  hooks.Repaint = [this] { if (view.repaint) view.repaint(); };
  hooks.ShowIsoInfo = [this] { if (view.isoInfo) view.isoInfo(); };
  dialog_ = std::make_unique<CalibrationController>(st, s_.services(), *instrument_, *terms_, std::move(hooks),
                                                    this, nullptr);
  CalibrationController* d = dialog_.get();
  // The controller is built with terms_, so terms_ can learn of the controller's tick box only
  // afterwards.
  terms_->SetEnhancedIsoTicked([d] { return d->Check3.Value; });
  // The hidden dialog is loaded on its first use, as a shown one is.
  dialog_->Form_Load();
}

// Defined here because the unique_ptr members need complete types to destroy, and the header
// declares several of them only forward.
RemoteCalibration::~RemoteCalibration() = default;

DialogEcalCalibration& RemoteCalibration::Ecal() {
  if (!ecal_) ecal_ = std::make_unique<DialogEcalCalibration>(*dialog_, s_.services(), s_.kitDialogs().ecalLink);
  return *ecal_;
}

void RemoteCalibration::ConnectEcalWarning() { Ecal().ConnectEcalWarning(); }

void RemoteCalibration::Cal_with_Ecal(const std::string& calMode, const std::string& connType) {
  Ecal().Cal_with_Ecal(calMode, connType);
}

template <class Step>
std::string RemoteCalibration::RunStep(Step&& step) {
  CalStepState& f = s_.state().calStep;
  f.AbortCal = false;
  // RunStep learns of trouble only through StepFailure; a text left from the step before would
  // turn a success into a failure.
  dialog_->StepFailure.clear();
  step();
  f.AbortCal = false;
  return dialog_->StepFailure.empty() ? std::string("OK") : dialog_->StepFailure;
}

std::string RemoteCalibration::TrlLine(double bandEdge, const char* line) {
  CalStepState& f = s_.state().calStep;
  const KitLineBands& k = s_.state().kitLines;
  if (bandEdge == 0) return kNoDelayLines;
  // Reaching either line's minimum is enough. With minimums of 2e9 and 0 and a stop frequency of
  // 1e9 neither is reached, so the answer is kOnlyTrm and nothing is measured.
  const double stop = s_.state().plan.StopFreq;
  // A band edge of 0 is a line the kit does not have: it cannot be reached.
  const bool reaches = (k.KitLine1FMin > 0 && stop >= k.KitLine1FMin) || (k.KitLine2FMin > 0 && stop >= k.KitLine2FMin);
  if (!reaches) {
    f.CalLineDone = true;  // only a TRM calibration is possible
    return kOnlyTrm;
  }
  const std::string r = RunStep([&] { dialog_->TRL_LineCal(line); });
  f.CalLineDone = r == "OK";
  return r;
}

std::string RemoteCalibration::RemoteMCal(const std::string& calType, const std::string& standard) {
  const std::string type = Upper(calType), st = Upper(standard);
  VnaState& vna = s_.state();
  CalStepState& f = vna.calStep;
  CalibrationController& d = *dialog_;
  PairStepMarks& p = pairs_;
  d.SetCheck(d.Check3, true);
  // Sets the tick box, which terms_ reads, and the state's EnhancedIso together, so that both say
  // the same.
  auto enhancedIso = [&](bool on) {
    d.SetCheck(d.Check3, on);
    f.EnhancedIso = on ? 1 : 0;
  };
  // Runs the step; its marks are set when it measured and cleared when it failed (its
  // readings are then incomplete).
  auto measure = [this](auto&& step, std::initializer_list<bool*> marks) {
    const std::string r = RunStep(step);
    for (bool* m : marks) *m = r == "OK";
    return r;
  };

  const CalTypeRow* row = CalTypeMeasuredAs(type);
  if (!row) return "Error";
  const CalLibraryMeasure& lm = row->libraryMeasure;
  switch (lm.standards) {
    case LibraryStandards::None: return "Error";
    case LibraryStandards::Named: {
      const bool iso = lm.isoChoosesEnhanced ? st == "ISOLATION0" || st == "ISOLATION1" : st == "ISOLATION";
      struct Standard {
        bool named;
        const CalStepRoute& route;
        bool CalStepState::* done;
      };
      // Each entry ties a name to the row's route and, as a member pointer, to the mark to set. At
      // most one name can match; if its route is empty the loop runs on and the answer is "Error".
      const Standard standards[] = {
          {st == "OPEN", row->openRoute, row->open.done},
          {st == "SHORT", row->shortRoute, row->shortStep.done},
          {st == "LOAD", row->loadRoute, row->load.done},
          {st == "THRU", row->thruRoute, &CalStepState::CalThruStepDone},
          {iso, row->isoRoute, &CalStepState::CalIsoDone},
      };
      for (const Standard& m : standards) {
        if (!m.named || !m.route.acquire) continue;
        if (iso && lm.isoChoosesEnhanced) enhancedIso(st == "ISOLATION1");
        return measure([&] { m.route.acquire(d); }, {&(f.*m.done)});
      }
      return "Error";
    }
    case LibraryStandards::PortPairs: {
      const CalPairSteps& ps = row->pairs;
      if (row->dialogRules.needsKitThru && !vna.kit.ThruDataAvail) return "Error";
      enhancedIso(true);
      // A pair counts once both of its positions are measured; a failed position undoes it.
      auto pair = [&](bool p1, bool& a, bool& b, bool otherA, bool otherB, bool& doneA, bool& doneB) {
        // One run covers both ports of the position, so a and b share its outcome.
        const std::string r = RunStep([&] { (d.*ps.libraryShortOpen)(p1); });
        a = b = r == "OK";
        if (r != "OK") {
          doneA = doneB = false;
          return r;
        }
        if (otherA) doneA = true;
        if (otherB) doneB = true;
        return r;
      };
      // Example from a fresh start: SHORTP1OPENP2 sets ShortP1Done and OpenP2Done but no main
      // mark, as the other position is missing. OPENP1SHORTP2 then finds both set and marks
      // CalShortDone and CalOpenDone.
      if (st == "SHORTP1OPENP2")
        return pair(true, p.ShortP1Done, p.OpenP2Done, p.ShortP2Done, p.OpenP1Done, f.CalShortDone, f.CalOpenDone);
      if (st == "OPENP1SHORTP2")
        return pair(false, p.ShortP2Done, p.OpenP1Done, p.ShortP1Done, p.OpenP2Done, f.CalShortDone, f.CalOpenDone);
      if (st == "LOADP1SHORTP2" || st == "LOADP2SHORTP1") {
        const bool p1 = st == "LOADP1SHORTP2";
        bool& mine = p1 ? p.LoadP1Done : p.LoadP2Done;
        const bool other = p1 ? p.LoadP2Done : p.LoadP1Done;
        // The load and the isolation are measured together in the two load pairs.
        const std::string r = RunStep([&] { (d.*ps.libraryMatch)(p1); });
        mine = r == "OK";
        // A failed load pair withdraws both main marks even when the other pair is measured,
        // because the set is then no longer complete.
        if (r != "OK") f.CalLoadDone = f.CalIsoDone = false;
        else if (other) f.CalLoadDone = f.CalIsoDone = true;
        return r;
      }
      if (st == "THRU") return measure([&] { (d.*ps.libraryThru)(); }, {&f.CalThruStepDone});
      return "Error";
    }
    case LibraryStandards::Trl: {
      // "REFLECT" and "LOAD" (the match) run the type's own steps; the lines are those the
      // kit has, measured only where the plan reaches them.
      enhancedIso(false);
      const KitLineBands& k = vna.kitLines;
      if (st == "LINE1") return TrlLine(k.KitLine1FMin, "Line 1");
      if (st == "LINE2") return TrlLine(k.KitLine2FMin, "Line 2");
      // A TRL row keeps its reflect in the short columns and its match in the open route.
      if (st == "REFLECT") return measure([&] { row->shortRoute.acquire(d); }, {&(f.*row->shortStep.done)});
      if (st == "LOAD") return measure([&] { row->openRoute.acquire(d); }, {&f.CalMatchDone});
      if (st == "THRU") return measure([&] { row->thruRoute.acquire(d); }, {&f.ThruCalDone});
      if (st == "ISOLATION") {
        const std::string r = TrlIsolation();
        f.CalIsoDone = r == "OK";
        return r;
      }
      return "Error";
    }
  }
  return "Error";
}

std::string RemoteCalibration::TrlIsolation() {
  const std::string r = RunStep([&] { dialog_->TRL_IsolationCal(); });
  // A step broken off by a point that did not arrive starts its progress bar again.
  if (r == kCommsError) dialog_->ProgressBar1.SetExact(0.0f);
  return r;
}

void RemoteCalibration::TRL_IsolationCal() {
  // RunStep has already cleared AbortCal, so it is set here, after the step; this method returns
  // nothing, and the flag carries the failure out.
  if (TrlIsolation() != "OK") s_.state().calStep.AbortCal = true;
}

std::string RemoteCalibration::RemoteApp(const std::string& calType) {
  VnaState& vna = s_.state();
  const CalStepState& f = vna.calStep;
  const CalTypeRow* row = CalTypeOfKeyword(calType);
  if (!row) return "Error";  // "TRL" measures; "ALLTRL" applies
  // TRL / TRM: the thru and the reflect, and the match or a line.
  const bool complete = row->required == CalRequired::TrlStandards
                            ? f.CalReflectDone && f.ThruCalDone && (f.CalLineDone || f.CalMatchDone)
                            : RequiredStepsDone(row->required, f);
  if (!complete) return kIncompleteCal;
  // Without its isolation step a TRL calibration takes no isolation, never a stale one.
  CalStandards& c = vna.calStd;
  // Copies of the isolation readings, taken before TRL_ClearIsolation runs, so that a refused
  // apply can put them back. An empty vector means nothing was cleared.
  std::vector<CplxPointArray> kept;
  if (row->required == CalRequired::TrlStandards && !f.CalIsoDone) {
    kept = {c.TrlReflS21, c.TrlReflS12};
    dialog_->TRL_ClearIsolation();
  }
  if (!dialog_->ApplyCalibration(row->kind)) {
    if (!kept.empty()) {
      c.TrlReflS21 = kept[0];
      c.TrlReflS12 = kept[1];
    }
    // A refusal begins with "Error", as every other failure of the method does.
    return terms_->LastRefusal().empty() ? std::string("Error") : "Error (" + terms_->LastRefusal() + ")";
  }
  return "OK";
}

std::string MeasCal(Session& s, const std::string& calType, const std::string& standard) {
  if (s.lib().InstrumentFound == 0) return "Error";
  const std::string type = Upper(calType), st = Upper(standard);
  const CalTypeRow* row = CalTypeMeasuredAs(type);
  // The type's own refusals are tested before the ECal rule, so their text wins when both apply.
  if (row)
    for (const char* refused : row->libraryMeasure.refused)
      if (refused && st == refused) return row->libraryMeasure.refusal;
  // An unknown type has no row: with ECal in use it gets this text, otherwise the "Error" of
  // RemoteMCal.
  if (s.state().ecal.UseEcal && !(row && row->libraryMeasure.ecal)) return "ECal only supports ALLut and S11";
  return s.calibration().RemoteMCal(type, st);
}

std::string AppCal(Session& s, const std::string& calType) { return s.calibration().RemoteApp(Upper(calType)); }

// The object holds a reference to this session, so it must not outlive it.
RemoteCalibration& Session::calibration() {
  if (!calibration_) calibration_ = std::make_unique<RemoteCalibration>(*this);
  return *calibration_;
}

}  // namespace vorn::remote
