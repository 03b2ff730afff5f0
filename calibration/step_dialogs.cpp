/*
 * Turns clicks in the four step dialogs into acquisitions on the calibration controller, or into
 * closing the dialog. The captions, colours and measured flags belong to the controller; only the
 * loaded and visible flags are kept here. Show loads a dialog once, so hiding and reopening it
 * does not itself wipe the marks that Measure left. Close reads the same measured flags to decide
 * whether it must ask first.
 */
#include "calibration/step_dialogs.h"

#include "calibration/cal_types.h"

namespace vorn {

// The library argument changes only the load captions. A value outside the enumeration gives two
// null captions.
StepDialogCaptions NotMeasuredCaptions(StepDialog d, bool library) {
  switch (d) {
    case StepDialog::OpenCal: return {"Port 1 Open", "Port 2 Open"};
    case StepDialog::ShortCal: return {"Port 1 Short, Port 2 Open", "Port 1 Open, Port 2 Short"};
    case StepDialog::MatchCal:
      return library ? StepDialogCaptions{"Port 1 Load", "Port 2 Load"}
                     : StepDialogCaptions{"Port 1 Load, Port 2 Short", "Port 1 Short, Port 2 Load"};
    case StepDialog::ThruCalForm: return {"Measure", nullptr};
  }
  return {};
}

StepDialogButtons& StepDialogsController::Buttons(StepDialog d) const {
  switch (d) {
    case StepDialog::OpenCal: return cal_.OpenCal;
    case StepDialog::ShortCal: return cal_.ShortCal;
    case StepDialog::MatchCal: return cal_.MatchCal;
    // Leaves the switch so that the final return covers this dialog and still binds a reference
    // for a value outside the enumeration.
    case StepDialog::ThruCalForm: break;
  }
  return cal_.ThruCalForm;
}

const char* StepDialogsController::Caption(StepDialog d) const {
  switch (d) {
    case StepDialog::OpenCal: return "Open Calibration";
    case StepDialog::ShortCal: return "Short/Open Cal";
    case StepDialog::MatchCal: return "Load Cal";
    case StepDialog::ThruCalForm: break;
  }
  return "Through Cal (unknown thru calibration)";
}

bool StepDialogsController::Measured(StepDialog d, int position) const {
  const StepDialogButtons& b = Buttons(d);
  // Any position other than 1 reads the second flag.
  return position == 1 ? b.Measured1 : b.Measured2;
}

void StepDialogsController::Form_Load(StepDialog d) {
  loaded_[Index(d)] = true;
  Buttons(d).Restart(NotMeasuredCaptions(d, Lib()));
}

void StepDialogsController::Show(StepDialog d) {
  if (!loaded_[Index(d)]) Form_Load(d);
  visible_[Index(d)] = true;
}

void StepDialogsController::Click(StepDialog d, int button) {
  if (d == StepDialog::ThruCalForm) {
    // In this dialog every button but 1 hides it, without the question Close would ask.
    if (button == 1) Measure(d, true);
    else visible_[Index(d)] = false;
    return;
  }
  if (button == 3) Close(d);
  else Measure(d, button == 1);
}

void StepDialogsController::Measure(StepDialog d, bool first) {
  StepDialogButtons& b = Buttons(d);
  DialogControl& btn = first ? b.Command1 : b.Command2;
  bool& measured = first ? b.Measured1 : b.Measured2;
  const bool lib = Lib();
  VnaState& s = cal_.State();
  // Outside the library the button stays disabled while the acquisition runs. Both the thru branch
  // and the end of the method enable it again, so a new early return must do so too.
  if (!lib) btn.Enabled = false;
  if (d == StepDialog::ThruCalForm) {
    s.ut.UTLength = 16.0;
    s.ut.UTEpsEff = 1.0;
    // Cleared before the run, so that outside the library a true flag read back below comes from
    // this run and not from an earlier one.
    if (!lib) s.calStep.ThruCalDone = false;
    cal_.ThruCal5();
    measured = s.calStep.ThruCalDone;
    if (measured) {
      btn.Caption = "Measure *";
      if (!lib) btn.Colour = SchemeColour::ButtonOn;
    }
    btn.Enabled = true;
    return;
  }
  // The pair dialogs belong to the one-kit type; in the program any other type measures
  // as the unknown thru does, in the library every type as the one-kit type does.
  const CalTypeRow* t = &CalTypeOf(lib ? CalKind::OneKit : cal_.SelectedKind());
  // A null match step marks a type without pair steps. The whole row is replaced, so the
  // short/open step comes from the unknown-thru row as well.
  if (!t->pairs.match) t = &CalTypeOf(CalKind::UnknownThru);
  switch (d) {
    case StepDialog::OpenCal: cal_.Open_Cal4(first); break;
    case StepDialog::ShortCal: (cal_.*t->pairs.shortOpen)(first); break;
    case StepDialog::MatchCal: (cal_.*t->pairs.match)(first); break;
    case StepDialog::ThruCalForm: break;
  }
  // A position is measured, and its button marked, only when its step was not aborted.
  // The open's button has no done colour.
  measured = !cal_.TestAbortCal();
  if (measured) {
    const StepDialogCaptions plain = NotMeasuredCaptions(d, lib);
    // Built from the plain caption, not the current one, so measuring again still gives "Port 1
    // Open *" with a single star.
    btn.Caption = std::string(first ? plain.first : plain.second) + " *";
    if (!lib && d != StepDialog::OpenCal) btn.Colour = SchemeColour::ButtonOn;
  }
  btn.Enabled = true;
}

void StepDialogsController::Close(StepDialog d) {
  if (!Complete(d)) {
    const char* text = d == StepDialog::OpenCal    ? "Open cal not complete. Exit anyway?"
                       : d == StepDialog::ShortCal ? "Open/Short cal not complete. Exit anyway?"
                                                   : "Match load cal not complete. Exit anyway?";
    const char* title = d == StepDialog::OpenCal ? "Open Cal" : d == StepDialog::ShortCal ? "Open/Short Cal" : "Match Cal";
    // With no prompter the answer counts as Yes and the dialog closes.
    const MsgResult r = prompter_ ? prompter_->Message(text, title, MsgButtons::YesNo) : MsgResult::Yes;
    const bool staysOnNoOnly = d == StepDialog::OpenCal || (Lib() && d == StepDialog::ShortCal);
    // The two tests differ only for a reply that is neither Yes nor No: it closes the open dialog
    // but keeps the load dialog showing.
    if (staysOnNoOnly ? r == MsgResult::No : r != MsgResult::Yes) return;
  }
  visible_[Index(d)] = false;
}

}  // namespace vorn
