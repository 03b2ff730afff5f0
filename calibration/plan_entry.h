#pragma once
// The sweep frame's "Apply" of the calibration dialog: reads and checks the plan boxes,
// rounds the entry and builds the grid, keeps, restores, interpolates or deletes the
// calibration in force, uploads the plan and rewrites the frame. The calibration itself
// and the dialog's steps are reached only through PlanCalibrationPort.

#include <functional>
#include <string>

#include "calibration/calibration_ports.h"
#include "controls/dialog_control.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

// What the Apply asks of the calibration dialog beyond its sweep frame; an empty entry
// is skipped.
struct PlanCalibrationPort {
  // Gives up the calibration in force: its flags cleared, "UnCal" shown.
  std::function<void()> Delete;
  // Puts the stored calibration and the plan it was measured on back in force.
  std::function<void()> Restore;
  // Interpolates the stored calibration onto the plan in force.
  std::function<void()> Interpolate;
  // The calibration steps start again: plain captions, no step done, the type's buttons.
  std::function<void()> RestartSteps;
  // Demo mode: the sweep frame shows the plan in force again.
  std::function<void()> ShowPlanInForce;
};

// The boxes of the sweep frame ("Set Sweep Frequency") that the Apply reads and writes.
struct SweepFrameBoxes {
  DialogControl& Option1;  // "MHz"
  DialogControl& Option2;  // "kHz"
  DialogControl& Option8;  // "GHz"
  DialogControl& Check1;   // "Centre/Span format"
  DialogControl& Check2;   // CW mode
  DialogControl& Text1;    // start or centre
  DialogControl& Text2;    // stop or span
  DialogControl& Text3;    // step
  DialogControl& Text6;    // level (dBm)
  DialogControl& Text7;    // CW time per point (ms)
  int& PntsComboIndex;     // the points list's selection, -1 none
};

class PlanEntry {
public:
  PlanEntry(VnaState& state, const Services& services, CalInstrument& instrument,
            const CalWindowHooks& hooks, GraphPort* graph, SweepFrameBoxes boxes,
            PlanCalibrationPort calibration);

  // "Apply", in its numbered steps; nothing while a calibration step measures.
  void Apply();
  // The start, stop and step boxes show the plan in the unit chosen (start and stop, or
  // centre and span); applyFormats: the formats "Apply" itself leaves.
  void ShowFrequencies(bool applyFormats);

private:
  bool Lib() const { return state_.IsLibrary(); }
  double MinStep() const { return Lib() ? 100.0 : 10.0; }
  MsgResult Say(const std::string& text, const std::string& title = {},
                MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None);
  void Panel(int panel, const std::string& text);
  static void Call(const std::function<void()>& f) {
    if (f) f();
  }

  // 1. Demo mode: the plan in force shown again, nothing else.
  bool RefusedInDemoMode();
  // 3. The unit selected.
  void TakeUnit();
  // 4. The count of the selected list entry (the plan's when none is selected).
  int SelectedCount() const;
  // 5. The first display channel (1 to 4) set to the time domain, 0 none; the refusal of
  // a count it cannot take, before the calibration is touched.
  int TimeDomainChannel() const;
  bool RefusedCount(int tdChannel, int count);
  // 2. The calibration in force: kept (to interpolate) or deleted.
  void DecideOnCalibration();
  // 5. A time-domain calibration is not interpolated onto more points: the count and the
  // interpolation flag go back.
  bool RefusedTimeDomainInterpolation(int tdChannel, int oldPoints, bool oldInterpolate);
  // 6. The port-1 level.
  void TakeLevel();
  // 7. The start and stop (or centre and span) boxes into the plan, each value out of
  // range warned of and corrected.
  void EnterFrequencies();
  // 8. The step check; true when the span is to widen (step 10).
  bool StepTooSmall();
  // 9. The dialog repainted and the selected count taken again; the stop entered.
  double RetakeCount();
  // 10. A span of the smallest step at every point.
  void WidenSpan();
  // 11. The grid: harmonic for the time-domain counts, whole multiples of the smallest
  // step otherwise.
  void BuildGrid();
  // 13. The calibration steps and the display start again.
  void RestartStepsAndDisplay();
  // 14. The kept calibration interpolated onto the new plan, or restored with its own.
  void KeepOrRestore(double enteredStop);
  void ShowRestoredPlan();
  // 15. Status panel 6: the step, or " CW".
  void ShowStepPanel();
  // 16. CW mode on or off, with its time per point.
  void TakeCWMode();
  // 17. The note and the limit of the level above 6 GHz.
  void LimitLevelAbove6GHz();
  // 18. The time-domain window of a time-domain count.
  void SetTimeDomainTimes();
  // 19. The plan uploaded, the level shown.
  void LoadPlan();

  VnaState& state_;
  const Services& svc_;
  CalInstrument& inst_;
  const CalWindowHooks& hooks_;
  GraphPort* graph_;
  SweepFrameBoxes box_;
  PlanCalibrationPort cal_;
};

}  // namespace vorn
