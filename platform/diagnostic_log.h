#pragma once
// Where the cause of a failure goes when the user is shown only a general message (an
// instrument that cannot be reached, a library that does not load): one line for the
// program's log and stderr, so the user can tell a missing library from a device the
// account may not open.

#include <cstdio>
#include <string>
#include <vector>

namespace vorn {

class DiagnosticLog {
public:
  virtual ~DiagnosticLog() = default;
  virtual void Write(const std::string& line) = 0;
};

// The cause on stderr, one line, after the program's name.
inline void WriteToStderr(const std::string& line) { std::fprintf(stderr, "VornVNA3: %s\n", line.c_str()); }

// The cause to the log given, or to stderr when there is none.
inline void LogCause(DiagnosticLog* log, const std::string& line) {
  if (log)
    log->Write(line);
  else
    WriteToStderr(line);
}

// Keeps the lines; used by tests.
class RecordingLog final : public DiagnosticLog {
public:
  void Write(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

}  // namespace vorn
