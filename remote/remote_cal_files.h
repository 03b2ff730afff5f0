#pragma once
// Calibration files of the remote library: SaveCal and LoadCal with a file name, the
// library's reader and writer (its dialect of the calibration file: no display, marker,
// limit or module sections, the two ports' measured loads added), RemoteLoadCal for
// SelectCal, and the small "Save / Load calibration" window that "?" shows.
//
// A read goes into a staging copy of the state and is committed only when the whole file
// read well: a missing, foreign or damaged file changes nothing.

#include <functional>
#include <string>

#include "controls/dialog_control.h"
#include "platform/prompter.h"
#include "remote/remote_session.h"

namespace vorn::remote {

// The library's reader: "OK"; "Error (type)" immediately followed by the first item when
// that is not "calfile04" (nothing read); "Error" for a file that cannot be read or
// breaks off (after the reader's message, with the library's ErrorFlag set).
std::string ReadLibraryCalFile(Session& s, const std::string& path);
// The library's writer: "OK", or "Error reading data" when the file cannot be written.
std::string WriteLibraryCalFile(Session& s, const std::string& path);

// The class methods. "?" shows the window (only with an analyser connected: "Error"
// otherwise) and answers "OK"; without a user interface it answers kNoUserInterface.
std::string SaveCal(Session& s, const std::string& fileName);
std::string LoadCal(Session& s, const std::string& fileName);

// Reads a calibration file for SelectCal: "OK", or "Error" after the reader's answer
// was shown in a "Load Cal" box.
std::string RemoteLoadCal(Session& s, const std::string& path);

// The "Save / Load calibration" window: a frame "Select" with its three buttons. The
// file dialogs and messages go through the prompter the window is given.
class SaveLoadController {
public:
  SaveLoadController(Session& s, Prompter& prompter);

  std::string Caption = "Save / Load calibration";
  DialogControl Frame1, Command1, Command2, Command3;
  bool Visible = false;

  void Form_Load() {}
  // Shown modally: the view runs while Visible holds.
  void Show() { Visible = true; }
  // "Load Calibration": asks for a file and reads it.
  void Command1_Click();
  // "Save Calibration": asks for a file (confirming an overwrite) and writes it.
  void Command2_Click();
  // "Exit": hides the window, which ends its modal showing.
  void Command3_Click() { Visible = false; }

private:
  FileDialogSpec Spec(bool save) const;

  Session& s_;
  Prompter& prompter_;
};

// Shows the window on the session modally until it is hidden; set by the user-interface
// layer, which gives the window its own file dialogs (empty: no window can be shown).
void SetSaveLoadWindow(std::function<void(Session&)> show);

}  // namespace vorn::remote
