#pragma once
// "Display Set Up": one display channel at a time (units, reference, scale, parameter,
// graph type, reference position), the layout, the active channel and the autoscale;
// and the active-channel label of the marker and enhancement dialogs. UI-free.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "controls/dialog_control.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

// A list box: its entries and the selected index (-1 none).
struct DialogList {
  std::vector<std::string> Items;
  int ListIndex = -1;
  bool Enabled = true;
  const std::string& Text() const {
    static const std::string kNone;
    return ListIndex >= 0 && ListIndex < static_cast<int>(Items.size()) ? Items[ListIndex] : kNone;
  }
  // Selects the entry of that text; false (and no change) when there is none.
  bool Select(const std::string& text);
};

// "Ch 1, measuring S11" for the active channel.
std::string ActiveChannelLabel(const DisplayState& display);

// Makes channel a's parameter's stored reference plane the working one and gives the
// enhancement dialog's value box text (the length in mm over the square root of the
// effective dielectric constant). The loss is copied only when asked.
std::string TakeChannelRefPlane(VnaState& s, int channel, bool copyLoss);

// What the display dialog asks of other windows; empty entries are skipped.
struct DisplaySetupLinks {
  std::function<void(int unitIndex, const std::string& valueText)> ShowRefPlane;
  std::function<void()> UpdateActiveChannelLabels;
  std::function<void()> RedrawGraph;     // RedrawGraph(-1)
  std::function<void(bool)> DisplayButtonOn;
};

class DisplaySetupController {
public:
  DisplaySetupController(VnaState& state, const Services& services);

  DialogControl Form;
  DialogList ListGraphType, ListParameters, ListUnits, ListRefPos, ActChSel;
  std::array<DialogControl, 4> CHSelect;      // CH1Select..CH4Select: the edited channel
  std::array<DialogControl, 4> LayoutOption;  // Option1..Option4: "ALL", "CH1", "CH1, CH2", "CH3, CH4"
  DialogControl REFinput, SensInput;          // Caption holds the text
  DialogControl Check1;                       // "Display values on graph"
  DialogControl Check2;                       // "Convert marker readout"
  DialogControl SelectAutoscale, ApplyDisplay, CloseDisplayPara;
  DisplaySetupLinks links;

  void Form_Load();
  void RestoreDisplay(int channel);
  int EditedChannel() const;  // 1..4 of the selected "CH" option, 0 if none

  // Controls changed by the user or by code, each running its handling.
  void SelectGraphType(int index);
  void SelectParameter(int index);
  void SelectChannel(int channel);  // CH1Select_Click..CH4Select_Click
  void SelectLayout(int index);
  void SetCheck1(bool ticked);
  void SetCheck2(bool ticked);

  void ApplyDisplay_Click();
  void SelectAutoscale_Click();
  void CloseDisplayPara_Click();  // and the close box
  void Show();
  bool Loaded() const { return loaded_; }

private:
  void ListGraphType_Click();
  void ConvertState();
  void Refuse(const std::string& text, int channel);

  VnaState& s_;
  Services svc_;
  bool loaded_ = false;
  bool switching_ = false;
};

}  // namespace vorn
