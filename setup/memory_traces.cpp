/*
 * Copies the corrected S-parameter data of one or all four channels into the memory trace arrays
 * and keeps the flags that say a memory exists. The option methods act as radio groups on the
 * control values; StoreData_Click reads those values back to decide what to copy. All results go
 * into the shared VnaState, and the optional links then tell the rest of the program to redraw or
 * update its buttons. MemoryPresent gates the memory display modes: it is set by a store, cleared
 * by the erase, and tested by SelectMemoryDisplayMode.
 */
#include "setup/memory_traces.h"

#include <algorithm>

namespace vorn {

bool SelectMemoryDisplayMode(DisplayState& display, Prompter* prompter, const std::string& mode) {
  if (display.MemoryPresent) {
    display.TraceDisplayMode = mode;
    return true;
  }
  if (prompter)
    prompter->Message("No Data in Memory", mode == "Memory+" ? "Memory Math" : "Display Memory", MsgButtons::OK,
                      MsgIcon::Exclamation);
  // The fallback happens with or without a prompter; only the message depends on it.
  display.TraceDisplayMode = "Data";
  return false;
}

MemorySetupController::MemorySetupController(VnaState& state, const Services& services)
    : s_(state), svc_(services) {
  Form.Caption = "Memory Set Up";
  Form.Visible = false;
  const char* ch[] = {"CH1", "CH2", "CH3", "CH4"};
  for (int i = 0; i < 4; ++i) MCHSelect[i].Caption = ch[i];
  MAllSelect.Caption = "All";
  PlusSelect.Caption = "Data + Memory";
  SubtractSelect.Caption = "Data - Memory";
  DivideSelect.Caption = "Data / Memory";
  Holdoff.Caption = "Off";
  Holdmax.Caption = "Max ";
  Holdmin.Caption = "Min";
  StoreData.Caption = "Store Data";
  Command2.Caption = "Erase All";
  Command1.Caption = "Close Window";
}

void MemorySetupController::Form_Load() {
  loaded_ = true;
  SelectHold(0);
}

// Form_Load runs on the first show only, so reopening the window keeps the hold the user chose
// instead of resetting it to "Off".
void MemorySetupController::Show() {
  if (!loaded_) Form_Load();
  if (links.MemoryButtonOn) links.MemoryButtonOn(true);
  Form.Visible = true;
}

// Index 4 clears the four channel buttons and sets "All". An index outside 0..4 clears all five,
// after which StoreData_Click refuses.
void MemorySetupController::SelectChannel(int index) {
  for (int i = 0; i < 4; ++i) MCHSelect[i].Value = i == index;
  MAllSelect.Value = index == 4;
}

void MemorySetupController::SelectMath(int index) {
  static const char* kOps[] = {"Plus", "Subtract", "Divide"};
  if (index < 0 || index > 2) return;
  PlusSelect.Value = index == 0;
  SubtractSelect.Value = index == 1;
  DivideSelect.Value = index == 2;
  s_.display.MemoryMathOp = kOps[index];
  if (links.RedrawGraph) links.RedrawGraph();
}

void MemorySetupController::SelectHold(int index) {
  if (index < 0 || index > 2) return;
  Holdoff.Value = index == 0;
  Holdmax.Value = index == 1;
  Holdmin.Value = index == 2;
  s_.display.MemoryHold = index;
}

// The channel is 1-based. The flags are set before the parameter is looked up, so a channel with
// an unknown parameter counts as stored but keeps its old trace values.
void MemorySetupController::Store(int c) {
  DisplayChannel& ch = s_.display.DisplayChannels[c - 1];
  ch.MemoryStored = true;
  ch.MemoryParameter = ch.Parameter;
  const PointData& d = s_.data;
  const PointArray* re = nullptr;
  const PointArray* im = nullptr;
  if (ch.Parameter == "S11") re = &d.CorrS11Re, im = &d.CorrS11Im;
  if (ch.Parameter == "S21") re = &d.CorrS21Re, im = &d.CorrS21Im;
  if (ch.Parameter == "S12") re = &d.CorrS12Re, im = &d.CorrS12Im;
  if (ch.Parameter == "S22") re = &d.CorrS22Re, im = &d.CorrS22Im;
  if (!re) return;
  // Trace points run from 1 to kDisplayPointSlots - 1, while the corrected arrays start at 0:
  // point 1 comes from element 0. Points beyond the plan's count keep their earlier values.
  const int n = std::min(s_.plan.NumPoints, kDisplayPointSlots - 1);
  for (int i = 1; i <= n; ++i) {
    s_.arrays.MemoryTrace(c, i, 0) = (*re)[static_cast<std::size_t>(i - 1)];
    s_.arrays.MemoryTrace(c, i, 1) = (*im)[static_cast<std::size_t>(i - 1)];
  }
}

void MemorySetupController::StoreData_Click() {
  // 0 means nothing is selected, 1..4 one channel, and 5 all channels.
  int chosen = 0;
  if (MAllSelect.Value) {
    chosen = 5;
  } else {
    for (int i = 4; i >= 1; --i)
      if (!chosen && MCHSelect[i - 1].Value) chosen = i;
  }
  if (chosen == 0) {
    if (svc_.prompter) svc_.prompter->Message("No Channel Selected.", {}, MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  if (chosen == 5)
    for (int c = 1; c <= 4; ++c) Store(c);
  else
    Store(chosen);
  s_.display.MemoryPresent = true;
  // With no math option ticked, the operation already in the state is kept.
  if (PlusSelect.Value) s_.display.MemoryMathOp = "Plus";
  if (SubtractSelect.Value) s_.display.MemoryMathOp = "Subtract";
  if (DivideSelect.Value) s_.display.MemoryMathOp = "Divide";
  if (links.RedrawGraph) links.RedrawGraph();
}

void MemorySetupController::Command2_Click() {
  for (auto& ch : s_.display.DisplayChannels) ch.MemoryStored = false;
  s_.display.MemoryPresent = false;
  s_.display.TraceDisplayMode = "Data";
  // Called after the flags and mode have changed, so the buttons are updated from the erased
  // state.
  if (links.UpdateDisplayButtons) links.UpdateDisplayButtons();
  SelectHold(0);
}

void MemorySetupController::Command1_Click() {
  Form.Visible = false;
  if (links.MemoryButtonOn) links.MemoryButtonOn(false);
}

}  // namespace vorn
