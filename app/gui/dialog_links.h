#pragma once
// The dialogs of different tool groups that write into each other's boxes: the
// calibration dialog's plan entry into the enhancement, time-domain and memory dialogs,
// "TDR Opts" and its calculator back into the sweep frame, the level boxes both ways,
// the display and marker code into the enhancement dialog's plane boxes, and the kit and
// module dialogs into the calibration dialog's kit and type controls.

namespace vorn {

class CalibrationTools;
class KitDialogs;
class MarkerLimitTools;
class SetupOutputTools;

// Sets the links; every object outlives the links (members of the program).
void LinkToolDialogs(CalibrationTools& calibration, SetupOutputTools& setup, MarkerLimitTools& markers,
                     KitDialogs& kits);

}  // namespace vorn
