// Every hook a controller of the assembled program can call is set: a links or ports
// member left empty, or a window hook the program does not override, makes a button or
// a file load silently do nothing. The hooks left empty on purpose are listed with
// their reasons; a hook added to one of these structs must be named here, and an
// exception that no longer applies must go.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "app/gui/marker_limit_tools.h"
#include "app/gui/setup_output_tools.h"
#include "calkit/gui/kit_dialogs.h"
#include "hook_fields.h"
#include "setup/enhancement/enhancement_dialog.h"
#include "setup/enhancement/td_settings.h"
#include "simulated_program.h"

namespace vorn::test {
namespace {

// Left empty in the program on purpose.
const std::map<std::string, std::string> kLeftEmpty = {
    {"StartupWindow::CreateImageWriter",
     "the graphics tools make the image writer with their window; the start-up has none to make"},
    {"CalWindowHooks::LimitsCheckOff",
     "its box belongs to the older limit dialog, which the program does not have; the plan entry clears "
     "LimitsActive itself"},
    {"DialogFields::CalibrationLevelText",
     "the library's hidden calibration dialog only: the program's settings commands do not write it"},
    {"KitFormLinks::MixerText8", "the conversion-loss dialog reads the port-1 kit name each time it is shown"},
};

// A window hook of `Base` that `Program` overrides: the pointer to the member names
// the program's own function.
#define VORN_OVERRIDDEN(Base, name) \
  {#Base "::" #name, !std::is_same_v<decltype(&Program::name), decltype(&Base::name)>}

// TEST_F needs a fixture that can be built without arguments, so this one hands the base class its
// text itself.
struct ProgramHooks : SimulatedProgram {
  ProgramHooks() : SimulatedProgram("vorn_program_hooks_") {}
};

TEST_F(ProgramHooks, EveryHookAControllerCallsIsSetButTheListedExceptions) {
  // The hooks are read from a started program, so what is checked is the wiring the start-up
  // leaves behind, not that of controllers built singly.
  auto p = StartProgram();
  CalibrationTools& cal = Cal(*p);
  SetupOutputTools& setup = GroupOf<SetupOutputTools>(*p);
  MarkerLimitTools& markers = GroupOf<MarkerLimitTools>(*p);
  // This has to stop the test, because the list below goes through the pointer to reach the box's
  // links.
  ASSERT_NE(p->Kits().EcalBox(), nullptr);

  // A name is tied to its member only by position, so each list must keep the order in which the
  // struct declares its members. If the third member is empty, the third name is reported; two
  // names swapped would blame the wrong hook. The struct's name and the hook's name together form
  // the key used in kLeftEmpty, as in CalWindowHooks::LimitsCheckOff, so a rename has to be made
  // in both places.
  const std::vector<HookStruct> structs = {
      Hooks("CalFileHost",
            {"SetIFBandwidth", "RestartAveraging", "SetCWTime", "InterpolateFactoryTerms", "LoadEcal", "CalKitApply",
             "ShowLoadedControls", "LimitsReLoad", "UpdateDisplayButtons", "UpdateActiveChannelLabels", "RedrawGraph",
             "LoadFreqSweep", "SetIdlePoint", "SelectCalTypeOption", "SetCalButtons", "RefreshCalibrationDialog",
             "SetDefaultScheme", "MarkersFormLoad", "TemperatureTick", "BusyPointer", "SetDefaultVariables",
             "Demo_CloseFiles", "EndProgram"},
            p->CalHost()),
      Hooks("DialogFields",
            {"CalibrationProgress", "StartupProgress", "CalibrationText7", "CalibrationLevelText", "EnhanceText3",
             "EnhanceText5", "UpdateTrigButtons", "AverButtonPlainColour", "BusyPointer"},
            p->Fields()),
      Hooks("CalWindowHooks",
            {"SetCalButtonColour", "UpdateDisplayButtons", "MemoryOff", "LimitsCheckOff", "EnhanceLevelText",
             "EnhanceCWTimeText", "EnhanceRefPlaneText", "TdrOptsTimes", "ShowTdrSettings", "ShowIsoInfo", "Repaint",
             "Hide"},
            cal.Controller().Hooks()),
      Hooks("EnhancementLinks",
            {"SetIFBandwidth", "SetCWTime", "SetPort1LevelPlan", "RestartAveraging", "RedrawGraph", "ShowUpdating",
             "ShowUpdating2", "CalibrationLevelText", "EnhanceButtonOn", "OpenDocument", "Changed"},
            setup.Enhancement().Links()),
      Hooks("TdOptionsLinks", {"RedrawGraph", "DomainButtonOn", "Changed"}, setup.TdOptions().Links()),
      Hooks("TdrSweepLinks", {"CalibrationSweepFrame", "EnhancementDielectric", "TdrOptsButtonPlain", "Changed"},
            setup.TdrSweep().Links()),
      Hooks("KitFormLinks",
            {"CalibrationText4", "CalibrationText5", "CalibrationNonInsertable", "CalibrationSelectInsertable",
             "CalibrationEnhancedIsoEnabled", "CalibrationRefresh", "MixerText8", "ShowKitEditor", "IdentifyEcal",
             "ShowEcalBox"},
            p->Kits().KitForm().Links()),
      Hooks("EcalBoxLinks", {"CalibrationLockEnhancedIso", "InterpolateFactoryTerms", "TimedMessage"},
            p->Kits().EcalBox()->Links()),
      Hooks("MemorySetupLinks", {"RedrawGraph", "UpdateDisplayButtons", "MemoryButtonOn"}, markers.Memory().links),
      Hooks("DisplaySetupLinks", {"ShowRefPlane", "UpdateActiveChannelLabels", "RedrawGraph", "DisplayButtonOn"},
            markers.Display().links),
      Hooks("MarkerLinks",
            {"MarkersButtonOn", "SelectDisplayActiveChannel", "RestoreSelectedDisplay", "ShowRefPlane",
             "UpdateActiveChannelLabels"},
            markers.Markers().links),
      Hooks("MainWindowPorts",
            {"redrawGraph", "resetMarkerTraceButtons", "applyMemoryMathEnabled", "showUpdating", "showUpdating2",
             "showClosing", "showSaveonTrigTarget", "showSaveonTrigForm", "syncView"},
            p->Controls().Ports()),
      Hooks("ShellHooks", {"stopMeasurement", "showClosing", "hideUpdating", "rerunStartup", "endProgram"},
            p->Shell().Hooks()),
  };
  // These hooks are virtual-style members and not stored functions, so they cannot be tested for
  // empty. The macro compares types instead: when Program only inherits a function, &Program::name
  // still has the type of a pointer to a member of the base, the two types are equal and the entry
  // is false. An override changes the class in that type and gives true. Nothing is called, and a
  // hook name with overloads would not compile here.
  const std::map<std::string, bool> windowHooks = {
      VORN_OVERRIDDEN(DefaultsWindow, SetUpGraphPicture),
      VORN_OVERRIDDEN(DefaultsWindow, ShowCalKitForm),
      VORN_OVERRIDDEN(DefaultsWindow, ClearSaveonTrigBox),
      VORN_OVERRIDDEN(StartupWindow, CreateImageWriter),
      VORN_OVERRIDDEN(StartupWindow, ScaleFormToScreen),
      VORN_OVERRIDDEN(StartupWindow, SetBusyPointer),
      VORN_OVERRIDDEN(StartupWindow, SetDefaultScheme),
      VORN_OVERRIDDEN(StartupWindow, ShowMainWindow),
      VORN_OVERRIDDEN(StartupWindow, ShowInitialising),
      VORN_OVERRIDDEN(StartupWindow, ShowSelectDemo),
      VORN_OVERRIDDEN(StartupWindow, ShowHardwareInfoText),
      VORN_OVERRIDDEN(StartupWindow, FillMarkerDialog),
      VORN_OVERRIDDEN(StartupWindow, Timer1Tick),
      VORN_OVERRIDDEN(MainWindowHooks, RepaintUpdating),
      VORN_OVERRIDDEN(MainWindowHooks, MemoryHoldOff),
      VORN_OVERRIDDEN(MainWindowHooks, ShowCalibrationDialog),
      VORN_OVERRIDDEN(MainWindowHooks, ControlsChanged),
  };
  // Exceptions go by the full key, so one struct's exception does not excuse another.
  // CalibrationLevelText may be empty in DialogFields, but the hook of the same name in
  // EnhancementLinks must be set.
  ExpectHooksSet("the program", structs, windowHooks, kLeftEmpty);
}

// The counting itself: a struct of hooks, with its empty members found by position.
TEST(HookFields, CountsTheMembersAndFindsTheEmptyOnes) {
  // Mixes two function signatures with a plain pointer, since the structs checked above need not
  // hold members of a single type.
  struct Three {
    std::function<void()> a;
    int* b = nullptr;
    std::function<int(int)> c;
  };
  // The count comes from the type alone at compile time, so a wrong one stops the build before any
  // test runs.
  static_assert(kHookCount<Three> == 3);
  // Ties the counting to a real struct: 12 is also the number of names listed for CalWindowHooks
  // in the test above. A hook added to that struct means changing both.
  static_assert(kHookCount<CalWindowHooks> == 12);
  int x = 0;
  // The lambda fills a, the address of x fills b and c stays an empty function, which gives true,
  // true, false in declaration order. The empty member is the last one, so the result also shows
  // that the positions are not reversed.
  Three t{[] {}, &x, {}};
  EXPECT_EQ(HooksSet(t), (std::vector<bool>{true, true, false}));
}

}  // namespace
}  // namespace vorn::test
