#pragma once
// "Markers Set Up": which markers are shown, which is active and which the reference,
// where the active marker stands, and the peak and minimum searches of the active
// channel. UI-free; the view mirrors the fields.

#include <array>
#include <string>

#include "controls/dialog_control.h"
#include "markers/marker_links.h"
#include "state/vna_state.h"
#include "sweep/graph_port.h"

namespace vorn {

class MarkersSetController {
public:
  MarkersSetController(VnaState& state, GraphPort& graph, MarkerLinks& links);

  DialogControl Form;
  // "Active Marker": Option3..Option10 for markers 1..8.
  std::array<DialogControl, 8> ActiveOption;
  // "Markers": display boxes Check1..Check4, Check13..Check16 and their "Ref" boxes
  // Check5..Check8, Check17..Check20, for markers 1..8.
  std::array<DialogControl, 8> ShowCheck;
  std::array<DialogControl, 8> RefCheck;
  DialogControl Option1, Option2;    // "Display Markers": "On", "Off"
  DialogControl Text1;               // "Place Active Marker" box (Caption holds the text)
  DialogControl Option13, Option14;  // "MHz", "ns"
  DialogControl Check9, Check10;     // "add -3 dB band", "add -6 dB band"
  DialogControl Check11, Check12;    // "add +3 dB band", "add +6 dB band"
  DialogControl Command3, Command4;  // "Find" (peak), "Find" (minimum)
  DialogControl Label2;              // the active channel
  DialogControl Command2, Command1;  // "Apply", "Close"
  DialogControl FrameActive, FrameMarkers, FrameDisplay, FramePlace, FramePeak, FrameMin, FrameChannel;
  DialogControl SearchLabel;         // "Active channel search"

  // Fills the dialog from the tables, shown or not.
  void Form_Load();
  void UpdateRefMkCheckBoxes();
  // Label2 := "Ch <n>, measuring <parameter>" of the active channel.
  void UpdateActiveChannelLabel();

  // Code and user changes alike: each runs the control's handling.
  void SelectActiveOption(int marker);      // 1..8
  void SetRefCheck(int marker, bool ticked);
  void SetShowCheck(int marker, bool ticked) { ShowCheck[marker - 1].Value = ticked; }
  void SetBandCheck(DialogControl& box, bool ticked);
  // The boxes' click handling once their Value holds the new state.
  void RefCheck_Click(int marker);
  void BandCheck_Click(DialogControl& box);
  void ActiveOption_Click(int marker);
  void SelectDisplayOn(bool on);
  void SelectUnit(bool mhz);

  void Command2_Click();  // Apply
  void Command1_Click();  // Close (and the close box)
  void Command3_Click() { Search(true); }
  void Command4_Click() { Search(false); }

  // Shows the dialog modeless (the "Markers" button's part).
  void Show();

  int SelectedActiveMarker() const;  // 1..8, 0 if none
  bool Loaded() const { return loaded_; }

private:
  void WriteStimulus(int point, bool timeMode);
  void Search(bool peak);
  bool SearchSteps(bool peak);

  VnaState& s_;
  GraphPort& graph_;
  MarkerLinks& links_;
  bool loading_ = false;
  bool loaded_ = false;
};

}  // namespace vorn
