// The rows of the seven calibration types.

#include "calibration/cal_types.h"

#include <array>

namespace vorn {

namespace {

using C = CalibrationController;
using S = CalStepState;
using T = CalTermComputer;

constexpr const char* kLoadTip = "Click to measure matched load Standard";
// Shared by kShort and kShortOpen, which is why the open stands in brackets: only the second of
// them marks the open as done too.
constexpr const char* kShortTip = "Click to measure short (and open) circuit Standard";
constexpr const char* kOpenTip = "Click to measure open circuit Standard";
// The answer to a standard that lies outside a one-parameter type: the S11 row refuses "ISOLATION"
// and "THRU" with it, the S21 row "SHORT", "OPEN" and "LOAD".
constexpr const char* kInvalid = "Invalid request";

// The done flag is a pointer to a member of CalStepState, so the constant holds no state itself;
// it has to be applied to a CalStepState to be read or set.
constexpr CalStepButton kLoad{"Load", kLoadTip, &S::CalLoadDone};
constexpr CalStepButton kShort{"Short", kShortTip, &S::CalShortDone};
// The one-kit and unknown-thru rows carry this button as well, but with openEnabled false, since
// kShortOpen already marks CalOpenDone there.
constexpr CalStepButton kOpen{"Open", kOpenTip, &S::CalOpenDone};
// The one-kit pair: the short and the open in one step.
constexpr CalStepButton kShortOpen{"Short/Open", kShortTip, &S::CalShortDone, &S::CalOpenDone};

// A step the dialog measures with one of its acquisitions.
template <void (CalibrationController::*M)()>
void Run(CalibrationController& c) {
  (c.*M)();
}
// A route needs a plain function taking the controller, so the member function is a template
// argument and each one gets its own Run. byModule stays false: the acquisition runs in the dialog
// even while the module is in use.
template <void (CalibrationController::*M)()>
constexpr CalStepRoute kOwn{&Run<M>};
// Differs from kOwn only in byModule, so moving a step from one to the other decides whether the
// module's sequence can take it over.
template <void (CalibrationController::*M)()>
constexpr CalStepRoute kOwnOrModule{.acquire = &Run<M>, .byModule = true};
// Both acquire and dialog stay null, which is what makes a route empty.
constexpr CalStepRoute kNothing{};
// The one-kit pair's load and short: the step dialogs, both combinations.
constexpr CalStepRoute kMatchDialog{.dialog = &CalOtherSteps::ShowMatchCal, .bothPairs = true, .byModule = true};
// Two positions are needed because the short and the open sit on opposite ports and then change
// places; one position alone would leave each port with only one of its two reflections.
constexpr CalStepRoute kShortDialog{.dialog = &CalOtherSteps::ShowShortCal, .bothPairs = true, .byModule = true};

// CalUTFromTerms makes SetCalTypeFlags leave CalUT alone. The two-kit, one-kit and unknown-thru
// rows share this; the TRL row sets Cal12Term without it, so its CalUT ends up cleared.
constexpr CalTypeFlags kTwelveTerm{.Cal12Term = true, .CalUTFromTerms = true};

// The one-kit isolation: a plain one is kept as the base terms too.
void OneKitIsolation(CalibrationController& c) { c.Isolation_Cal4(true); }

// In the order of CalKind; the columns in the order of CalTypeRow.
const std::array<CalTypeRow, 7> kRows = {{
    {CalKind::S11, &C::Option3, 3, &C::Option3_Click, "S11", CalRequired::Reflections,
     "S11 Calibration Not Complete", false, {.CalS11 = true}, "S11", "S11", "S11 Cal", nullptr,
     kLoad, kShort, kOpen, true, true, true, false, IsolationButton::Never, EnhancedIsoBox::Off,
     false, StepFlagsOnChoice::Cleared, false, false, false, false, CalModule::S11,
     kOwnOrModule<&C::Match_Cal>, kOwnOrModule<&C::Short_Cal>, kOwnOrModule<&C::Open_Cal>, kNothing, kNothing,
     {&T::Compute_OnePortTerms}, {},
     {.keyword = "S11", .standards = LibraryStandards::Named, .ecal = true, .refused = {"ISOLATION", "THRU"},
      .refusal = kInvalid},
     {.chosenOnLoad = true, .formLoadLocksIsolation = true, .untickFreesIsolation = false}},
    {CalKind::S21, &C::Option4, 4, &C::Option4_Click, "S21", CalRequired::Thru, "Through Cal Not Done", true,
     {.CalS21 = true}, "S21", "S21", "S21 Cal", nullptr, kLoad, kShort, kOpen, false, false, false, true,
     IsolationButton::Always, EnhancedIsoBox::Off, false, StepFlagsOnChoice::Cleared, false, false, false,
     false, CalModule::None, kNothing, kNothing, kNothing, kOwn<&C::Isolation_Cal>, kOwn<&C::ThruCal>,
     {&T::Compute_ResponseTerms}, {},
     {.keyword = "S21", .standards = LibraryStandards::Named, .refused = {"SHORT", "OPEN", "LOAD"},
      .refusal = kInvalid},
     {.chosenOnLoad = true}},
    // The one-path terms: a completed load step counts as the isolation.
    {CalKind::S11S21, &C::Option6, 6, &C::Option6_Click, "S11+S21", CalRequired::ReflectionsAndThru,
     "Calibration Not Complete", true, {.CalS11S21 = true}, "both", "both", "S11+S21 Cal", nullptr,
     {"Load", kLoadTip, &S::CalLoadDone, &S::CalIsoDone}, kShort, kOpen, true, true, true, true,
     IsolationButton::Never, EnhancedIsoBox::On, false, StepFlagsOnChoice::Cleared, false, false, false,
     false, CalModule::Refused, kOwnOrModule<&C::Match_Cal3>, kOwnOrModule<&C::Short_Cal3>,
     kOwnOrModule<&C::Open_Cal3>, kOwnOrModule<&C::Isolation_Cal3>, kOwnOrModule<&C::ThruCal3>,
     {.compute = &T::Compute_S11S21Terms, .onePortFirst = true}, {},
     {.keyword = "S11+S21", .standards = LibraryStandards::Named}, {.chosenOnLoad = true}},
    {CalKind::TwoKit, &C::Option5, 5, &C::Option5_Click, "ALL", CalRequired::ReflectionsAndThru,
     "Calibration Not Complete", false, kTwelveTerm, "All", "All", "12 Term Cal", "12 Term Cal (U/T)",
     kLoad, kShort, kOpen, true, true, true, true, IsolationButton::NotWithModule, EnhancedIsoBox::Free,
     true, StepFlagsOnChoice::Cleared, false, false, false, false, CalModule::Insertable,
     kOwnOrModule<&C::Match_Cal2>, kOwnOrModule<&C::Short_Cal2>, kOwnOrModule<&C::Open_Cal2>,
     kOwnOrModule<&C::Isolation_Cal4>, kOwnOrModule<&C::ThruCal2>,
     {.compute = &T::Compute_TwoKitTerms, .unknownThruWithModule = true}, {},
     {.keyword = "ALL", .standards = LibraryStandards::Named, .isoChoosesEnhanced = true},
     {.chosenOnLoad = true, .formLoadLocksIsolation = true}},
    {CalKind::OneKit, &C::Option7, 7, &C::Option7_Click, "ALLN", CalRequired::ReflectionsAndThru,
     "Calibration Not Complete", false, kTwelveTerm, "All", "Alln", "12 Term Cal", "12 Term Cal (U/T)",
     kLoad, kShortOpen, kOpen, true, true, false, true, IsolationButton::NotEnhanced, EnhancedIsoBox::Free,
     false, StepFlagsOnChoice::Kept, true, true, false, false, CalModule::UnknownThru, kMatchDialog,
     kShortDialog, {.dialog = &CalOtherSteps::ShowOpenCal}, {&OneKitIsolation},
     kOwnOrModule<&C::ThruCal4>,
     {.compute = &T::Compute_ThruStdTerms, .unknownThruWithModule = true, .enhancedIsoFromBox = true},
     {.match = &C::Match_Cal4, .shortOpen = &C::ShortOpen_Cal, .libraryMatch = &C::Match_Cal4,
      .libraryShortOpen = &C::ShortOpen_Cal, .libraryThru = &C::ThruCal4},
     {.keyword = "ALLN", .standards = LibraryStandards::PortPairs}, {.needsKitThru = true}},
    {CalKind::UnknownThru, &C::Option9, 9, &C::Option9_Click, "ALLUT", CalRequired::ReflectionsAndThru,
     "Calibration Not Complete", false, kTwelveTerm, "All", "Alln", "12 Term Cal", "12 Term Cal (U/T)",
     kLoad, kShortOpen, kOpen, true, true, false, true, IsolationButton::NotEnhanced, EnhancedIsoBox::Free,
     false, StepFlagsOnChoice::Kept, true, true, true, true, CalModule::UnknownThru, kMatchDialog,
     kShortDialog, kNothing, kOwn<&C::Isolation_Cal5>,
     {.dialog = &CalOtherSteps::ShowThruCalForm, .byModule = true},
     {.compute = &T::Compute_UnknownThruTerms, .enhancedIsoFromBox = true},
     {.match = &C::Match_Cal5, .shortOpen = &C::ShortOpen_Cal2, .libraryMatch = &C::Match_Cal5,
      .libraryShortOpen = &C::ShortOpen_Cal, .libraryThru = &C::ThruCal5},
     {.keyword = "ALLUT", .standards = LibraryStandards::PortPairs, .ecal = true}, {}},
    // TRL / TRM: "Load" measures the lines, "Short" the reflect, "Open" the match.
    {CalKind::TRL, &C::Option10, 10, &C::Option10_Click, "ALLTRL", CalRequired::TrlStandards, nullptr, false,
     {.Cal12Term = true, .CalTRL = true}, nullptr, nullptr, "12 Term Cal (TRL)", nullptr,
     {"Line", "Click to measure delay line Standard(s)", &S::CalLoadDone},
     {"Reflect", "Click to measure Reflect Standard", &S::CalReflectDone},
     {"Load", "Click to measure Matched Load Standard", &S::CalOpenDone, &S::CalMatchDone}, true, true, true,
     true, IsolationButton::LibraryOnly, EnhancedIsoBox::Locked, true, StepFlagsOnChoice::TrlStandardsCleared,
     false, true, true, false, CalModule::None, {.linesByBand = true},
     {[](C& c) { c.TRL_ReflectCal(""); }}, {[](C& c) { c.TRL_LineCal("Match"); }},
     {.dialog = &CalOtherSteps::TRL_IsolationCal, .libraryOnly = true},
     // The thru counts as measured once it ran; an abort still leaves the button unmarked.
     {[](C& c) {
       // Apply Cal's TRL check reads CalThruStepDone, which is a different flag from the
       // ThruCalDone set after this call.
       c.TRL_ThruCal("");
       c.State().calStep.ThruCalDone = true;
     }},
     {.compute = &T::Compute_TRLTerms, .factoryFirstInLibrary = true}, {},
     {.keyword = "TRL", .standards = LibraryStandards::Trl, .refused = {"SHORT", "OPEN"},
      .refusal = "Invalid Standard for TRL"},
     {.fileSetsButtons = false}},
}};

}  // namespace

// The span views kRows itself, which lives as long as the program, so callers may keep it or
// pointers to its rows.
std::span<const CalTypeRow> CalTypes() { return kRows; }

// The kind is used directly as an index and the row's own kind is not compared with it. The rows
// must therefore follow the enumerators without gaps: swapping two rows would silently give each
// type the other's terms, flags and steps.
const CalTypeRow& CalTypeOf(CalKind kind) { return kRows[static_cast<std::size_t>(kind)]; }

const CalTypeRow* CalTypeOfKeyword(const std::string& keyword) {
  // The match is exact, including case, and every row must have a keyword because it is compared
  // without a null check. "ALLTRL" finds the TRL row here, while "TRL" finds nothing.
  for (const CalTypeRow& r : kRows)
    if (keyword == r.keyword) return &r;
  return nullptr;
}

const CalTypeRow* CalTypeMeasuredAs(const std::string& keyword) {
  // For TRL the names are the other way round from CalTypeOfKeyword: "TRL" finds the row and
  // "ALLTRL" does not. The null check comes first because a row may leave this keyword out, and
  // comparing a string with a null pointer is undefined.
  for (const CalTypeRow& r : kRows)
    if (r.libraryMeasure.keyword && keyword == r.libraryMeasure.keyword) return &r;
  return nullptr;
}

const CalTypeRow* CalTypeOfOptionNumber(int number) {
  // Option numbers are not row positions, hence the search: 5 is the fourth row and 6 the third. A
  // number no row has, such as 8, gives nullptr.
  for (const CalTypeRow& r : kRows)
    if (r.optionNumber == number) return &r;
  return nullptr;
}

const CalTypeRow* CalTypeChosenOnLoad(CalInForce k) {
  for (const CalTypeRow& r : kRows) {
    // Four rows set Cal12Term, but only the two-kit row is also chosenOnLoad, so a two-port
    // calibration matches exactly one row. Setting the rule on a second 12-term row would make the
    // result depend on row order.
    if (!r.dialogRules.chosenOnLoad) continue;
    const CalTypeFlags& t = r.flags;
    if ((t.CalS11 && k == CalInForce::S11) || (t.CalS21 && k == CalInForce::S21) ||
        (t.CalS11S21 && k == CalInForce::S11S21) || (t.Cal12Term && IsTwoPort(k)))
      return &r;
  }
  return nullptr;
}

bool RequiredStepsDone(CalRequired required, const CalStepState& f) {
  // The one-kit pair meets this without a separate open step, because its short/open button names
  // both flags. Isolation is not looked at here; Apply Cal asks about it separately.
  const bool reflections = f.CalLoadDone && f.CalShortDone && f.CalOpenDone;
  switch (required) {
    case CalRequired::Reflections: return reflections;
    case CalRequired::Thru: return f.CalThruStepDone;
    case CalRequired::ReflectionsAndThru: return reflections && f.CalThruStepDone;
    // The answer for TRL is false whatever has been measured, since the rule needs the sweep plan
    // and the kit's bands. App_Cal_Click tests for TrlStandards before calling, and any other
    // caller must do the same.
    case CalRequired::TrlStandards: break;
  }
  return false;
}

void SetCalTypeFlags(CalFlags& c, const CalTypeRow& row) {
  // ApplyCalibration calls this after ComputeTerms, and the order matters: CalUT is decided by the
  // computation and only kept or cleared here.
  const CalTypeFlags& t = row.flags;
  // Every flag is assigned, not just the true ones, so nothing remains of the type applied before.
  c.CalS11 = t.CalS11;
  c.CalS21 = t.CalS21;
  c.CalS11S21 = t.CalS11S21;
  c.Cal12Term = t.Cal12Term;
  c.CalTRL = t.CalTRL;
  // Example: a two-kit calibration with the module in use has CalUT set by ComputeTerms, keeps it
  // here and can get the "12 Term Cal (U/T)" text. An S11 calibration applied next clears it.
  if (!t.CalUTFromTerms) c.CalUT = false;
}

// Only the type flags go; CalOn, CalType, EnhancedIso and InterpolateCal keep their values and are
// left to the caller.
void ClearCalTypeFlags(CalFlags& c) { c.Cal12Term = c.CalS21 = c.CalS11 = c.CalS11S21 = c.CalUT = c.CalTRL = false; }

}  // namespace vorn
