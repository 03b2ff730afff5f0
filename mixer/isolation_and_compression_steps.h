#pragma once
// What the isolation and the compression dialogs' steps share: the analyser readings,
// the LO source and the graph, the instrument check, messages and OK/Cancel prompts,
// and the lock that keeps a run's buttons disabled until it ends.

#include <initializer_list>
#include <string>

#include "mixer/conversion_loss_controller.h"
#include "mixer/conversion_loss_measurement.h"

namespace vorn {

class MixStepsBase {
protected:
  MixStepsBase(VnaState& state, ExtInstrumentState& ext, SelectInstrumentController& instruments,
               MixReadings& readings, MixGraph& graph, const Services& services)
      : state_(state), ext_(ext), instruments_(instruments), rd_(readings), graph_(graph), svc_(services) {}

  // The LO source chosen and found.
  bool Ready() const { return ext_.ExtInstrReady != 0 && ext_.ExtInstrFound[0] != 0; }
  void Message(const std::string& text) {
    if (svc_.prompter) svc_.prompter->Message(text, {}, MsgButtons::OK);
  }
  bool Confirm(const std::string& text) {
    return !svc_.prompter || svc_.prompter->Message(text, {}, MsgButtons::OKCancel) == MsgResult::OK;
  }
  void Wait(uint32_t ms) {
    if (svc_.clock) svc_.clock->SleepMs(ms);
  }
  void Lock(bool on, std::initializer_list<DialogControl*> buttons) {
    running_ = on;
    for (DialogControl* b : buttons) b->Enabled = !on;
  }
  void Pump() {
    if (svc_.pump) svc_.pump->ProcessEvents();
  }

  VnaState& state_;
  ExtInstrumentState& ext_;
  SelectInstrumentController& instruments_;
  MixReadings& rd_;
  MixGraph& graph_;
  Services svc_;
  bool running_ = false;
};

}  // namespace vorn
