#pragma once
// Today's date and the time of day in the user's short date and time formats, as the
// exported files and diagnostic results stamp them.

#include <string>
#include <utility>

namespace vorn {

// (date, time) of the moment of the call.
std::pair<std::string, std::string> LocalDateTime();

}  // namespace vorn
