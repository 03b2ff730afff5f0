/*
 * Turns a calibration type and connector pair into a table of steps, then plays the table through
 * the module link. Cal_with_Ecal builds the table on its stack and Run walks it before returning:
 * switch both module ports, measure through the dialog's callbacks, mark the button and done
 * flags. The abort flag and the thru's parameters travel through the shared state.
 * ConnectEcalWarning stands apart from the sequences and shows its hint once.
 */
#include "calkit/ecal_calibration.h"

namespace vorn {

namespace {

// An empty std::function throws when called, so a callback the dialog left out is skipped here;
// the step still counts as measured and gets its mark.
void Call(const std::function<void()>& f) {
  if (f) f();
}
void Call(const std::function<void(bool)>& f, bool v) {
  if (f) f(v);
}

}  // namespace

// One step of a sequence: the standards of ports A and B, the measurement, and the
// button and done flags it marks (none when `mark` is empty).
struct EcalCalibration::Step {
  const char* portA;
  const char* portB;
  std::function<void(EcalCalibration&)> measure;
  std::function<void(EcalCalibration&)> mark;
};

EcalCalibration::EcalCalibration(VnaState& state, Services services, EcalLink& link, EcalCalSteps steps)
    : state_(state), services_(services), link_(link), steps_(std::move(steps)) {}

// Without an identified module nothing is measured or marked. Otherwise the link stays open across
// all steps, and closeBeforeLastMark chooses whether it closes before or after the final mark.
void EcalCalibration::Run(const Step* steps, int count, bool closeBeforeLastMark) {
  if (link_.OpenEcal() != kUsbOk) {
    services_.prompter->Message("No Ecal found. Invalid cal.", "", MsgButtons::OK, MsgIcon::None);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const Step& s = steps[i];
    link_.SetEcalStandards(s.portA, s.portB);
    const bool thru = std::string(s.portA) == "Thru";
    // The thru's length and effective permittivity go into the shared state before the measurement
    // runs, replacing whatever values were there.
    if (thru) {
      state_.ut.UTLength = 16.0;
      state_.ut.UTEpsEff = 1.0;
    }
    // Checked once per step, after the standards have switched and before measuring, so an aborted
    // step leaves its flags unset while earlier steps keep theirs.
    if (state_.calStep.AbortCal) {
      if (!state_.IsLibrary()) link_.CloseEcal();  // the library's build leaves it open
      return;
    }
    s.measure(*this);
    // The final mark is followed by event processing in the desktop program; closing here means
    // those events find the link already closed.
    if (closeBeforeLastMark && i == count - 1) link_.CloseEcal();
    if (s.mark) {
      s.mark(*this);
      if (services_.pump && !state_.IsLibrary()) services_.pump->ProcessEvents();
    }
  }
  if (!closeBeforeLastMark) link_.CloseEcal();
}

void EcalCalibration::Cal_with_Ecal(const std::string& calMode, const std::string& connType) {
  // Builds a step's mark from a button, its caption and one or two flags given as member pointers.
  // The inner lambda copies them, so it stays valid after mark returns.
  auto mark = [](EcalCalButton b, const char* caption, bool CalStepState::*flag,
                 bool CalStepState::*flag2 = nullptr) {
    return [=](EcalCalibration& c) {
      if (c.steps_.MarkButton) c.steps_.MarkButton(b, caption);
      c.state_.calStep.*flag = true;
      if (flag2) c.state_.calStep.*flag2 = true;
    };
  };
  auto shortOpen = [](bool p1) { return [p1](EcalCalibration& c) { Call(c.steps_.ShortOpen_Cal2, p1); }; };
  auto match5 = [](bool p1) { return [p1](EcalCalibration& c) { Call(c.steps_.Match_Cal5, p1); }; };
  auto thru = [](EcalCalibration& c) { Call(c.steps_.ThruCal5); };
  auto thruMark = mark(EcalCalButton::Thru_Cal, "Through *", &CalStepState::CalThruStepDone);
  auto loadMark = mark(EcalCalButton::M_Cal, "Load *", &CalStepState::CalLoadDone);

  if (calMode == "U/T_Cal") {
    if (connType != "F-F") return;
    // Short and Open share one button, so the first step carries no mark; both flags are set only
    // after the second step has measured the swapped pair.
    const Step steps[] = {
        {"Short", "Open", shortOpen(true), {}},
        {"Open", "Short", shortOpen(false),
         mark(EcalCalButton::S_Cal, "Short/Open *", &CalStepState::CalShortDone, &CalStepState::CalOpenDone)},
        {"Load", "Short", match5(true), {}},
        {"Short", "Load", match5(false), loadMark},
        {"Thru", "Thru", thru, thruMark},
    };
    Run(steps, 5, true);
  } else if (calMode == "Insertable") {
    // Analyser port 1 sees Short, Open, Load, Short and port 2 Open, Short, Short, Load in
    // both orientations; with port B on analyser port 1 the module's ports swap.
    const bool fm = connType == "F-M";
    // Indexed by step and seen from the analyser. For step 2 (zero-based), "F-M" gives A Load and
    // B Short; "M-F" gives A Short and B Load, so analyser port 1 meets the load either way.
    const char* p1[4] = {"Short", "Open", "Load", "Short"};
    const char* p2[4] = {"Open", "Short", "Short", "Load"};
    auto a = [&](int i) { return fm ? p1[i] : p2[i]; };
    auto b = [&](int i) { return fm ? p2[i] : p1[i]; };
    const Step steps[] = {
        {a(0), b(0), shortOpen(true), mark(EcalCalButton::S_Cal, "Short *", &CalStepState::CalShortDone)},
        {a(1), b(1), shortOpen(false), mark(EcalCalButton::O_Cal, "Open *", &CalStepState::CalOpenDone)},
        {a(2), b(2), match5(true), mark(EcalCalButton::Iso_Cal, "Isolation *", &CalStepState::CalIsoDone)},
        {a(3), b(3), match5(false), loadMark},
        {"Thru", "Thru", thru, thruMark},
    };
    Run(steps, 5, true);
  } else if (calMode == "S11") {
    // The module port on analyser port 1 is switched; the other stays on the load.
    const bool portA = connType == "F-F";
    // For "F-F", the short step becomes A Short, B Load; for any other connType it becomes A Load,
    // B Short.
    auto pick = [&](const char* s) { return portA ? s : "Load"; };
    auto other = [&](const char* s) { return portA ? "Load" : s; };
    const Step steps[] = {
        {"Load", "Load", [](EcalCalibration& c) { Call(c.steps_.Match_Cal); }, loadMark},
        {pick("Short"), other("Short"), [](EcalCalibration& c) { Call(c.steps_.Short_Cal); },
         mark(EcalCalButton::S_Cal, "Short *", &CalStepState::CalShortDone)},
        {pick("Open"), other("Open"), [](EcalCalibration& c) { Call(c.steps_.Open_Cal); },
         mark(EcalCalButton::O_Cal, "Open *", &CalStepState::CalOpenDone)},
    };
    Run(steps, 3, false);
  }
  // "S22", "S21+S11" and anything else: nothing.
}

void EcalCalibration::ConnectEcalWarning() {
  // The flag is set at the end of the first call, so later calls return here until other code
  // clears it.
  if (state_.ecal.EcalWarned) return;
  const char* text = nullptr;
  const bool lib = state_.IsLibrary();
  switch (state_.ecal.EcalMode) {
    case 1:
      text = lib ? "Connect Zentrix port A to VNA's port 1 and B to port 2 as required."
                 : "Connect E-Cal port A to VNA's port 1 and (if needed) B to port 2 as required.";
      break;
    case 2:
      text = lib ? "Connect Zentrix port A to VNA's port 1 and B (with adaptor) to port 2 as required."
                 : "Connect E-Cal port A to VNA's port 1 and (if needed) B (with adaptor) to port 2 as required.";
      break;
    case 3:
      text = lib ? "Connect Zentrix port B (with adaptor) to VNA's port 1 and A to port 2 as required."
                 : "Connect E-Cal port B (with adaptor) to VNA's port 1 and (if needed) A to port 2 as required.";
      break;
    default:
      break;
  }
  if (text) services_.prompter->Message(text, "", MsgButtons::OK, MsgIcon::None);
  state_.ecal.EcalWarned = true;
}

}  // namespace vorn
