#pragma once
// The remote-control library's state: everything a client's objects work on, once per
// client thread. Objects created on one thread share it; another thread, and each of
// the three builds of the library, has a state of its own.
//
// A session holds the program state in its library variant, the services a library
// has (the system clock, no message loop to yield to, a prompter that answers headless
// or through the client's callback, no status bar) and the instrument stack on a USB
// driver.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "instrument/dialog_fields.h"
#include "instrument/plan_upload.h"
#include "instrument/settings_commands.h"
#include "instrument/table_reader.h"
#include "instrument/usb_link.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "platform/usb/ft_driver.h"
#include "remote/remote_limits.h"
#include "remote/remote_sot_port.h"
#include "remote/remote_traces.h"
#include "state/vna_state.h"

namespace vorn::remote {

class RemoteKitDialogs;
class MeasureEngine;
class RemoteCapture;
class RemoteAmpTests;
class RemotePhaseMeter;

// What the user-interface layer keeps per session: its long-lived windows.
struct SessionWindows {
  virtual ~SessionWindows() = default;
};

// The client's prompt callback: the message text and title, the buttons
// (MsgButtons as a number); returns the button pressed (MsgResult as a number).
using PromptCallback = std::function<int(const std::string& text, const std::string& title,
                                         int buttons)>;

// The file dialog of a client with a user interface, put in place by the library's
// user-interface layer: the chosen path, or none when cancelled.
using LibraryFileDialog = std::function<std::optional<std::string>(const FileDialogSpec& spec, bool save)>;
// For every session of the process; null: file dialogs are cancelled.
void SetLibraryFileDialog(LibraryFileDialog dialog);

// Answers every message with its first button (the library's default) or through the
// client's callback, and keeps the last messages shown. Inputs are cancelled; file
// dialogs are shown when the client has a user interface, else cancelled.
class LibraryPrompter final : public Prompter {
public:
  MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons,
                    MsgIcon icon) override;
  std::optional<std::string> Input(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> OpenFile(const FileDialogSpec& spec) override;
  std::optional<std::string> SaveFile(const FileDialogSpec& spec) override;

  PromptCallback callback;
  // The latest messages, newest last (at most kLogSize).
  static constexpr size_t kLogSize = 32;
  std::deque<std::string> log;
};

// The library's own flags (the rest of its state is in VnaState).
struct LibraryFlags {
  int16_t InstrumentFound = 0;  // the connected value FND / FNDSN return; 0 = none
  // The connected value while the client has closed the analyser (InstrumentFound is 0
  // then); ReOpenUSB brings it back.
  int16_t ClosedInstrument = 0;
  bool ErrorFlag = false;
  bool DiagDone = false;
  bool RawMode = false;
  double MinFreq = 0.0, MaxFreq = 0.0;  // Hz
  // How the link was last opened, so that ReOpenUSB opens it the same way.
  bool OpenedBySerial = false;
  std::string OpenSerial;
  // The class's limit segments; kept by InitVar and in no file.
  RemoteLimits Limits{};
};

class RemoteCalibration;

class Session {
public:
  // On the real USB driver and the system clock.
  Session();
  // On the given driver and clock (tests, and the simulator).
  Session(FtDriver& driver, Clock& clock);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  VnaState& state() { return *state_; }
  LibraryFlags& lib() { return lib_; }
  UsbLink& link() { return *link_; }
  InstrumentTableReader& tables() { return *tables_; }
  PlanUploader& plan() { return *plan_; }
  SettingsCommands& settings() { return *settings_; }
  LibraryPrompter& prompter() { return prompter_; }
  RemoteTraces& traces() { return *traces_; }
  const Services& services() const { return svc_; }
  const DialogFields& fields() const { return fields_; }
  // The hidden kit and module dialogs, made on first use (remote_kits.h).
  RemoteKitDialogs& kitDialogs();
  // The library's hidden calibration dialog and what it drives, made on first use.
  RemoteCalibration& calibration();
  // The library's hidden save-on-trigger, amplifier-test and phase-meter dialogs, made
  // at their first use.
  RemoteCapture& capture();
  RemoteAmpTests& ampTests();
  RemotePhaseMeter& phaseMeter();
  // Made by the user-interface layer at its first window; gone before the link.
  std::unique_ptr<SessionWindows>& windows() { return windows_; }

private:
  void Build(FtDriver& driver, Clock& clock);

  std::unique_ptr<Clock> ownClock_;
  std::unique_ptr<FtDriver> ownDriver_;
  std::unique_ptr<VnaState> state_;
  std::unique_ptr<RemoteTraces> traces_ = std::make_unique<RemoteTraces>();
  LibraryFlags lib_;
  NullEventPump pump_;
  LibraryPrompter prompter_;
  LatestProgress progress_;
  Services svc_;
  DialogFields fields_;
  std::unique_ptr<UsbLink> link_;
  std::unique_ptr<InstrumentTableReader> tables_;
  std::unique_ptr<PlanUploader> plan_;
  std::unique_ptr<SettingsCommands> settings_;
  std::unique_ptr<RemoteKitDialogs> kitDialogs_;
  std::unique_ptr<RemoteCalibration> calibration_;  // after everything it uses
  std::unique_ptr<RemoteCapture> capture_;
  std::unique_ptr<RemoteAmpTests> ampTests_;
  std::unique_ptr<RemotePhaseMeter> phaseMeter_;
  std::unique_ptr<SessionWindows> windows_;

public:
  // The save-on-trigger capture the measurement engine records into (none: a capture
  // start fails with "Timeout").
  RemoteSotPort* sot = nullptr;
  // The measurement engine with its readers and averagers, made by the first Measure;
  // declared last, so that it is destroyed before the link and state it works on.
  std::shared_ptr<MeasureEngine> measureEngine;
};

// The library state of one client thread: its session, made on first use. Objects
// created on the thread hold on to it and work on it from any thread; calls into it
// take turns.
class Apartment {
public:
  Session& session();
  std::recursive_mutex& calls() { return calls_; }
  void Renew();  // a new session on the current test driver and clock

private:
  std::unique_ptr<Session> session_;
  std::recursive_mutex calls_;
};

// The calling thread's apartment and session, made on first use.
std::shared_ptr<Apartment> ThreadApartment();
Session& ThreadSession();

// The session that the method running on this thread works on (that of the object
// called, which may have been created on another thread); outside a method, the calling
// thread's own. For what a call reaches without being handed its session, such as the
// simulated analyser of the test build.
Session& CallingSession();

// Marks the session of a method call for CallingSession while it lives.
class SessionInCall {
public:
  explicit SessionInCall(Session& session);
  ~SessionInCall();
  SessionInCall(const SessionInCall&) = delete;
  SessionInCall& operator=(const SessionInCall&) = delete;

private:
  Session* previous_;
};

// For tests: sessions made from now on (and the calling thread's, which is made anew)
// use this driver and clock; null restores the real ones. The driver and clock must
// outlive every session that uses them.
void UseDriverForNewSessions(FtDriver* driver, Clock* clock);

}  // namespace vorn::remote
