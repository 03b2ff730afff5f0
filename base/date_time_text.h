#pragma once
// The current date and time as the system prints them in the logs: the short date
// form and the long time form of the locale.

#include <string>
#include <utility>

namespace vorn {

// {date, time}
std::pair<std::string, std::string> LocalDateTime();

}  // namespace vorn
