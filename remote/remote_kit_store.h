#pragma once
// The library's SaveKit method: a port's kit, with the thru data, the electronic
// calibration module choice and the TRL line bands, written as the library's kit file.

#include <cstdint>
#include <string>

#include "remote/remote_session.h"

namespace vorn::remote {

// Writes the kit of port 1 (port 1) or port 2 (any other port) to a file in the
// library's dialect; "OK" or "Error. " + the write failure's description (the old file
// then stays as it was). SaveKit's body.
std::string StoreKit(Session& s, const std::string& path, int16_t port);

}  // namespace vorn::remote
