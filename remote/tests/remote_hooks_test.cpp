// Every hook a controller of the library can call is set once the library's windows are
// installed, as its builds install them: a links member left empty makes a button of a
// shown dialog, or a remote method, silently do nothing. The hooks the library leaves
// empty on purpose are listed with their reasons; a hook added to one of these structs
// must be named here, and an exception that no longer applies must go.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/tests/hook_fields.h"
#include "calibration/calibration_controller.h"
#include "platform/tests/qt_test_app.h"
#include "remote/gui/remote_dialog_windows.h"
#include "remote/remote_calibration.h"
#include "remote/remote_dialogs.h"
#include "remote/remote_kits.h"
#include "remote/tests/remote_calibration_rig.h"

namespace vorn::remote::test {
namespace {

using vorn::test::ExpectHooksSet;
using vorn::test::Hooks;
using vorn::test::HookStruct;

// The calibration dialog's writes into the program's other windows: its library build
// does not make them.
constexpr const char* kProgramWindowsOnly =
    "the library's build of the calibration dialog does not call it: the program's windows only";

// What the program's main window shows: the library has none.
constexpr const char* kNoMainWindow = "the library has no main window: no trigger or Average buttons, no pointer";

// Left empty in the library on purpose.
const std::map<std::string, std::string> kLeftEmpty = {
    {"DialogFields::UpdateTrigButtons", kNoMainWindow},
    {"DialogFields::AverButtonPlainColour", kNoMainWindow},
    {"DialogFields::BusyPointer", kNoMainWindow},
    {"DialogFields::EnhanceText3", "the library's build of the settings commands does not write it"},
    {"DialogFields::EnhanceText5", "the library's build of the settings commands does not write it"},
    {"KitFormLinks::CalibrationRefresh",
     "the library's calibration window is shown only from its own call and reads the dialog as it opens"},
    {"KitFormLinks::MixerText8", "the conversion-loss dialog reads the port-1 kit name each time it is shown"},
    {"EcalBoxLinks::TimedMessage",
     "the calibration-file reader's module load only; the library loads the module through its own method"},
    {"CalWindowHooks::SetCalButtonColour", kProgramWindowsOnly},
    {"CalWindowHooks::UpdateDisplayButtons", kProgramWindowsOnly},
    {"CalWindowHooks::MemoryOff", kProgramWindowsOnly},
    {"CalWindowHooks::LimitsCheckOff", kProgramWindowsOnly},
    {"CalWindowHooks::EnhanceLevelText", kProgramWindowsOnly},
    {"CalWindowHooks::EnhanceCWTimeText", kProgramWindowsOnly},
    {"CalWindowHooks::EnhanceRefPlaneText", kProgramWindowsOnly},
    {"CalWindowHooks::TdrOptsTimes", kProgramWindowsOnly},
    {"CalWindowHooks::ShowTdrSettings", kProgramWindowsOnly},
};

TEST(RemoteHooks, EveryHookAControllerCallsIsSetButTheListedExceptions) {
  TestApp();
  RemoteCalRig r;
  Session& s = r.s();
  InstallDialogWindows();
  RemoteKitDialogs& kits = s.kitDialogs();
  const std::vector<HookStruct> structs = {
      Hooks("CalWindowHooks",
            {"SetCalButtonColour", "UpdateDisplayButtons", "MemoryOff", "LimitsCheckOff", "EnhanceLevelText",
             "EnhanceCWTimeText", "EnhanceRefPlaneText", "TdrOptsTimes", "ShowTdrSettings", "ShowIsoInfo", "Repaint",
             "Hide"},
            s.calibration().Dialog().Hooks()),
      Hooks("KitFormLinks",
            {"CalibrationText4", "CalibrationText5", "CalibrationNonInsertable", "CalibrationSelectInsertable",
             "CalibrationEnhancedIsoEnabled", "CalibrationRefresh", "MixerText8", "ShowKitEditor", "IdentifyEcal",
             "ShowEcalBox"},
            kits.kitForm.Links()),
      Hooks("EcalBoxLinks", {"CalibrationLockEnhancedIso", "InterpolateFactoryTerms", "TimedMessage"},
            kits.ecalBox.Links()),
      Hooks("CalibrationKitLinks",
            {"Text4", "Text5", "NonInsertable", "SelectInsertable", "EnhancedIsoEnabled", "LockEnhancedIso"},
            kits.calibration),
      Hooks("DialogFields",
            {"CalibrationProgress", "StartupProgress", "CalibrationText7", "CalibrationLevelText", "EnhanceText3",
             "EnhanceText5", "UpdateTrigButtons", "AverButtonPlainColour", "BusyPointer"},
            s.fields()),
      Hooks("DialogHooks",
            {"diagnostics", "signalGenerator", "kitDialog", "calibrationDialog", "kitEditor", "ecalBox"},
            InstalledDialogHooks()),
  };
  ExpectHooksSet("the library", structs, {}, kLeftEmpty);
}

// The CW time the library sends shows in its hidden calibration dialog's time box, which
// the dialog's own Apply reads back.
TEST(RemoteHooks, TheHiddenCalibrationDialogsCwTimeBoxFollowsTheTimeSent) {
  RemoteCalRig r;
  Session& s = r.s();
  CalibrationController& d = s.calibration().Dialog();
  ASSERT_EQ(Call(s, "SetCWmode", {D(100), D(51), D(0), D(20)}), "OK");
  EXPECT_EQ(d.Text7.Caption, "20");
}

}  // namespace
}  // namespace vorn::remote::test
