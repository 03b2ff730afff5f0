/*
 * Composes the log's printed lines and appends them to files. ProgramLog::Write echoes the bare
 * cause to stderr, asks for the path, then stamps the cause with date and time and appends it,
 * while the other line builders only return their text.
 */
#include "app/system_log.h"

#include "base/format_mask.h"
#include "base/print_line.h"
#include "base/text_file.h"

namespace vorn {

std::string SystemLogFileName(int serialNumber) {
  return FormatMask(serialNumber, "0000") + "-logfile.txt";
}

std::string StartupLogEntry(const std::string& panel5, const std::string& date, const std::string& time) {
  return PrintLine().Text(" ").Line() +
         PrintLine().Text("System Started: ").Text(panel5).Text(".  ").Text(date).Zone().Text(time).Line();
}

std::string ShutdownLogLine(const std::string& panel5, const std::string& date, const std::string& time) {
  return PrintLine().Text("Shut down. ").Text(panel5).Text(". ").Text(date).Zone().Text(time).Line();
}

std::string CauseLogLine(const std::string& cause, const std::string& date, const std::string& time) {
  return PrintLine().Text(cause).Text(".  ").Text(date).Zone().Text(time).Line();
}

void ProgramLog::Write(const std::string& line) {
  WriteToStderr(line);
  const std::string path = logFile_ ? logFile_() : std::string();
  // An unset path function and an empty path both end here, before the date and time are asked
  // for.
  if (path.empty()) return;
  // A DateTimeSource without a target falls back to the local clock.
  const auto [date, time] = dateTime_ ? dateTime_() : LocalDateTime();
  AppendToFile(path, CauseLogLine(line, date, time));  // stderr has it when the file cannot be written
}

bool AppendToFile(const std::string& path, const std::string& text) { return AppendToLogFile(path, text).ok; }

}  // namespace vorn
