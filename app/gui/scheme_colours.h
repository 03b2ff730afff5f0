#pragma once
// The colour roles as Qt colours for the main window's controls, by the same conversion
// as every other window (graph/colour_value.h).

#include <QColor>
#include <cstdint>

#include "instrument/gui/select_demo_view.h"
#include "state/colour_state.h"

namespace vorn {

QColor QtColourOf(int32_t colour);
SchemeColours SchemeColoursOf(const ColourRoles& roles);

}  // namespace vorn
