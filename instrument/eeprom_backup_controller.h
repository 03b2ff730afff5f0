#pragma once
// The "EEPROM Back Up" and "Restore EEPROM" dialogs without their windows, and the
// checks of the Tools menu items that open them.

#include <string>

#include "instrument/eeprom_backup.h"
#include "controls/service_controls.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

class UsbLink;

inline constexpr const char* kEepromFileFilter = "All Files (*.*)|*.*|bak_files(*.bak)|*.bak|";

// Tools > "Back Up EEPROM" (restore = false) and "Restore EEPROM" (restore = true): true
// when the dialog may be shown; otherwise the refusal has been shown.
bool MayOpenEepromDialog(const VnaState& state, Prompter& prompter, bool restore);

class EepromBkController {
public:
  EepromBkController(VnaState& state, UsbLink& link, const Services& services);

  void Show() { Form.Visible = true; }
  void Command1_Click();  // "Back Up"
  void Command2_Click();  // "Close / Abort"

  DialogControl Form{"EEPROM Back Up"};  // hidden until shown
  ProgressField ProgressBar1;
  DialogControl Command1{"Back Up", "Click to save internal EEPROM data to disk"};
  DialogControl Command2{"Close / Abort"};

private:
  VnaState& state_;
  UsbLink& link_;
  Services svc_;
};

class EepromRestController {
public:
  EepromRestController(VnaState& state, UsbLink& link, const Services& services);

  void Show() { Form.Visible = true; }
  void Command1_Click();  // "Start"
  void Command2_Click();  // "Close / Abort"

  DialogControl Form{"Restore EEPROM"};  // hidden until shown
  ProgressField ProgressBar1;
  DialogControl Command1{"Start", "Click to restore EEPROM data from disk"};
  DialogControl Command2{"Close / Abort"};
  bool RestoreBusy = false;

private:
  VnaState& state_;
  UsbLink& link_;
  Services svc_;
};

}  // namespace vorn
