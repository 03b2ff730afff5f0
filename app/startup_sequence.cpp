/*
 * Brings the program from launch to a usable state, working over one link with either a USB
 * analyser or the demo emulator. Run calls FirstSteps, which finds, identifies and initialises the
 * instrument, and goes on to LastSteps only when the outcome is Ready; that half writes the log
 * entry and loads the calibrations. Both halves work on the shared state, and FirstSteps must have
 * set logFile_ before LastSteps appends to it. Failures arrive in two ways: as exceptions, which
 * Run catches, and as the emulator's end request, which is polled between steps.
 */
#include "app/startup_sequence.h"

#include <filesystem>
#include <stdexcept>

#include "app/identity.h"
#include "app/program_folders.h"
#include "base/format_mask.h"
#include "instrument/demo_emulator.h"
#include "instrument/factory_cal_download.h"
#include "instrument/low_freq_demod.h"
#include "instrument/plan_words.h"
#include "instrument/select_demo_controller.h"
#include "instrument/settings_commands.h"
#include "instrument/table_reader.h"
#include "instrument/usb_link.h"

namespace vorn {

namespace {

// Text comparison of two versions, character by character.
bool VersionAtLeast(const std::string& version, const char* gate) { return version >= gate; }

std::string IdentityRead(UsbLink& link) {
  link.SendUSB(IdentityBlockCommand(1));
  return link.ReadUSB(kIdentityBlockBytes);
}

}  // namespace

bool StartupSequence::DemoDataFailed() const { return p_.demo.ProgramEndRequested(); }

StartupOutcome StartupSequence::Run() {
  StartupOutcome outcome = StartupOutcome::EndProgram;
  // Cleared for each run, since a restart may use the same object and must not report the previous
  // run's load.
  lastCalLoaded_ = false;
  // Error handling A: any failure of the first steps ends the program.
  try {
    outcome = FirstSteps();
  } catch (const std::exception& e) {
    if (p_.svc.prompter) p_.svc.prompter->Message(e.what(), kAbortingLoadTitle, MsgButtons::OK, MsgIcon::Exclamation);
    p_.window.SetBusyPointer(false);
    return StartupOutcome::EndProgram;
  }
  // NoInstrument leaves here too, so a run without a serial number writes no start-up entry and
  // loads no calibration.
  if (outcome != StartupOutcome::Ready) return outcome;

  // Error handling B: a failing step makes the data folder and runs the steps again
  // once; a second failure leaves the log out and goes on.
  for (int attempt = 0; attempt < 3; ++attempt) {
    try {
      // Attempts 0 and 1 write the log entry and attempt 2 omits it, so an unwritable log cannot
      // block the later steps. Each attempt starts again from the top, repeating steps that had
      // already succeeded.
      LastSteps(attempt < 2);
      break;
    } catch (const std::exception& e) {
      if (attempt == 0) {
        // The error code keeps a failed creation from throwing out of this handler; the next
        // attempt then shows whether the folder is usable.
        std::error_code ec;
        std::filesystem::create_directories(p_.state.folders.DataFolder, ec);
      } else if (attempt == 2 && p_.svc.prompter) {
        // A third failure is only reported: the outcome is still Ready unless the demo data
        // failed.
        p_.svc.prompter->Message(e.what(), kVnaInitialisationTitle, MsgButtons::OK, MsgIcon::Exclamation);
      }
    }
  }
  // LastSteps returns normally when the demo data fails, so the loop ends as if it had succeeded
  // and the flag has to be tested here.
  if (DemoDataFailed()) return StartupOutcome::EndProgram;
  return StartupOutcome::Ready;
}

StartupOutcome StartupSequence::FirstSteps() {
  VnaState& s = p_.state;
  StartupWindow& w = p_.window;
  UsbLink& link = p_.link;

  // 1-4. Image writer, window scaling and the default variables.
  w.CreateImageWriter();
  smoothRefused_ = false;
  s.run.InDemoMode = true;
  s.run.MaxFreq = 8.5e9;
  if (!s.run.Restarting) w.ScaleFormToScreen();
  s.run.InDemoMode = false;
  SetDefaultVariables(s, &w, p_.svc);

  // 5. The program folders.
  const std::string folders = SetUpProgramFolders(s);
  // The throw hands the reason to Run, which shows it and ends the program.
  if (folders != "OK") throw std::runtime_error(folders);

  // 6-7. Search for the analyser; none found gives demo mode.
  if (!SearchAnalyser()) return StartupOutcome::EndProgram;
  // Past this point InstrumentConnected is true in demo mode as well, so steps meant for real
  // hardware alone must test InDemoMode.
  if (!s.run.InstrumentConnected) EnterDemoMode();

  // 8. Identity check.
  if (!s.run.InDemoMode && !IdentityCheck()) return StartupOutcome::EndProgram;

  // 9-12. Link panel, purge, colour scheme and the main window.
  if (p_.svc.status) p_.svc.status->SetPanel(2, "USB, 4 Mb/s");
  link.WaitMs(500);
  link.PurgeUSB();
  w.SetBusyPointer(true);
  w.SetDefaultScheme();
  w.ShowMainWindow();
  w.ShowInitialising(true);
  if (p_.svc.pump) p_.svc.pump->ProcessEvents();

  // 13-14. Instrument initialisation.
  InitInstrument();
  if (s.run.InstrumentConnected) {
    link.SendUSB("H");
    link.WaitAck();
  }
  if (DemoDataFailed()) return StartupOutcome::EndProgram;

  // 15. Timers.
  const MainTimers& t = p_.svc.timers;
  // Any timer may be absent. Only Timer1 starts running here, every 10 s; the other two get their
  // intervals but stay off.
  if (t.Timer1) {
    t.Timer1->SetInterval(10000);
    t.Timer1->SetEnabled(true);
  }
  if (t.Timer2) {
    t.Timer2->SetInterval(5000);
    t.Timer2->SetEnabled(false);
  }
  if (t.Timer3) {
    t.Timer3->SetInterval(2000);
    t.Timer3->SetEnabled(false);
  }

  // 16. Hardware information and firmware version.
  HeadlessPrompter quiet;
  // Without a prompter the headless one stands in, so the hardware read and the message below can
  // use a plain reference.
  Prompter& ui = p_.svc.prompter ? *p_.svc.prompter : quiet;
  ReadHardwareInfo(s, link, ui, s.id.SerialNumber,
                   [&w](const std::string& text) { w.ShowHardwareInfoText(text); });
  ReadFirmwareVersion(link, s, s.id.FirmwareVersion);
  if (DemoDataFailed()) return StartupOutcome::EndProgram;

  // 17. No serial number: no instrument.
  if (s.id.SerialNumber == 0) {
    ui.Message(kFailedToRespondText, kVnaInitialisationTitle, MsgButtons::OK, MsgIcon::Critical);
    if (p_.svc.status) p_.svc.status->SetPanel(2, "No Instrument!");
    w.SetBusyPointer(false);
    w.ShowInitialising(false);
    return StartupOutcome::NoInstrument;
  }

  // 18-20. Serial panel, trigger mode and the log file's name.
  if (p_.svc.status) p_.svc.status->SetPanel(1, s.id.SerialText);
  if (s.run.InstrumentConnected) p_.settings.SetTriggerMode();
  // Named only now because the file name contains the serial number read in step 16.
  logFile_ = s.folders.DataPath + SystemLogFileName(s.id.SerialNumber);
  return StartupOutcome::Ready;
}

void StartupSequence::LastSteps(bool withLog) {
  VnaState& s = p_.state;
  StartupWindow& w = p_.window;

  // 22: the start-up entry of the log.
  if (withLog) {
    // The date and time are taken anew on each attempt.
    const auto [date, time] = p_.dateTime ? p_.dateTime() : LocalDateTime();
    const std::string panel5 = p_.svc.status ? p_.svc.status->Panel(5) : std::string();
    if (!AppendToFile(logFile_, StartupLogEntry(panel5, date, time)))
      throw std::runtime_error("The system log " + logFile_ + " cannot be written");
  }

  // 23-24. Factory calibration.
  if (ShouldReadFactoryCal(s)) ReadFactoryCal(s, p_.link, p_.svc, p_.fields, true);
  w.ShowInitialising(false);

  // 25. Sweep off, no calibration in force.
  s.settings.AveragingOff = true;
  s.run.SweepStatusText = "Sweep Off";
  if (p_.svc.status) p_.svc.status->SetPanel(5, s.run.SweepStatusText);
  s.run.FormatReversePass = false;
  s.run.OpenCalAfterStop = false;
  // Cleared before LoadLastCal, so that no calibration flag from before a restart is still set
  // when the load begins.
  s.cal.CalUT = s.cal.CalOn = s.cal.CalS21 = s.cal.CalS11 = s.cal.CalS11S21 = s.cal.Cal12Term = false;

  // 26-31. The last calibration, the low-frequency filter, markers and the first tick.
  p_.cal.LoadLastCal(s);
  // Reached only if LoadLastCal did not throw; a failure in a later step leaves it true.
  lastCalLoaded_ = true;
  if (DemoDataFailed()) return;
  InitLowFreqFilter(s.rd.LowFreqFIR);
  w.FillMarkerDialog();
  w.Timer1Tick();
  if (s.run.InstrumentConnected) p_.settings.SetTriggerMode();
  w.SetBusyPointer(false);

  // 32. Phase-meter mode off, for firmware 4.8 and later.
  if (VersionAtLeast(s.id.FirmwareVersion, "4.8") && s.run.InstrumentConnected && !s.run.InDemoMode)
    p_.link.SendUSB(std::string("Yk") + '\0');
}

// Tries until the analyser opens or the user stops retrying. True therefore does not mean that one
// was found: Ignore also returns true, with InstrumentConnected false, and the caller then enters
// demo mode. With no prompter a failed open counts as Ignore, which keeps the loop from running
// forever.
bool StartupSequence::SearchAnalyser() {
  VnaState& s = p_.state;
  for (;;) {
    if (p_.svc.pump) p_.svc.pump->ProcessEvents();
    if (p_.link.OpenUSB(kAnalyserDescription) == kUsbOk) {
      s.run.InstrumentConnected = true;
      return true;
    }
    s.run.InstrumentConnected = false;
    const MsgResult r = p_.svc.prompter
                            ? p_.svc.prompter->Message(kNoInstrumentText, kVnaControlTitle,
                                                       MsgButtons::AbortRetryIgnore, MsgIcon::None)
                            : MsgResult::Ignore;
    if (r == MsgResult::Abort) return false;
    if (r != MsgResult::Retry) return true;  // Ignore: demo mode
  }
}

void StartupSequence::EnterDemoMode() {
  VnaState& s = p_.state;
  if (p_.svc.prompter) p_.svc.prompter->Message(kGoingDemoText, {}, MsgButtons::OK, MsgIcon::None);
  s.run.InDemoMode = true;
  // Preset before the modal window opens, so a window that makes no choice leaves 2 in force.
  s.demo.DemoChoice = 2;
  p_.window.ShowSelectDemo();
  s.demo.DemoNumber = DemoNumberFromChoice(s.demo.DemoChoice);
  // The emulator is attached to the link here, so the later steps use the same link calls in both
  // modes.
  p_.link.SetDemoPort(&p_.demo);
  p_.demo.Demo_Init();
  s.run.InstrumentConnected = true;
}

bool StartupSequence::IdentityCheck() {
  UsbLink& link = p_.link;
  if (IdentityRead(link) == kModelName) return true;
  // The second device is tried only after the first gives a different name. Each condition guards
  // the next: it is adopted only if it opened, and asked for its name only once adopted.
  if (link.OpenUSB2(kSecondSlotDescription) == kUsbOk && link.AdoptSecondDevice() == kUsbOk &&
      IdentityRead(link) == kModelName)
    return true;
  if (p_.svc.prompter) p_.svc.prompter->Message(kWrongInstrumentText, {}, MsgButtons::OK, MsgIcon::None);
  link.CloseUSB();
  return false;
}

void StartupSequence::InitInstrument() {
  VnaState& s = p_.state;
  UsbLink& link = p_.link;
  p_.window.ShowInitialising(true);
  link.SendUSB("H");
  if (s.run.InstrumentConnected) {
    // The one-byte reply to "H" is read only from real hardware.
    if (!s.run.InDemoMode) link.ReadUSB(1);
    link.USBQueueCount();
  }
  link.WaitMs(500);
  link.SendUSB("H");
  link.WaitAck();
  ResetPlanState(s.planUpload.synth);
  p_.settings.SendYRSetting();
  p_.tables.ReadVCOTables();
  p_.tables.ReadInstrumentTables();
}

}  // namespace vorn
