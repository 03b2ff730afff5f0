#pragma once
// Finding, opening, reopening and closing the analyser for the remote-control class.

#include <cstdint>
#include <string>

#include "remote/remote_session.h"

namespace vorn::remote {

inline constexpr const char* kAnalyserDescription = "VornVNA Series Analyzer";
inline constexpr const char* kSecondDeviceDescription = "FT240X USB FIFO";
inline constexpr const char* kAnalyserModel = "VornVNA 506";
inline constexpr const char* kWrongInstrumentText =
    "Wrong instrument connected. This software operates with the VornVNA 506 instrument. Aborting.";

// FND and FNDSN: the connected value (0 = no analyser).
int16_t FND(Session& s);
int16_t FNDSN(Session& s, const std::string& serial);
std::string ReOpenUSB(Session& s);
std::string CloseVNA(Session& s);

// The model text for GetInfo "MODEL" (empty when the analyser does not answer), and the
// 8-byte hardware serial number ("0" when it does not answer).
std::string ReadModelName(Session& s);
std::string ReadHardwareSerial(Session& s);

}  // namespace vorn::remote
