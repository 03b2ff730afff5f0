#pragma once

#include <string>

#include "remote/remote_session.h"

namespace vorn::remote {

// Writes the kit in use to a file in the library's dialect; "OK" or the failure text.
std::string StoreKit(Session&, const std::string& path);

}  // namespace vorn::remote
