#pragma once
// The window colours of the colour scheme on one window: its background, its labels,
// frames, option buttons and check boxes get BackColour; its command buttons get
// ButtonColour, or ButtonOnColour where the button is highlighted (its "vornButtonOn"
// property is true). Text boxes, lists, pictures, progress bars and status bars are not
// touched, nor any widget inside one marked to keep its own colours (its "vornSchemeKeep"
// property is true). SetDefaultScheme runs it over every window of the program.

#include "state/colour_state.h"

class QWidget;
class QAbstractButton;

namespace vorn {

// Which of a window's controls one application colours: all of them, or (for a window
// the walk colours in two steps) its option buttons alone, or all but its option buttons.
enum class SchemeControls { All, OptionButtons, AllButOptionButtons };

void ApplySchemeToWindow(QWidget* window, const ColourRoles& roles, SchemeControls which = SchemeControls::All);
// Marks a command button as highlighted (ButtonOnColour) or at rest, for the next
// application of the scheme, and colours it at once.
void SetButtonHighlighted(QAbstractButton* button, bool on, const ColourRoles& roles);

}  // namespace vorn
