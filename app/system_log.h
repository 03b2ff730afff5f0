#pragma once
// The system log: "<serial as 0000>-logfile.txt" in the data folder (start-up entries)
// and in its Diagnostic folder (shut-down lines). Entries are only appended; every line
// is printed text ending in CR LF, the time in the print zone after the date.

#include <functional>
#include <string>
#include <utility>

#include "base/date_time_text.h"
#include "platform/diagnostic_log.h"

namespace vorn {

// The date (short form) and the time (long form) of the moment, as the system prints them.
using DateTimeSource = std::function<std::pair<std::string, std::string>()>;

// "0678-logfile.txt"
std::string SystemLogFileName(int serialNumber);

// The start-up entry: a line with one blank, then
// "System Started: " + panel 5 + ".  " + date, zone, time.
std::string StartupLogEntry(const std::string& panel5, const std::string& date, const std::string& time);
// "Shut down. " + panel 5 + ". " + date, zone, time, as one line.
std::string ShutdownLogLine(const std::string& panel5, const std::string& date, const std::string& time);

// Appends text to a log file, creating it when missing (AppendToLogFile: a regular file
// only, opened without blocking). False when it cannot be written.
bool AppendToFile(const std::string& path, const std::string& text);

// The line of a failure's cause: the cause, then date, zone, time.
std::string CauseLogLine(const std::string& cause, const std::string& date, const std::string& time);

// The program's diagnostic log: each cause to stderr and appended to the system log of
// the data folder (the path the function gives at the time; nothing is appended while
// it is empty, before the folders are set up).
class ProgramLog final : public DiagnosticLog {
public:
  ProgramLog(std::function<std::string()> logFile, DateTimeSource dateTime = LocalDateTime)
      : logFile_(std::move(logFile)), dateTime_(std::move(dateTime)) {}
  void Write(const std::string& line) override;

private:
  std::function<std::string()> logFile_;
  DateTimeSource dateTime_;
};

}  // namespace vorn
