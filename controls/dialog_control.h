#pragma once
// One control of a dialog as its controller holds it: caption, tool tip, option value,
// enabled and visible states, bold caption and colour-scheme role. The views mirror
// these fields into widgets.

#include <string>

namespace vorn {

// The colour-scheme colour a control is painted with.
enum class SchemeColour { Default, Back, Button, ButtonOn };

struct DialogControl {
  std::string Caption{};
  std::string ToolTip{};
  bool Value = false;  // option buttons: selected
  bool Visible = true;
  bool Enabled = true;
  bool Bold = false;
  SchemeColour Colour = SchemeColour::Default;
};

}  // namespace vorn
