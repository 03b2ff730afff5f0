#pragma once
// "Memory Set Up": storing a channel's corrected data as its memory trace, the memory
// math operation, the trace hold, and erasing the memory flags. UI-free.

#include <array>
#include <functional>
#include <string>

#include "controls/dialog_control.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

struct MemorySetupLinks {
  std::function<void()> RedrawGraph;           // RedrawGraph(-1)
  std::function<void()> UpdateDisplayButtons;  // Form1.UpdateDisplayButtons
  std::function<void(bool)> MemoryButtonOn;
};

// The main window's "Data + Memory" ("Data+") and "Mem Math" ("Memory+") buttons:
// without a stored memory they show "No Data in Memory" (title "Display Memory" or
// "Memory Math") and fall back to "Data". True when the mode was taken.
bool SelectMemoryDisplayMode(DisplayState& display, Prompter* prompter, const std::string& mode);

class MemorySetupController {
public:
  MemorySetupController(VnaState& state, const Services& services);

  DialogControl Form;
  std::array<DialogControl, 4> MCHSelect;  // MCH1Select..MCH4Select
  DialogControl MAllSelect;
  DialogControl PlusSelect, SubtractSelect, DivideSelect;
  DialogControl Holdoff, Holdmax, Holdmin;  // "Off", "Max ", "Min"
  DialogControl StoreData, Command2, Command1;  // "Store Data", "Erase All", "Close Window"
  MemorySetupLinks links;

  void Form_Load();
  // Option groups: channel 0..3 or 4 for "All"; math 0 "Plus", 1 "Subtract", 2 "Divide";
  // hold 0 "Off", 1 "Max ", 2 "Min".
  void SelectChannel(int index);
  void SelectMath(int index);
  void SelectHold(int index);

  void StoreData_Click();
  void Command2_Click();  // "Erase All"
  void Command1_Click();  // "Close Window" and the close box
  void Show();
  bool Loaded() const { return loaded_; }

private:
  void Store(int channel);

  VnaState& s_;
  Services svc_;
  bool loaded_ = false;
};

}  // namespace vorn
