#pragma once
// GetInfo: a setting, calibration property, kit value, plan, identity or instrument
// state read back by keyword.

#include <string>
#include <string_view>
#include <vector>

#include "remote/remote_session.h"

namespace vorn::remote {

// The keywords in the order they are compared.
std::vector<std::string_view> InfoKeywords();

// The calibration type text of the flags in force ("UnCal" without one).
std::string CalTypeText(const VnaState& state);

std::string GetInfo(Session& s, const std::string& keyword);

}  // namespace vorn::remote
