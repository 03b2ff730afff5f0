// The classes that keep a const reference to what they are built from take an lvalue
// only: a temporary would dangle once the constructing expression ends.

#include <functional>
#include <type_traits>

#include "calibration/gui/calibration_window.h"
#include "calibration/gui/step_dialog_windows.h"
#include "calibration/standard_models.h"
#include "instrument/demo_emulator.h"
#include "instrument/plan_records.h"
#include "instrument/plan_upload.h"
#include "instrument/settings_commands.h"
#include "instrument/table_reader.h"
#include "sim/analyser_service.h"
#include "sim/analyser_sim.h"
#include "sim/mixer_setup_sim.h"
#include "sim/plan_decoder.h"
#include "state/colour_state.h"
#include "sweep/collector_adapters.h"
#include "sweep/point_readers.h"
#include "sweep/trace_format.h"
#include "trigger_capture/save_on_trigger_controller.h"
#include "utilities/amp_test_support.h"

namespace vorn {
namespace {

// Constructible from `Kept&` in the position of Kept, and not from `Kept&&`.
template <class T, class Kept, class... Before>
struct Refuses {
  // The arguments before the kept one are fixed by the struct and those after it by the call,
  // because two packs in a single template argument list could not be told apart.
  template <class... After>
  static constexpr bool Temporary() {
    // The first half guards the second: a wrong or outdated argument list is not constructible
    // from anything, so the negative half alone would pass without testing the rvalue. The lvalue
    // is const, so a constructor that asks for a non-const reference fails here too.
    return std::is_constructible_v<T, Before..., const Kept&, After...> &&
           !std::is_constructible_v<T, Before..., Kept&&, After...>;
  }
};

using Stop = std::function<void()>;

static_assert(Refuses<TraceFormatter, Services, VnaState&, GraphPort&>::Temporary());
// Kept is written first but tested in its own position: this asks for (VnaState&, const Services&,
// CaptureGraph&, Stop), then for the same list with Services&&.
static_assert(Refuses<SaveOnTriggerController, Services, VnaState&>::Temporary<CaptureGraph&, Stop>());
static_assert(Refuses<InstrumentTableReader, Services, VnaState&, UsbLink&>::Temporary<const DialogFields&>());
// The reader takes two such references, so it is asserted once for each. The other one is passed
// as a const lvalue both times, so that only the argument under test can cause the refusal.
static_assert(Refuses<InstrumentTableReader, DialogFields, VnaState&, UsbLink&, const Services&>::Temporary());
static_assert(Refuses<PlanUploader, Services, VnaState&, UsbLink&, InstrumentTableReader&>::Temporary<
              const DialogFields&>());
static_assert(Refuses<SettingsCommands, DialogFields, VnaState&, UsbLink&, InstrumentTableReader&, PlanUploader&,
                      const Services&>::Temporary());
static_assert(Refuses<CalibrationWindow, ColourRoles, CalibrationController&>::Temporary<QWidget*>());
static_assert(Refuses<StepDialogWindow, ColourRoles, StepDialogsController&, StepDialog>::Temporary<QWidget*>());
static_assert(Refuses<QtCalOtherSteps, ColourRoles, CalibrationController&, Prompter*>::Temporary<QWidget*>());
static_assert(Refuses<StandardModels, VnaState>::Temporary<Prompter&>());
static_assert(Refuses<DemoEmulator, VnaState>::Temporary<Prompter&>());
static_assert(Refuses<PlanEncoder, InstrumentTablesState, PlanUploadState&>::Temporary<int, int, double, double,
                                                                                        double, float>());
static_assert(Refuses<ReaderPortAdapter, VnaState, PointReaders&>::Temporary<QueueCountFn>());
static_assert(Refuses<AmpLevelSweep, AmpTestPorts>::Temporary());
static_assert(Refuses<sim::AnalyserService, PlanDecoder, AnalyserSim&>::Temporary());
static_assert(Refuses<sim::MixerSetupSim, PlanDecoder, AnalyserSim&>::Temporary());

}  // namespace
}  // namespace vorn
