#pragma once
// Reference planes (length and loss per S-parameter), the automatic reference plane, the
// system impedance, and the two-port impedance calculator of the remote-control class.

#include <string>

#include "remote/include/vorn_variant.h"
#include "remote/remote_session.h"

namespace vorn::remote {

// The longest sweep the automatic reference plane measures.
inline constexpr int kAutoReferenceMaxPoints = 1024;

std::string SetRefLoss(Session& s, const std::string& param, const VornVariant& value);
std::string SetRef(Session& s, const std::string& param, const VornVariant& value);
std::string SetSysZo(Session& s, int16_t ohms, const VornVariant& externalMatch);
// The eight parts in the order S11, S21, S12, S22 (real, imaginary), joined by ",".
std::string ZConversion(const VornVariant& zoOld, const VornVariant& zoNew, const VornVariant* parts8);

// The reference-plane length (m) found from the mean group delay of the parameter's
// corrected trace, stored with its delay; "No Cal" without a calibration, "Error" for a
// sweep longer than kAutoReferenceMaxPoints or an unknown parameter.
std::string AutoReference(VnaState& state, const std::string& param);
// Sets the system impedance and converts the corrected data in hand to it. "OK".
std::string SetSystemImpedance(VnaState& state, int ohms, bool externalMatch);

}  // namespace vorn::remote
