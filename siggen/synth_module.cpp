/*
 * Builds, once per thread, what a signal generator session needs: a driver, a clock, a prompter, a
 * progress display and an event pump, joined to the session and its panel controller.
 * ThreadSynthSession hands out the session, and the rest lives behind it in a thread_local object.
 * The prompter, progress and pump own no window; they look the window services up at each call and
 * fall back to a windowless answer when there are none.
 */
#include "siggen/synth_module.h"

#include <dlfcn.h>

#include <memory>

#include "platform/usb/libftdi_driver.h"
#include "siggen/synth_panel_controller.h"
#include "siggen/synth_panel_show.h"
#include "siggen/synth_platform_hook.h"

namespace vorn {

namespace {

// Null when no service function is registered or when that function returns null, so callers test
// the result, and then the member they want, before use.
SynthWindowServices* WindowServices() {
  SynthWindowServicesFn get = GetSynthWindowServices();
  return get ? get() : nullptr;
}

// The library's messages and file dialogs: real boxes when the client runs a window
// system on this thread; otherwise the first button, except that a Retry / Cancel
// question is cancelled (nobody is there to retry, and retrying alone would never
// end), and dialogs are cancelled.
class LibraryPrompter final : public Prompter {
public:
  MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons,
                    MsgIcon icon) override {
    if (Prompter* w = Window()) return w->Message(text, title, buttons, icon);
    return buttons == MsgButtons::RetryCancel ? MsgResult::Cancel : DefaultAnswer(buttons);
  }
  std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText) override {
    if (Prompter* w = Window()) return w->Input(prompt, title, defaultText);
    return std::nullopt;
  }
  std::optional<std::string> OpenFile(const FileDialogSpec& spec) override {
    if (Prompter* w = Window()) return w->OpenFile(spec);
    return std::nullopt;
  }
  std::optional<std::string> SaveFile(const FileDialogSpec& spec) override {
    if (Prompter* w = Window()) return w->SaveFile(spec);
    return std::nullopt;
  }

private:
  static Prompter* Window() {
    SynthWindowServices* w = WindowServices();
    return w ? w->prompter : nullptr;
  }
};

// The calibration-load splash and the message-loop yield, when there are windows.
class LibraryProgress final : public Progress {
public:
  void SetValue(int value) override {
    // Kept here as well, so Value() gives the last set value even without a splash.
    value_ = value;
    if (Progress* w = Window()) w->SetValue(value);
  }
  int Value() const override { return value_; }
  void SetVisible(bool visible) override {
    if (Progress* w = Window()) w->SetVisible(visible);
  }

private:
  static Progress* Window() {
    SynthWindowServices* w = WindowServices();
    return w ? w->splash : nullptr;
  }
  int value_ = 0;
};

class LibraryPump final : public EventPump {
public:
  void ProcessEvents() override {
    SynthWindowServices* w = WindowServices();
    if (w && w->pump) w->pump->ProcessEvents();
  }
};

// The thread's platform and session.
struct ThreadModule {
  // Members are destroyed in reverse order: the panel and the session go before the pump,
  // prompter, driver and clock they were given, so keep this order.
  SystemClock systemClock;
  std::unique_ptr<FtDriver> ownDriver;
  LibraryPrompter prompter;
  LibraryProgress progress;
  LibraryPump pump;
  std::unique_ptr<SynthSession> session;
  std::unique_ptr<SynthPanelController> panel;

  ThreadModule() {
    FtDriver* driver = nullptr;
    Clock* clock = &systemClock;
    // A process that exports the hook symbol can supply its own driver and clock. A null driver
    // falls back to libftdi below, a null clock leaves the system clock.
    auto hook = reinterpret_cast<VornSynthPlatformFn>(dlsym(RTLD_DEFAULT, kSynthPlatformHook));
    if (hook) {
      const VornSynthPlatform p = hook();
      driver = p.driver;
      if (p.clock) clock = p.clock;
    }
    if (driver == nullptr) {
      ownDriver = std::make_unique<LibFtdiDriver>(systemClock);
      driver = ownDriver.get();
    }
    session = std::make_unique<SynthSession>(*driver, clock);
    session->prompter = &prompter;
    session->pump = &pump;
    session->progress = &progress;
    // The panel's constructor needs the finished session, so the session gets its pointers to the
    // panel afterwards.
    panel = std::make_unique<SynthPanelController>(*session);
    session->panel = panel.get();
    session->controller = panel.get();
  }
};

}  // namespace

SynthSession& ThreadSynthSession() {
  thread_local ThreadModule module;
  return *module.session;
}

}  // namespace vorn
