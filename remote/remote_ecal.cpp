/*
 * Switches the electronic calibration module's ports or loads its data as a kit, using the link
 * and module form held in the session's kit dialogs. Both functions upper-case their arguments and
 * return the outcome as text.
 */
#include "remote/remote_ecal.h"

#include <optional>

#include "remote/remote_call.h"
#include "remote/remote_kits.h"

namespace vorn::remote {

namespace {

// The module's name of a standard argument (already upper-cased).
std::optional<std::string> StandardName(const std::string& arg) {
  if (arg == "OPEN") return "Open";
  if (arg == "SHORT") return "Short";
  if (arg == "LOAD") return "Load";
  if (arg == "THRU") return "Thru";
  return std::nullopt;
}

}  // namespace

std::string SetECal(Session& s, const std::string& portA, const std::string& portB) {
  const std::string a = Upper(portA), b = Upper(portB);
  const auto nameA = StandardName(a), nameB = StandardName(b);
  // Arguments are checked before the link is opened, so a bad one never reaches the module. "THRU"
  // with "OPEN" is refused below, "THRU" with "THRU" passes.
  if (!nameA || !nameB) return "Invalid argument.";
  // The thru joins both ports: both or neither.
  if ((a == "THRU") != (b == "THRU")) return "Invalid argument combination.";
  EcalLink& link = s.kitDialogs().ecalLink;
  if (link.OpenEcal() != "OK") return "No ECal found.";
  link.SetEcalStandards(*nameA, *nameB);
  link.CloseEcal();
  return "OK";
}

std::string SelectModule(Session& s, const std::string& mode) {
  const std::string m = Upper(mode);
  const int orientation = m == "MODE=2" ? 2 : m == "MODE=3" ? 3 : 1;
  const std::string r = s.kitDialogs().ecalBox.Remote_ECal_load(orientation);
  if (r != "OK") return r;
  // Reports the mode held in the state after loading, not the number requested.
  return "OK, " + std::to_string(s.state().ecal.EcalMode);
}

}  // namespace vorn::remote
