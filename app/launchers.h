#pragma once
// The checks of the launchers the shell owns, and the files they open.

#include <string>

#include "platform/prompter.h"
#include "state/vna_state.h"

namespace vorn {

// Tools > Hardware ID: refused while an acquisition is in progress.
bool MayOpenHardwareInfo(const VnaState& state, Prompter& prompter);
// Tools > View Log: the system log of the data folder.
std::string SystemLogPath(const VnaState& state);
// Help > Users Guide.
std::string UsersManualPath(const VnaState& state);

}  // namespace vorn
