/*
 * Runs the back-up and restore dialogs as click handlers over the shared state, the USB link and
 * the prompter. Back-up picks a file, reads the EEPROM, checks the sum byte and then writes the
 * text; restore reads and checks the file before the first block is sent. Hiding Form is how a
 * handler ends its dialog. After a link failure or a bad sum the form stays visible, so the user
 * can try again or close it.
 */
#include "instrument/eeprom_backup_controller.h"

#include <filesystem>
#include <system_error>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/text_file.h"
#include "instrument/usb_link.h"

namespace vorn {

namespace {

constexpr const char* kBackupTitle = "Eeprom Backup";
constexpr const char* kRestoreTitle = "Restore EEPROM";
constexpr const char* kInvalidFile = "Invalid data or file. Aborting.";

FileDialogSpec EepromFileDialog(const VnaState& state, bool overwritePrompt) {
  FileDialogSpec spec;
  spec.filter = kEepromFileFilter;
  spec.filterIndex = 2;
  spec.initialDir = state.folders.DiagnosticFolder;
  spec.overwritePrompt = overwritePrompt;
  return spec;
}

}  // namespace

bool MayOpenEepromDialog(const VnaState& state, Prompter& prompter, bool restore) {
  if (state.run.InDemoMode) {
    prompter.Message("This function is not available in demo mode.");
    return false;
  }
  // Both flags are needed: the dialog opens only when the sweep is idle and no measurement is
  // under way.
  if (state.run.MeasIdle && !state.run.Measuring) return true;
  prompter.Message("Stop Sweep First", restore ? kRestoreTitle : "BackUp EEPROM", MsgButtons::OK,
                   MsgIcon::Exclamation);
  return false;
}

EepromBkController::EepromBkController(VnaState& state, UsbLink& link, const Services& services)
    : state_(state), link_(link), svc_(services) {
  Form.Visible = false;
}

void EepromBkController::Command1_Click() {
  Prompter& ui = *svc_.prompter;
  if (ui.Message("This will create a copy of EEPROM data to your hard disk. Continue?", {},
                 MsgButtons::YesNo) != MsgResult::Yes)
    return;
  // With an error code the test reports false instead of throwing, so a missing folder, an
  // unreadable one and a plain file of that name all lead to the same message.
  std::error_code ec;
  if (!std::filesystem::is_directory(state_.folders.DiagnosticFolder, ec)) {
    ui.Message("Path not found: " + state_.folders.DiagnosticFolder, kBackupTitle, MsgButtons::OK,
               MsgIcon::Exclamation);
    Form.Visible = false;
    return;
  }
  const std::optional<std::string> file = ui.SaveFile(EepromFileDialog(state_, true));
  if (!file) {
    Form.Visible = false;
    return;
  }
  // Clears what an earlier run left on the bar; the transfer itself first moves it at block 5.
  ProgressBar1.SetValue(0);

  EepromImage image{};
  const EepromTransferResult read = ReadEepromImage(link_, image, &ProgressBar1);
  if (read.status == EepromTransfer::NoResponse) {
    ui.Message(kNoResponseText);
    return;
  }
  if (read.status != EepromTransfer::Done) {
    ui.Message("Link Error. Re-start Program.", kBackupTitle, MsgButtons::OK, MsgIcon::Critical);
    return;
  }
  // This check comes before the file is touched, so a bad read cannot replace a good back-up. The
  // number in the message is the sum computed from the data, not the stored last byte.
  if (!EepromSumMatches(image)) {
    ui.Message("Incorrect CheckSum. Cannot Continue." + FormatMask(EepromSumLow(image), "##0"));
    return;
  }
  const FileResult written = WriteFileReplacing(*file, EepromBackupText(image));
  if (!written.ok)
    ui.Message(written.error, kBackupTitle, MsgButtons::OK, MsgIcon::Exclamation);
  // Reached after a failed file write too: the error is shown first, then the dialog closes.
  Form.Visible = false;
}

void EepromBkController::Command2_Click() { Form.Visible = false; }

EepromRestController::EepromRestController(VnaState& state, UsbLink& link,
                                           const Services& services)
    : state_(state), link_(link), svc_(services) {
  Form.Visible = false;
}

void EepromRestController::Command1_Click() {
  Prompter& ui = *svc_.prompter;
  if (ui.Message(
          "This will restore the EEPROM data in your VNA from data in your hard disk. Continue?", {},
          MsgButtons::YesNo) != MsgResult::Yes)
    return;
  const std::optional<std::string> file = ui.OpenFile(EepromFileDialog(state_, false));
  // A cancelled file choice leaves the form open here, whereas the back-up dialog hides itself.
  if (!file) return;

  std::string text;
  std::optional<EepromImage> image;
  // A file that cannot be read, or is refused for its size, leaves image empty and so gets the
  // same message as one that does not parse. The test for an empty image must stay first in the
  // next condition, because the sum check dereferences it.
  if (ReadWholeFile(*file, text, kMaxSmallFileBytes).ok) image = ParseEepromBackup(text);
  if (!image || !EepromSumMatches(*image)) {
    ui.Message(kInvalidFile);
    RestoreBusy = false;
    return;
  }
  if (ui.Message("Data appears valid. Writing to EEPROM will take several minutes. Are you sure you "
                 "want to continue?",
                 {}, MsgButtons::YesNo) != MsgResult::Yes)
    return;

  // Set only around the transfer. While it is true Command2_Click refuses to hide the form, since
  // an interrupted write would leave the EEPROM part old and part new.
  RestoreBusy = true;
  ProgressBar1.SetValue(0);
  const EepromTransferResult written = WriteEepromImage(link_, *image, &ProgressBar1);
  // Cleared before the outcome is examined, so the dialog can be closed again after a failure as
  // well.
  RestoreBusy = false;
  switch (written.status) {
    case EepromTransfer::Done:
      Form.Visible = false;
      return;
    case EepromTransfer::NoResponse:
      ui.Message(kNoResponseText);
      return;
    case EepromTransfer::MissingAck:
    // WriteEepromImage does not return ShortRead; it is listed so that the switch covers every
    // status. A stop at block 3 is reported with address 128.
    case EepromTransfer::ShortRead:
      ui.Message("EEPROM block " + IntegerText(written.block) + " (address " +
                     IntegerText(EepromBlockAddress(written.block)) +
                     ") was not acknowledged. Restore stopped: the EEPROM is only partly written.",
                 kRestoreTitle, MsgButtons::OK, MsgIcon::Exclamation);
      return;
  }
}

void EepromRestController::Command2_Click() {
  if (RestoreBusy) {
    svc_.prompter->Message("Writing to EEPROM. Cannot Interrupt");
    return;
  }
  Form.Visible = false;
}

}  // namespace vorn
