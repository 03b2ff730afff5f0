#pragma once
// The electronic calibration module from the library: SetECal switches the module's
// ports A and B to a standard; SelectModule makes the module's stored data the kit of
// both ports (SelectKit with port 0).

#include <string>

#include "remote/remote_session.h"

namespace vorn::remote {

// "OPEN", "SHORT", "LOAD" or "THRU" (any case) for port A and port B; a thru on both or
// neither. "OK", "Invalid argument.", "Invalid argument combination." or "No ECal found.".
// The module's link is closed again; the analyser's is not touched.
std::string SetECal(Session& s, const std::string& portA, const std::string& portB);

// Loads the module in the orientation "MODE=1", "MODE=2" or "MODE=3" names (compared
// in any case; anything else is orientation 1): "OK, " + the orientation, or the
// module loader's failure text (the kits then stay as they were).
std::string SelectModule(Session& s, const std::string& mode);

}  // namespace vorn::remote
