#pragma once
// "Limit Lines Set Up": six segments per channel turned into the per-point limit
// arrays, the "Show Limits", "Alarm" and "Enable Limits" checks, and the rebuilding of
// the segments from the arrays after a file was read. UI-free.

#include <array>
#include <functional>
#include <string>

#include "controls/dialog_control.h"
#include "platform/services.h"
#include "state/vna_state.h"
#include "sweep/graph_port.h"

namespace vorn {

inline constexpr int kLimitSegments = 6;

class LimitsSetController {
public:
  enum Field { Start = 0, Stop = 1, Upper = 2, Lower = 3 };

  LimitsSetController(VnaState& state, const Services& services, GraphPort& graph);

  DialogControl Form;
  DialogControl Check38, Check37;  // "Alarm", "Enable Limits"; values in the limit state
  DialogControl Command1;          // "Apply and Close"
  // Per tab (channel 1..4 at 0..3): "Show Limits" (Check1, Check3, Check11, Check28;
  // values in the limit state), "Apply" (Command2, Command3, Command6, Command8).
  std::array<DialogControl, 4> ShowLimits;
  std::array<DialogControl, 4> ApplyButton;
  // Text1..Text24, Text33..Text56, Text65..Text88, Text97..Text120: [channel][segment]
  // [Start, Stop, Upper, Lower]; Caption holds the text.
  std::array<std::array<std::array<DialogControl, 4>, kLimitSegments>, 4> Boxes;
  // One flag per channel: its last Apply (or reload) filled a segment.
  std::array<bool, 4> LimitsApplied{};
  // The main window's "Limit" button: true ButtonOnColour, false ButtonColour.
  std::function<void(bool)> LimitButtonOn;

  DialogControl& Box(int channel, int segment, Field f) { return Boxes[channel - 1][segment - 1][f]; }

  void Form_Load();
  // The "Show Limits" check of channel 1..4, set by the user or by code: runs its
  // change handling when the value changes.
  void SetShowLimits(int channel, bool ticked);
  void ShowLimits_Click(int channel);
  void SetAlarm(bool ticked) { s_.limits.AlarmCheck = ticked ? 1 : 0; }
  void SetEnableLimits(bool ticked) { s_.limits.EnableLimitsCheck = ticked ? 1 : 0; }

  void ApplyChannel(int channel);  // Command2/3/6/8_Click
  void Command1_Click();           // "Apply and Close"
  void Form_QueryUnload();         // the window's close box
  void LimitsReLoad();
  void Show();

private:
  bool ShowTicked(int c) const { return s_.limits.ShowLimitsCheck[c - 1] != 0; }
  bool EnableTicked() const { return s_.limits.EnableLimitsCheck != 0; }
  bool AlarmTicked() const { return s_.limits.AlarmCheck != 0; }
  void ClearChannel(int c);
  void FillLimitRange(int c, int first, int last, float upper, float lower);
  void Hide();
  std::string FreqText(int point) const;

  VnaState& s_;
  Services svc_;
  GraphPort& graph_;
  bool loaded_ = false;
};

}  // namespace vorn
