#pragma once
// The seven calibration types, one row each: the option button that selects the type,
// the remote library's keyword for it, the steps Apply Cal requires, the term
// computation, the calibration flags and texts Apply Cal leaves, the step buttons the
// type offers with their captions, done flags and acquisitions, the one-kit pair's
// port-pair acquisitions, how the library's MeasCal names the type's standards, and the
// dialog's smaller rules. The dialog, its step dialogs, Apply Cal, a calibration file's
// read and the library's calibration commands read the row of the selected type rather
// than asking which type it is; where the program and the library differ, the row has a
// column for each.

#include <span>
#include <string>

#include "calibration/calibration_controller.h"
#include "state/cal_in_force.h"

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

// The one-kit pair's port-pair steps: each pair of standards (load/short, short/open) is
// measured in two positions. The acquisition a position runs in the program's step
// dialogs and in the library's MeasCal; the library's shown step dialogs measure as the
// program's do for the one-kit type.
using CalPairStep = void (CalibrationController::*)(bool p1Flag);
struct CalPairSteps {
  CalPairStep match = nullptr, shortOpen = nullptr;                      // the program's dialogs
  CalPairStep libraryMatch = nullptr, libraryShortOpen = nullptr;        // MeasCal
  void (CalibrationController::*libraryThru)() = nullptr;               // MeasCal "THRU"
};

// How the library's MeasCal names a type's standards.
enum class LibraryStandards {
  None,       // the type measures nothing there ("ALLTRL" applies what "TRL" measured)
  Named,      // "OPEN", "SHORT", "LOAD", "THRU", "ISOLATION": the routes' own acquisitions,
              // each marking its step's flag
  PortPairs,  // "SHORTP1OPENP2", "OPENP1SHORTP2", "LOADP1SHORTP2", "LOADP2SHORTP1", "THRU"
  Trl,        // "LINE1", "LINE2", "REFLECT", "LOAD", "THRU", "ISOLATION"
};

// The library's MeasCal for a type.
struct CalLibraryMeasure {
  const char* keyword = nullptr;  // the type's name there; nullptr: not measured
  LibraryStandards standards = LibraryStandards::None;
  // "ISOLATION0" / "ISOLATION1": the isolation without / with enhanced isolation.
  bool isoChoosesEnhanced = false;
  bool ecal = false;                    // the electronic module can measure the type
  const char* refused[4] = {};          // standards refused before anything is measured
  const char* refusal = nullptr;        // the answer to them
};

// One step button of a type: its caption and tip, and the step flags a completed step
// sets.
struct CalStepButton {
  const char* caption = nullptr;
  const char* tip = nullptr;
  bool CalStepState::* done = nullptr;
  bool CalStepState::* alsoDone = nullptr;  // a second standard measured in the same step
};

// The dialog's smaller rules for a type.
struct CalDialogRules {
  // Form_Load: the type is chosen when its flags are those of the calibration in force
  // (false: never chosen so; the 12-term, unknown-thru and TRL calibrations reload as
  // the two-kit type).
  bool chosenOnLoad = false;
  // Form_Load with the type chosen: "Through" as the row enables it, "Isolation" locked.
  bool formLoadLocksIsolation = false;
  // Unticking "Enhanced isolation" frees "Isolation"; ticking it locks "Isolation" where
  // the type's isolation is NotEnhanced.
  bool untickFreesIsolation = true;
  // The type needs the kit's calibrated thru: a kit without one makes the two-kit type
  // the chosen one, and the library's MeasCal refuses the type's steps.
  bool needsKitThru = false;
  // A calibration file of the type sets the step buttons (SetCalButtons); a TRL file
  // leaves them as they are.
  bool fileSetsButtons = true;
};

struct CalTypeRow {
  CalKind kind;
  DialogControl CalibrationController::* option;  // the option button of the type frame
  int optionNumber;                               // its number, as a calibration file's read names it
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
  CalPairSteps pairs;  // the one-kit pair only
  CalLibraryMeasure libraryMeasure;
  CalDialogRules dialogRules;
};

std::span<const CalTypeRow> CalTypes();
const CalTypeRow& CalTypeOf(CalKind kind);
// The row with the library's keyword, nullptr for none.
const CalTypeRow* CalTypeOfKeyword(const std::string& keyword);
// The row the library's MeasCal measures under the keyword, nullptr for none.
const CalTypeRow* CalTypeMeasuredAs(const std::string& keyword);
// The row of the option button with that number (Option9: 9), nullptr for none.
const CalTypeRow* CalTypeOfOptionNumber(int number);
// The row Form_Load chooses for the calibration in force, nullptr for none.
const CalTypeRow* CalTypeChosenOnLoad(CalInForce k);

// Whether the steps a type requires are done (the TRL/TRM rule is Apply Cal's own).
bool RequiredStepsDone(CalRequired required, const CalStepState& f);

// The six calibration flags of the type: the row's set, the others cleared.
void SetCalTypeFlags(CalFlags& c, const CalTypeRow& row);
// No calibration in force: the six calibration flags cleared.
void ClearCalTypeFlags(CalFlags& c);

}  // namespace vorn
