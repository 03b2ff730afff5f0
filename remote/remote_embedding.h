#pragma once
// The fixture networks of the ports, read from Touchstone files and interpolated onto
// the plan in force.

#include <string>

#include "remote/remote_session.h"

namespace vorn::remote {

inline constexpr int kEmbedMaxRows = 1001;

// Port index 0 = port 1, 1 = port 2. "OK", or "Error" with that port's loaded flag
// cleared and its network as it was. A one-port file sets S11 only, a file of four or
// six values a row S11 and S21; the port's other arrays stay.
std::string LoadEmbeddingNetwork(Session& s, int port, const std::string& path);

}  // namespace vorn::remote
