/*
 * Formats a single reading of the time in the current C locale, so date and time belong together.
 */
#include "platform/local_time.h"

#include <ctime>

namespace vorn {

std::pair<std::string, std::string> LocalDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char date[64] = {}, time[64] = {};
  std::strftime(date, sizeof date, "%x", &tm);
  std::strftime(time, sizeof time, "%X", &tm);
  return {date, time};
}

}  // namespace vorn
