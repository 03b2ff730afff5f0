#pragma once
// How ShowUI puts the control panel on screen: the Qt view registers a function that
// shows it modally and returns when the panel is hidden again. Without one (no window
// system in the process) the panel stays hidden.

namespace vorn {

class Prompter;
class SynthPanelController;

using SynthPanelShower = void (*)(SynthPanelController& panel);

void SetSynthPanelShower(SynthPanelShower shower);
SynthPanelShower GetSynthPanelShower();

class EventPump;
class Progress;

// What a window system offers the library when the calling thread can use it: message
// boxes and file dialogs, the "Initialising" splash with its progress bar, and the
// message-loop yield. The function answers nullptr when the thread has none.
struct SynthWindowServices {
  Prompter* prompter = nullptr;
  Progress* splash = nullptr;
  EventPump* pump = nullptr;
};
using SynthWindowServicesFn = SynthWindowServices* (*)();
void SetSynthWindowServices(SynthWindowServicesFn services);
SynthWindowServicesFn GetSynthWindowServices();

}  // namespace vorn
