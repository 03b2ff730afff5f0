#include "app/gui/scheme_colours.h"

#include "graph/colour_value.h"

namespace vorn {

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
