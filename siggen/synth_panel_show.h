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

// The message boxes of a window system, when the calling thread can show them (the
// library's messages then appear as real boxes); nullptr otherwise.
using SynthWindowPrompter = Prompter* (*)();
void SetSynthWindowPrompter(SynthWindowPrompter prompter);
SynthWindowPrompter GetSynthWindowPrompter();

}  // namespace vorn
