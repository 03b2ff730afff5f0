/*
 * Loads and saves a session's calibration files and reports the outcome as text. A file name goes
 * straight to the library read or write, while "?" opens the registered window, whose
 * SaveLoadController ends in the same two functions. That window must be registered with
 * SetSaveLoadWindow first, otherwise "?" is refused.
 */
#include "remote/remote_cal_files.h"

#include <exception>

#include "base/items.h"
#include "base/text_file.h"
#include "calfile/cal_file_commands.h"
#include "calfile/cal_file_layout.h"
#include "calfile/cal_file_writer.h"
#include "instrument/factory_terms.h"
#include "remote/remote_methods.h"

namespace vorn::remote {

namespace {

constexpr const char* kReadFailure = "Error reading last status data. Using default settings. (";

// One slot shared by all sessions. It starts empty, and calling an empty std::function throws, so
// ShowWindow tests it before SaveCal or LoadCal makes the call.
std::function<void(Session&)>& Window() {
  static auto& show = *new std::function<void(Session&)>;  // never ended: calls may run at exit
  return show;
}

// What a read of the library's file sends to the analyser and recomputes; nothing goes
// to an analyser that is not connected.
CalFileHost LibraryHost(Session& s) {
  CalFileHost h;
  const bool connected = s.lib().InstrumentFound != 0;
  if (connected) {
    h.SetIFBandwidth = [&s] { s.settings().SetIFBandwidth(); };
    h.RestartAveraging = [&s] { s.settings().RestartAveraging(); };
    h.SetCWTime = [&s](bool on, float ms) { s.settings().SetCWTime(on, ms); };
  }
  // Set even without an analyser, since it works from the session's state and not through the
  // link.
  h.InterpolateFactoryTerms = [&s](double start, double step, int points) {
    InterpolateFactoryTerms(s.state(), s.prompter(), start, step, points);
  };
  return h;
}

// Shows the window modally; "OK" when it was shown.
std::string ShowWindow(Session& s) {
  // Only decides whether the window may open: an empty result lets the caller go on and call
  // Window(), any other text is returned to the client as the refusal.
  if (s.lib().InstrumentFound == 0) return "Error";
  if (!UserInterfaceAvailable() || !Window()) return kNoUserInterface;
  return "";
}

void ProgramPlan(Session& s) {
  if (s.lib().InstrumentFound != 0) s.plan().LoadFreqSweep();
}

}  // namespace

// The first text item is checked with a reader of its own, then ReadCalFile receives the full
// bytes again from the start.
std::string ReadLibraryCalFile(Session& s, const std::string& path) {
  VnaState& state = s.state();
  std::string bytes;
  const FileResult f = ReadWholeFile(path, bytes);
  auto failed = [&](const std::string& why) {
    s.prompter().Message(kReadFailure + why + ")", "VNA Initialisation", MsgButtons::OK, MsgIcon::Information);
    s.lib().ErrorFlag = true;
    return std::string("Error");
  };
  if (!f.ok) return failed(f.error);
  ItemReader header(bytes);
  std::string first;
  if (!header.ReadText(first)) return failed(header.Error());
  // A wrong first item, say "ABC", gives "Error (type)ABC"; this path shows no message and leaves
  // ErrorFlag alone.
  if (first != kCalFileHeader) return "Error (type)" + first;
  CalFileHost host = LibraryHost(s);
  const CalParseResult r = ReadCalFile(state, bytes, host, s.services());
  if (r.outcome == CalReadOutcome::Read) return "OK";
  // The reader has shown its message; the state is as it was.
  s.lib().ErrorFlag = true;
  return "Error";
}

std::string WriteLibraryCalFile(Session& s, const std::string& path) {
  // The whole content is built in memory before the path is touched, so an exception here leaves
  // an existing file as it was.
  const std::string bytes = WriteCalFile(s.state());
  return WriteFileReplacing(path, bytes).ok ? "OK" : "Error reading data";
}

std::string SaveCal(Session& s, const std::string& fileName) {
  try {
    if (fileName != "?") return WriteLibraryCalFile(s, fileName);
    const std::string refused = ShowWindow(s);
    if (!refused.empty()) return refused;
    Window()(s);
    // Means the window was shown and closed, not that a file was saved; the controller reports its
    // own failures to the user.
    return "OK";
  } catch (const std::exception&) {
    return "Error";
  }
}

std::string LoadCal(Session& s, const std::string& fileName) {
  try {
    if (fileName != "?") {
      const std::string r = ReadLibraryCalFile(s, fileName);
      ProgramPlan(s);
      return r;
    }
    const std::string refused = ShowWindow(s);
    if (!refused.empty()) return refused;
    Window()(s);
    // The window's load button only reads the file, so the frequency plan goes to the analyser
    // here, once the window has closed.
    ProgramPlan(s);
    return "OK";
  } catch (const std::exception&) {
    return "Error";
  }
}

// Reduces every failure to plain "Error", exceptions included; the fuller text appears only in the
// message. Unlike LoadCal it does not program the plan.
std::string RemoteLoadCal(Session& s, const std::string& path) {
  try {
    const std::string r = ReadLibraryCalFile(s, path);
    if (r == "OK") return r;
    s.prompter().Message(r, "Load Cal", MsgButtons::OK, MsgIcon::Exclamation);
  } catch (const std::exception&) {
  }
  return "Error";
}

SaveLoadController::SaveLoadController(Session& s, Prompter& prompter) : s_(s), prompter_(prompter) {
  Frame1.Caption = "Select";
  Command1.Caption = "Load Calibration";
  Command2.Caption = "Save Calibration";
  Command3.Caption = "Exit";
}

FileDialogSpec SaveLoadController::Spec(bool save) const {
  FileDialogSpec spec;
  spec.filter = kCalFileFilter;
  spec.filterIndex = 2;
  spec.initialDir = s_.state().folders.DataFolder;
  spec.overwritePrompt = save;
  return spec;
}

// Exceptions are caught here because the click arrives from a Qt signal handler, and they must not
// travel through Qt's event loop. The titles differ: "Load Cal1" for a returned error, "Load Cal2"
// for an exception.
void SaveLoadController::Command1_Click() {
  const std::optional<std::string> chosen = prompter_.OpenFile(Spec(false));
  if (!chosen) return;  // cancelled: nothing happens
  try {
    const std::string r = ReadLibraryCalFile(s_, *chosen);
    if (r != "OK") prompter_.Message(r, "Load Cal1", MsgButtons::OK, MsgIcon::Exclamation);
  } catch (const std::exception& e) {
    prompter_.Message(e.what(), "Load Cal2", MsgButtons::OK, MsgIcon::Exclamation);
  }
}

void SaveLoadController::Command2_Click() {
  const std::optional<std::string> chosen = prompter_.SaveFile(Spec(true));
  if (!chosen) return;
  try {
    const std::string r = WriteLibraryCalFile(s_, *chosen);
    if (r != "OK") prompter_.Message(r, "Save Cal", MsgButtons::OK, MsgIcon::Exclamation);
  } catch (const std::exception& e) {
    prompter_.Message(e.what(), "Save Cal", MsgButtons::OK, MsgIcon::Exclamation);
  }
}

// A later registration replaces the earlier one.
void SetSaveLoadWindow(std::function<void(Session&)> show) { Window() = std::move(show); }

}  // namespace vorn::remote
