/*
 * Builds one client's remote-control state and finds the right one for a running call. A Session
 * either owns a system clock and USB driver or borrows both, and Build stacks the link, tables,
 * plan and settings on them in order of dependency. A client thread reaches its session through a
 * thread-local Apartment, made on first use. SessionInCall overrides that choice for the length of
 * a method call, so that CallingSession can return the session of an object made on another
 * thread.
 */
#include "remote/remote_session.h"

#include <atomic>

#include "platform/usb/libftdi_driver.h"
#include "remote/remote_calibration.h"
#include "remote/remote_kits.h"
#include "remote/remote_methods.h"
#include "remote/remote_capture.h"
#include "remote/remote_phase_meter.h"
#include "remote/remote_power_tests.h"

namespace vorn::remote {

MsgResult LibraryPrompter::Message(const std::string& text, const std::string& title,
                                   MsgButtons buttons, MsgIcon) {
  log.push_back(title.empty() ? text : title + ": " + text);
  while (log.size() > kLogSize) log.pop_front();
  if (callback) {
    const int answer = callback(text, title, static_cast<int>(buttons));
    // An answer outside the range OK to No is ignored, and the prompt falls back to the default
    // for its buttons, as it does without a callback.
    if (answer >= static_cast<int>(MsgResult::OK) && answer <= static_cast<int>(MsgResult::No))
      return static_cast<MsgResult>(answer);
  }
  return DefaultAnswer(buttons);
}

namespace {

LibraryFileDialog& FileDialog() {
  static auto& dialog = *new LibraryFileDialog;  // never ended: calls may run at exit
  return dialog;
}

}  // namespace

void SetLibraryFileDialog(LibraryFileDialog dialog) { FileDialog() = std::move(dialog); }

std::optional<std::string> LibraryPrompter::OpenFile(const FileDialogSpec& spec) {
  if (const LibraryFileDialog& d = FileDialog(); d && UserInterfaceAvailable()) return d(spec, false);
  return std::nullopt;
}

std::optional<std::string> LibraryPrompter::SaveFile(const FileDialogSpec& spec) {
  if (const LibraryFileDialog& d = FileDialog(); d && UserInterfaceAvailable()) return d(spec, true);
  return std::nullopt;
}

Session::Session() {
  // The clock comes first because the driver is built on a reference to it; it is also declared
  // first, so it is destroyed after the driver.
  ownClock_ = std::make_unique<SystemClock>();
  ownDriver_ = std::make_unique<LibFtdiDriver>(*ownClock_);
  Build(*ownDriver_, *ownClock_);
}

Session::Session(FtDriver& driver, Clock& clock) { Build(driver, clock); }

// Left to the members' reverse order, measureEngine would be released first; the resets end the
// windows and these dialogs ahead of it.
Session::~Session() {
  // The windows and dialogs go first: they hold on to the link.
  windows_.reset();
  phaseMeter_.reset();
  ampTests_.reset();
  capture_.reset();
}

RemoteCapture& Session::capture() {
  if (!capture_) capture_ = std::make_unique<RemoteCapture>(*this);
  return *capture_;
}

RemoteAmpTests& Session::ampTests() {
  if (!ampTests_) ampTests_ = std::make_unique<RemoteAmpTests>(*this);
  return *ampTests_;
}

RemotePhaseMeter& Session::phaseMeter() {
  if (!phaseMeter_) phaseMeter_ = std::make_unique<RemotePhaseMeter>(*this);
  return *phaseMeter_;
}

void Session::Build(FtDriver& driver, Clock& clock) {
  state_ = std::make_unique<VnaState>();
  state_->Variant = BuildVariant::Library;
  // The services are filled in before the link, tables, plan and settings are built, since their
  // constructors are handed svc_.
  svc_.clock = &clock;
  svc_.pump = &pump_;
  svc_.prompter = &prompter_;
  fields_.CalibrationProgress = &progress_;
  fields_.StartupProgress = &progress_;
  // The hidden calibration dialog's level box follows what the commands set,
  // so that its plan Apply takes them as they are (the dialog is made at its first use).
  fields_.CalibrationLevelText = [this](const std::string& t) { calibration().Dialog().Text6.Caption = t; };
  link_ = std::make_unique<UsbLink>(*state_, driver, svc_);
  tables_ = std::make_unique<InstrumentTableReader>(*state_, *link_, svc_, fields_);
  plan_ = std::make_unique<PlanUploader>(*state_, *link_, *tables_, svc_, fields_);
  settings_ = std::make_unique<SettingsCommands>(*state_, *link_, *tables_, *plan_, svc_, fields_);
  // The measurement engine records triggered captures into the session's capture set.
  sot = &capture();
  // The hidden calibration dialog's CW time box follows the time sent; a dialog made
  // later reads the time in force when it loads.
  fields_.CalibrationText7 = [this](const std::string& text) {
    // Testing calibration_ instead of calling calibration() keeps a mere time change from creating
    // the dialog.
    if (calibration_) calibration_->Dialog().Text7.Caption = text;
  };
}

namespace {

std::atomic<FtDriver*> g_testDriver{nullptr};
std::atomic<Clock*> g_testClock{nullptr};
thread_local std::shared_ptr<Apartment> t_apartment;
thread_local Session* t_inCall = nullptr;

std::unique_ptr<Session> NewSession() {
  FtDriver* driver = g_testDriver.load();
  Clock* clock = g_testClock.load();
  // Both must be set: with a driver but no clock, or the reverse, the session runs on the real
  // ones.
  if (driver && clock) return std::make_unique<Session>(*driver, *clock);
  return std::make_unique<Session>();
}

}  // namespace

Session& Apartment::session() {
  if (!session_) session_ = NewSession();
  return *session_;
}

void Apartment::Renew() {
  std::lock_guard<std::recursive_mutex> hold(calls_);
  // The old session ends before the new one is made, so the two do not share a driver at any
  // moment.
  session_.reset();
  session_ = NewSession();
}

std::shared_ptr<Apartment> ThreadApartment() {
  if (!t_apartment) t_apartment = std::make_shared<Apartment>();
  return t_apartment;
}

Session& ThreadSession() { return ThreadApartment()->session(); }

Session& CallingSession() { return t_inCall ? *t_inCall : ThreadSession(); }

// Keeping the previous pointer lets calls nest: when a call on session B inside one on session A
// ends, CallingSession gives A again.
SessionInCall::SessionInCall(Session& session) : previous_(t_inCall) { t_inCall = &session; }
SessionInCall::~SessionInCall() { t_inCall = previous_; }

void UseDriverForNewSessions(FtDriver* driver, Clock* clock) {
  // The globals are set before Renew, which reads them through NewSession. Sessions already made
  // by other threads keep their driver and clock.
  g_testDriver = driver;
  g_testClock = clock;
  ThreadApartment()->Renew();
}

}  // namespace vorn::remote
