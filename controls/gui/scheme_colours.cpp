#include "controls/gui/scheme_colours.h"

#include "controls/gui/colour_value.h"

namespace vorn {

QColor SchemeColours::Of(SchemeColour c, const QColor& fallback) const {
  switch (c) {
    case SchemeColour::Back: return back;
    case SchemeColour::Button: return button;
    case SchemeColour::ButtonOn: return buttonOn;
    case SchemeColour::Default: break;
  }
  return fallback;
}

// One conversion for every window: the main window's controls show the same colours
// as the dialogs the scheme walk colours.
QColor QtColourOf(int32_t colour) { return ColourValueToQColor(colour); }

SchemeColours SchemeColoursOf(const ColourRoles& roles) {
  SchemeColours c;
  c.back = QtColourOf(roles.BackColour);
  c.button = QtColourOf(roles.ButtonColour);
  c.buttonOn = QtColourOf(roles.ButtonOnColour);
  return c;
}

}  // namespace vorn
