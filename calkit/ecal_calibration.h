#pragma once
// Calibration with the electronic module: one click of a step button runs the whole
// standard sequence of the calibration type, switching the module's standards before
// each measurement and marking the steps done; and the one-time hint on how to connect
// the module.
//
// The measurements themselves are the calibration dialog's acquisition routines; the
// dialog hands them in (EcalCalSteps), with the marking of its step buttons.

#include <functional>
#include <string>

#include "calkit/ecal_link.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

// The step buttons the sequences mark.
enum class EcalCalButton { M_Cal, S_Cal, O_Cal, Iso_Cal, Thru_Cal };

struct EcalCalSteps {
  std::function<void()> Match_Cal;              // load on port 1
  std::function<void()> Short_Cal;              // short on port 1
  std::function<void()> Open_Cal;               // open on port 1
  std::function<void(bool)> ShortOpen_Cal2;     // true: short on 1, open on 2; false: the reverse
  std::function<void(bool)> Match_Cal5;         // true: load on 1, short on 2; false: short on 1, load on 2
  std::function<void()> ThruCal5;               // the thru as an unknown thru
  // Shows a button done: its caption (such as "Short/Open *") and ButtonOnColour.
  std::function<void(EcalCalButton, const std::string&)> MarkButton;
};

class EcalCalibration {
public:
  EcalCalibration(VnaState& state, Services services, EcalLink& link, EcalCalSteps steps);

  // calMode "S11", "Insertable" or "U/T_Cal"; connType "F-F", "F-M" or "M-F".
  void Cal_with_Ecal(const std::string& calMode, const std::string& connType);
  void ConnectEcalWarning();

private:
  struct Step;
  void Run(const Step* steps, int count, bool closeBeforeLastMark);

  VnaState& state_;
  Services services_;
  EcalLink& link_;
  EcalCalSteps steps_;
};

}  // namespace vorn
