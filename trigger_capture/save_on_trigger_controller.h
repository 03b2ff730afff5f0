#pragma once
// The "Save on trigger utility" dialog's capture side, UI-free: preparing a capture,
// appending each triggered sweep, the recorded calibration type, copying a captured
// sweep back into the live data and the target entry. The measurement loops reach it as
// their SaveOnTrigger port.
//
// The capture never passes the 1024 sweeps the set holds nor the target: a sweep that
// would go beyond either is not taken and the run is stopped; lowering the target to or
// below the count while a run goes on stops it at once.

#include <functional>
#include <string>
#include <vector>

#include "controls/dialog_control.h"
#include "platform/services.h"
#include "state/vna_state.h"
#include "sweep/loop_ports.h"
#include "trigger_capture/capture_graph.h"
#include "trigger_capture/capture_plots.h"
#include "trigger_capture/capture_set.h"
#include "trigger_capture/sot_export.h"
#include "trigger_capture/sot_status_file.h"
#include "trigger_capture/window_printer.h"

namespace vorn {

// The dialog's help note, opened from the data folder.
inline constexpr const char* kSaveOnTriggerHelpDocument = "SOT_Help.pdf";

inline constexpr int kSotStatusPanel = 11;
inline constexpr const char* kInvalidTargetText =
    "Invalid number of sweeps to capture. Valid number is between 2 and 1024. Number will be "
    "set to nearest valid value.";

class SaveOnTriggerController final : public SaveOnTrigger {
public:
  // stopRun: the main window's STOP handler, run when the capture ends a run itself.
  SaveOnTriggerController(VnaState& state, const Services& services, CaptureGraph& graph,
                          std::function<void()> stopRun);
  // The services are held by reference: a temporary is refused.
  SaveOnTriggerController(VnaState&, const Services&&, CaptureGraph&, std::function<void()>) = delete;

  // SaveOnTrigger
  void CaptureSweepInit() override;
  void CaptureSweep() override;

  void RecordCalType() { vorn::RecordCalType(set_, state_.cal); }
  // "OK", "Invalid sweep" or "Sweep plans do not match".
  std::string Copy_Sweep(int sweep);
  // The eight arrays of a copy back, in the order of CaptPart.
  using SweepArrays = std::array<PointArray*, kCaptParts>;
  // The same into other arrays (the remote library's memory traces): the parameters
  // the calibration in force has data for. Null arrays are skipped.
  std::string Copy_Sweep(int sweep, const SweepArrays& into);

  // The dialog.
  void Form_Load();
  void Show();
  void Command1_Click() { Form.Visible = false; }  // "Exit"
  // A close request from the frame: refused, the dialog hidden. True: cancel the close.
  bool QueryUnload() {
    Form.Visible = false;
    return true;
  }
  void Command3_Click();  // "Apply target"
  // The main window's target question was answered with n.
  void SetTargetFromQuestion(double n);
  // File > "Save status and data" / "Load status and data".
  void Save_status_Click();
  void Load_status_Click();
  // "Save" of the "Save captured data" panel.
  void Command4_Click();
  // "Plot" of the "Plot captured data" panel.
  void Command2_Click();
  // File > "Save Graphics"; Help.
  void Save_Graphics_Click();
  void Help_SOT_Click();
  // File > "Print Form" through the window printer the view provides.
  void Print_form_Click();
  WindowPrinter* Printer = nullptr;
  // Opens a document with its associated program (the program plugs in the desktop's
  // opener); false when it could not.
  std::function<bool(const std::string&)> OpenDocument;
  // The active channel's reference plane for the Touchstone header (the display set-up
  // fills it in); unset: no plane, in air.
  std::function<SotTouchstoneHeader()> TouchstoneHeader;

  const CaptureSet& Set() const { return set_; }
  const VnaState& State() const { return state_; }
  CaptureSet& MutableSet() { return set_; }

  DialogControl Form;
  DialogControl Text1;  // target
  DialogControl Text2;  // number captured
  DialogControl Text3;  // Ymax
  DialogControl Text4;  // Ymin
  std::vector<std::string> Y1_axis;
  int Y1_axisIndex = -1;
  // The plot and save panels' boxes, options and texts the status file keeps (Text3,
  // Text4 and the format list are the controls above).
  SotPanelSettings Panel;
  DialogControl Check12;  // "Normalise to sweep" (Value)
  DialogControl Text8;    // its sweep number

private:
  void ShowCount();
  // Unticks the boxes (S11, S21, S12, S22) of parameters the calibration in force has
  // no data for, each with its message.
  void UntickUncalibrated(std::array<int, 4>& box);
  void StopRun();

  VnaState& state_;
  const Services& svc_;
  CaptureGraph& graph_;
  std::function<void()> stopRun_;
  CaptureSet set_;
  bool loaded_ = false;
};

}  // namespace vorn
