#pragma once
// The seven calibration types, one row each: the option button that selects the type,
// the remote library's keyword for it, the steps Apply Cal requires, the term
// computation, the calibration flags and texts Apply Cal leaves, and the step buttons the
// type offers with their captions, done flags and acquisitions. The dialog, Apply Cal and
// the library's calibration commands read the row of the selected type rather than
// asking which type it is; where the program and the library differ, the row has a
// column for each.

#include <span>
#include <string>

#include "calibration/calibration_controller.h"

namespace vorn {

// The steps that must be done before Apply Cal computes the terms.
enum class CalRequired {
  Reflections,         // load, short and open
  Thru,                // the thru
  ReflectionsAndThru,  // load, short, open and the thru
  TrlStandards,        // thru, reflect, and the match or lines the plan's bands need
};

// How "Enhanced isolation" (Check3) stands when the type is chosen.
enum class EnhancedIsoBox {
  Off,     // unticked and locked
  On,      // ticked and locked (free again after a calibration file is loaded)
  Free,    // the user's choice; the electronic module ticks and locks it
  Locked,  // locked, keeps its tick
};

// When "Isolation" (Iso_Cal) can be clicked with the type chosen.
enum class IsolationButton {
  Never,
  Always,
  NotWithModule,   // not with the electronic module (always after a file is loaded)
  NotEnhanced,     // only while "Enhanced isolation" is unticked
  LibraryOnly,     // the remote library measures the isolation, the program does not
};

// What becomes of the step flags when the type is chosen.
enum class StepFlagsOnChoice {
  Cleared,              // load, short, open, isolation and thru
  Kept,
  TrlStandardsCleared,  // line, reflect and match
};

// The electronic module's part in a type.
enum class CalModule {
  None,         // the module plays no part
  Refused,      // the type cannot use the module
  S11,          // "S11", male-female or female-female as the module is configured
  Insertable,   // "Insertable", with the module configured female-male or male-female
  UnknownThru,  // "U/T_Cal", female-female
};

// How a step button measures its standard with the type chosen. An empty route measures
// nothing and marks the step.
struct CalStepRoute {
  void (*acquire)(CalibrationController&) = nullptr;  // the dialog's own acquisition
  void (CalOtherSteps::*dialog)() = nullptr;           // a step dialog, or the library's step
  // The step dialog's two port combinations must both be measured, or the step is aborted.
  bool bothPairs = false;
  bool byModule = false;      // with the module in use, the module's sequence measures it
  bool libraryOnly = false;   // the program measures nothing
  bool linesByBand = false;   // the delay lines the plan's bands need (TRL/TRM)
};

// How Apply Cal computes a type's error terms.
struct CalTermsRule {
  bool (CalTermComputer::*compute)() = nullptr;
  // The one-port terms first, with enhanced isolation; they go back as they were when
  // the type's own terms are refused.
  bool onePortFirst = false;
  // With the electronic module the program computes unknown-thru terms instead.
  bool unknownThruWithModule = false;
  bool enhancedIsoFromBox = false;       // EnhancedIso as "Enhanced isolation" is ticked
  bool factoryFirstInLibrary = false;    // the library puts the factory corrections on the plan first
};

// The calibration flags Apply Cal leaves; those a row leaves false are cleared.
struct CalTypeFlags {
  bool CalS11 = false;
  bool CalS21 = false;
  bool CalS11S21 = false;
  bool Cal12Term = false;
  bool CalTRL = false;
  // CalUT as the term computation left it (the module and the unknown thru set it);
  // cleared otherwise.
  bool CalUTFromTerms = false;
};

// One step button of a type: its caption and tip, and the step flags a completed step
// sets.
struct CalStepButton {
  const char* caption = nullptr;
  const char* tip = nullptr;
  bool CalStepState::* done = nullptr;
  bool CalStepState::* alsoDone = nullptr;  // a second standard measured in the same step
};

struct CalTypeRow {
  CalKind kind;
  DialogControl CalibrationController::* option;  // the option button of the type frame
  void (CalibrationController::*click)();         // its click handler
  const char* keyword;                            // the library's calibration type ("ALLUT")
  CalRequired required;
  const char* incomplete;  // Apply Cal's refusal while a required step is not done
  bool asksIsolation;      // Apply Cal asks before going on without the isolation step
  CalTypeFlags flags;
  const char* calType;         // the CalType the program stores; nullptr: kept
  const char* calTypeLibrary;  // the CalType the library stores; nullptr: kept
  const char* text;            // status panel 3 and the calibration log
  const char* textUT;          // the same when the terms are unknown-thru terms
  // The step buttons "Load", "Short" and "Open" (M_Cal, S_Cal, O_Cal) as the type labels
  // and marks them; enabled says whether the button can be clicked with the type chosen.
  CalStepButton load, shortStep, open;
  bool loadEnabled, shortEnabled, openEnabled, thruEnabled;
  IsolationButton isolation;
  EnhancedIsoBox check3;
  bool secondKit;  // the port-2 kit box (Text5) can be edited
  StepFlagsOnChoice stepFlags;
  // The short and the open are measured in one step through the step dialogs.
  bool shortOpen;
  // When the type is chosen: the short dialog offers the short/open pairs, the thru
  // dialog's button reads "Through", a thru measured before no longer counts.
  bool pairedShortDialog, plainThruDialog, forgetsThru;
  CalModule module;
  // The steps of "Load", "Short", "Open", "Isolation" and "Through".
  CalStepRoute loadRoute, shortRoute, openRoute, isoRoute, thruRoute;
  CalTermsRule terms;
  // The library's standards ("OPEN", "SHORT", "LOAD", "THRU", "ISOLATION"): measured by
  // the routes' own acquisitions, each marking its step's flag. Off for the types with
  // standards of their own (the one-kit pair's port pairs, TRL's lines).
  bool libraryNamedStandards;
  bool libraryIsoChoosesEnhanced;  // "ISOLATION0" / "ISOLATION1": without / with enhanced isolation
};

std::span<const CalTypeRow> CalTypes();
const CalTypeRow& CalTypeOf(CalKind kind);
// The row with the library's keyword, nullptr for none.
const CalTypeRow* CalTypeOfKeyword(const std::string& keyword);

// Whether the steps a type requires are done (the TRL/TRM rule is Apply Cal's own).
bool RequiredStepsDone(CalRequired required, const CalStepState& f);

// The six calibration flags of the type: the row's set, the others cleared.
void SetCalTypeFlags(CalFlags& c, const CalTypeRow& row);

}  // namespace vorn
