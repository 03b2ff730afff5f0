#pragma once
// The calibration and status file commands: the read with its commit and messages,
// the start-up load, File > "Load Cal and Status", "Save Cal and Status", "Save Status"
// and the autosave of "DefCal.cal" at File > Exit.
//
// Entry points for the program:
//   start-up, after the calibration flags are cleared:  LoadLastCal()
//   File > Exit (not in demo mode), after "Sweep Off":   SaveDefaultCal(), which returns
//                                                        "OK" or the failure to log
// A "DefCal.cal" that is there but cannot be read (no read permission, a folder or pipe
// at the name, too large) is reported at start-up with the reason and kept: the exit
// does not replace it, so the user's file is never overwritten with the defaults.
// Each returns "OK" or the text of the failure that was shown.

#include <string>
#include <string_view>

#include "calfile/cal_file_host.h"
#include "calfile/cal_file_reader.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

inline constexpr const char* kCalFileFilter = "All Files (*.*)|*.*|cal_files(*.cal)|*.cal|";
inline constexpr const char* kStatusFileFilter = "All Files (*.*)|*.*|sta_files(*.sta)|*.sta|";
inline constexpr const char* kLoadFileFilter =
    "All Files (*.*)|*.*|cal_files(*.cal)|*.cal|sta_files(*.sta)|*.sta|";
inline constexpr const char* kLastCalNotFound =
    "Last Cal Not Found (DefCal.cal file missing or corrupt). Carry out a calibration and display set up first.";
// A "DefCal.cal" that exists but cannot be read: LastCalUnreadableText(path, reason).
std::string LastCalUnreadableText(const std::string& path, const std::string& reason);

// Reads a calibration or status file held in `bytes` into the state: on success the
// whole state is replaced at once and the after-read processing runs; on any failure
// the state is unchanged and the reader's message has been shown (in the remote library
// every failure past the header is shown as the "VNA Initialisation" message).
CalParseResult ReadCalFile(VnaState& state, std::string_view bytes, CalFileHost& host, const Services& svc);

// The file the start-up load reads.
std::string LastCalFileName(const VnaState& state);

class CalFileCommands {
public:
  CalFileCommands(VnaState& state, const Services& svc, CalFileHost& host) : s_(state), svc_(svc), host_(host) {}

  std::string LoadLastCal();
  std::string LoadCal_Click();
  std::string SaveCal_Click();
  std::string SaveStatus_Click();
  std::string SaveDefaultCal();

private:
  void StepPanel();
  void LevelAndTypeTexts();
  void AfterLoad(bool startUp);
  std::string Save(bool calFile);

  VnaState& s_;
  Services svc_;
  CalFileHost& host_;
  std::string lastFileName_;  // the shared file dialog keeps the last name chosen
  // Why the start-up could not read the "DefCal.cal" that is there; empty when it was
  // read or missing. Such a file is not replaced at exit.
  std::string defCalUnreadable_;
};

}  // namespace vorn
