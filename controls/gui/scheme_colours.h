#pragma once
// The colours of the colour scheme by role, as the views paint their controls with them,
// and the colour roles as Qt colours, by the same conversion as every other window
// (controls/gui/colour_value.h).

#include <QColor>
#include <cstdint>

#include "controls/dialog_control.h"
#include "state/colour_state.h"

namespace vorn {

// The colours of the colour scheme, by role.
struct SchemeColours {
  QColor back{0xE0, 0xE8, 0xF0};
  QColor button{0xF0, 0xF0, 0xF0};
  QColor buttonOn{0x80, 0xFF, 0x80};
  QColor Of(SchemeColour c, const QColor& fallback) const;
};

QColor QtColourOf(int32_t colour);
SchemeColours SchemeColoursOf(const ColourRoles& roles);

}  // namespace vorn
