#pragma once
// The colour roles as Qt colours: 0x00BBGGRR, or a system colour reference resolved to
// the palette (window background, button face; any other index: the window colour).

#include <QColor>
#include <cstdint>

#include "instrument/gui/select_demo_view.h"
#include "state/colour_state.h"

namespace vorn {

QColor QtColourOf(int32_t colour);
SchemeColours SchemeColoursOf(const ColourRoles& roles);

}  // namespace vorn
