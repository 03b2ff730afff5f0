#pragma once
// The calibration dialog in the program: "Sweep and Calibration" opens it (also after a
// sweep the button stopped), on the analyser behind the program's link, with the
// error-term computations of each type and the small step dialogs.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/gui/program_tools.h"
#include "controls/dialog_control.h"

namespace vorn {

class CalOtherSteps;
class CalibrationController;
class CalibrationWindow;
class DialogEcalCalibration;
class EcalLink;
class KitTermComputer;
class LinkCalInstrument;
class PointReaders;
class PointStream;
class QtCalOtherSteps;

class CalibrationTools final : public ProgramTools {
public:
  // hooks: the program's tool hooks; "SetCal" is set to open the dialog.
  CalibrationTools(ProgramParts parts, std::map<std::string, std::function<void()>>& hooks);
  ~CalibrationTools() override;

  bool OnCommand(const std::string& name) override;
  void SchemeWindows(std::vector<SchemeWindow>& walk) override;
  void Refresh() override;
  // A calibration or status file was read: the dialog shows its type, kits, plan, level
  // and CW setting.
  void ShowLoadedControls(const LoadedControls& controls) override;

  void ShowDialog();
  CalibrationController& Controller() { return *controller_; }
  // The controller, loaded first when it was not yet (as writing one of its boxes does).
  CalibrationController& LoadedController();
  // The dialog's window follows its controller when shown.
  void SyncWindow();
  CalibrationWindow& Window() { return *window_; }

private:
  void PaintCalButton(SchemeColour colour);

  ProgramParts parts_;
  std::unique_ptr<PointStream> stream_;
  std::unique_ptr<PointReaders> readers_;
  std::unique_ptr<LinkCalInstrument> instrument_;
  std::unique_ptr<KitTermComputer> terms_;
  std::unique_ptr<CalOtherSteps> forward_;
  std::unique_ptr<CalibrationController> controller_;
  std::unique_ptr<QtCalOtherSteps> steps_;
  // The module's sequences run from the step buttons, on the link's second slot.
  std::unique_ptr<EcalLink> ecalLink_;
  std::unique_ptr<DialogEcalCalibration> ecal_;
  std::unique_ptr<CalibrationWindow> window_;
};

}  // namespace vorn
