#pragma once
// What the marker code asks of dialogs it does not own: the main window's "Markers"
// button, the display set-up dialog, the enhancement dialog's reference-plane boxes and
// the active-channel labels. The program fills it in; an empty entry is skipped.

#include <functional>
#include <string>

namespace vorn {

struct MarkerLinks {
  // true: the "Markers" button takes ButtonOnColour; false: ButtonColour.
  std::function<void(bool)> MarkersButtonOn;
  // The display dialog's "Active Channel" list: select entry index (0..3).
  std::function<void(int)> SelectDisplayActiveChannel;
  // DisplayPara.RestoreDisplay for the channel whose option "CH1".."CH4" is selected.
  std::function<void()> RestoreSelectedDisplay;
  // The enhancement dialog's reference plane: unit list entry and value box text.
  std::function<void(int unitIndex, const std::string& valueText)> ShowRefPlane;
  // The enhancement dialog's active-channel label (the marker dialog writes its own).
  std::function<void()> UpdateActiveChannelLabels;
};

}  // namespace vorn
