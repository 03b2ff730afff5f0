#pragma once
// The calibration dialog's side of the module calibration: its acquisitions and its step
// buttons as the module's sequences run them, and the sequences themselves on a link to
// the module. The program's step dialogs and the tests hand their module sequence here.

#include <string>

#include "calibration/calibration_controller.h"
#include "calkit/ecal_calibration.h"

namespace vorn {

// The dialog's acquisitions; a marked button shows its done caption in ButtonOnColour.
EcalCalSteps EcalStepsOf(CalibrationController& cal);

// One dialog's module calibration over the given module link.
class DialogEcalCalibration {
public:
  DialogEcalCalibration(CalibrationController& cal, const Services& services, EcalLink& link)
      : ecal_(cal.State(), services, link, EcalStepsOf(cal)) {}

  void ConnectEcalWarning() { ecal_.ConnectEcalWarning(); }
  void Cal_with_Ecal(const std::string& calMode, const std::string& connType) {
    ecal_.Cal_with_Ecal(calMode, connType);
  }

private:
  EcalCalibration ecal_;
};

}  // namespace vorn
