#include "siggen/synth_module.h"

#include <dlfcn.h>

#include <memory>

#include "platform/usb/libftdi_driver.h"
#include "siggen/synth_panel_controller.h"
#include "siggen/synth_platform_hook.h"

namespace vorn {

namespace {

// The thread's platform and session. The library's dialogs are hidden: messages get
// their first button.
struct ThreadModule {
  SystemClock systemClock;
  std::unique_ptr<FtDriver> ownDriver;
  HeadlessPrompter prompter;
  NullEventPump pump;
  std::unique_ptr<SynthSession> session;
  std::unique_ptr<SynthPanelController> panel;

  ThreadModule() {
    FtDriver* driver = nullptr;
    Clock* clock = &systemClock;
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
