#pragma once
// One synthesizer session: the link, the module state and the services the library's
// operations talk to the user and the message loop through.

#include <string>

#include "platform/event_pump.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "siggen/synth_link.h"
#include "siggen/synth_panel.h"
#include "siggen/synth_state.h"

namespace vorn {

class SynthPanelController;

struct SynthSession {
  SynthSession(FtDriver& driver, Clock* clock) : link(driver, clock) {}

  SynthLink link;
  SynthState state;
  Prompter* prompter = nullptr;
  EventPump* pump = nullptr;
  Progress* progress = nullptr;  // the calibration-load splash
  SynthPanelHooks* panel = nullptr;
  // The control panel, when the session has one (it is also `panel`).
  SynthPanelController* controller = nullptr;
  // Where plan files with a relative name are found and where the file dialog opens;
  // empty: the process's current folder (which the library never changes).
  std::string planFolder;
};

// LoadCalEEPROM with the "Initialising" splash shown while it reads.
inline bool LoadCalWithSplash(SynthSession& s) {
  if (s.progress) s.progress->SetVisible(true);
  const bool ok = LoadCalEEPROM(s.link, s.state.cal, s.progress, s.pump);
  if (s.progress) s.progress->SetVisible(false);
  return ok;
}

}  // namespace vorn
