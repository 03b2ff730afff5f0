#pragma once
// Calibration without the dialog: the library's hidden calibration dialog with the
// analyser, the error-term computations and the library's own TRL isolation step behind
// it; MeasCal measures one standard of a calibration type through the dialog's own step
// procedure and marks it measured, AppCal checks that the type's standards were measured
// and applies the calibration through the dialog's Apply Cal.
//
// The main step marks are the dialog's (LoadStepDone = CalLoadDone, ...,
// IsolationStepDone = CalIsoDone, ThruStepDone = CalThruStepDone, the TRL marks
// CalLineDone, CalReflectDone, CalMatchDone, the TRL thru ThruCalDone); the marks of the
// one-kit and unknown-thru pairs are kept here. A step that failed answers its failure
// and leaves the standard unmeasured.

#include <functional>
#include <memory>
#include <string>

#include "calibration/calibration_controller.h"
#include "sweep/moving_average.h"

namespace vorn {
class DialogEcalCalibration;
class KitTermComputer;
class LinkCalInstrument;
class PointReaders;
class UsbLinkStream;
}  // namespace vorn

namespace vorn::remote {

class Session;

// The one-kit and unknown-thru pair steps measured so far.
struct PairStepMarks {
  bool ShortP1Done = false, OpenP2Done = false;  // short on port 1, open on port 2
  bool ShortP2Done = false, OpenP1Done = false;  // open on port 1, short on port 2
  bool LoadP1Done = false;                       // load on port 1, short on port 2
  bool LoadP2Done = false;                       // load on port 2, short on port 1
};

inline constexpr const char* kNoDelayLines =
    "Current calibration kit has no delay lines. Line step is not available.";
inline constexpr const char* kOnlyTrm =
    "Stop frequency is below the cal kit delay line(s) min frequency. Only TRM cal possible.";
inline constexpr const char* kIncompleteCal = "Error (incomplete cal)";

class RemoteCalibration final : public CalOtherSteps {
public:
  explicit RemoteCalibration(Session& session);
  ~RemoteCalibration() override;
  RemoteCalibration(const RemoteCalibration&) = delete;
  RemoteCalibration& operator=(const RemoteCalibration&) = delete;

  CalibrationController& Dialog() { return *dialog_; }
  PairStepMarks& Pairs() { return pairs_; }

  // Measures one standard (both texts upper-cased): "OK", the step's failure, "Error"
  // for a pair outside the table (and "ALLN" without a calibrated thru in the kit), or
  // one of the two TRL line texts.
  std::string RemoteMCal(const std::string& calType, const std::string& standard);
  // Applies the calibration of an apply keyword (compared as given): "OK",
  // kIncompleteCal, "Error" for a keyword that is none of the seven, or "Error (" + the
  // reason the computation refused + ")". Nothing changes unless it answers "OK".
  std::string RemoteApp(const std::string& calType);

  // The TRL isolation step (the dialog's TRL_IsolationCal): "OK" or the failure shown.
  std::string TrlIsolation();

  // What a view showing the dialog lends it while it is shown: its small step dialogs,
  // and its own hiding, repainting and isolation information box. Empty while hidden.
  struct ShownView {
    CalOtherSteps* steps = nullptr;
    std::function<void()> hide, repaint, isoInfo;
  };
  ShownView view;

  // CalOtherSteps: the dialog's Isolation button runs the library's TRL isolation step
  // (a step that failed ends as an abort, so the button does not mark it done); the small
  // step dialogs are the shown view's (none while the dialog is hidden).
  void TRL_IsolationCal() override;
  void ShowMatchCal() override { if (view.steps) view.steps->ShowMatchCal(); }
  void ShowShortCal() override { if (view.steps) view.steps->ShowShortCal(); }
  void ShowOpenCal() override { if (view.steps) view.steps->ShowOpenCal(); }
  void ShowThruCalForm() override { if (view.steps) view.steps->ShowThruCalForm(); }
  // The module's sequences on the kit dialogs' module link.
  void ConnectEcalWarning() override;
  void Cal_with_Ecal(const std::string& calMode, const std::string& connType) override;

private:
  // Runs one step procedure with a fresh abort state; "OK" or its failure.
  template <class Step>
  std::string RunStep(Step&& step);
  std::string TrlLine(double bandEdge, const char* line);
  DialogEcalCalibration& Ecal();

  Session& s_;
  std::unique_ptr<UsbLinkStream> stream_;
  std::unique_ptr<PointReaders> readers_;
  std::unique_ptr<LinkCalInstrument> instrument_;
  std::unique_ptr<KitTermComputer> terms_;
  std::unique_ptr<CalibrationController> dialog_;
  std::unique_ptr<DialogEcalCalibration> ecal_;  // made on first use
  PairStepMarks pairs_;
};

// The class methods.
std::string MeasCal(Session& s, const std::string& calType, const std::string& standard);
std::string AppCal(Session& s, const std::string& calType);

}  // namespace vorn::remote
