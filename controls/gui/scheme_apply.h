#pragma once
// The window colours of the colour scheme on one window: its background, its labels,
// frames, option buttons and check boxes get BackColour; its command buttons get
// ButtonColour, or ButtonOnColour where the button is highlighted (its "vornButtonOn"
// property is true). Text boxes, lists, pictures, progress bars and status bars are not
// touched, nor any widget inside one marked to keep its own colours (its "vornSchemeKeep"
// property is true). SetDefaultScheme runs it over every window of the program.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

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

// A window made when it is first needed rather than with the program. The colour walk
// reaching it before then keeps the colours it gave, and the window takes them when it
// is made, as it would have at the walk. `alsoScheme` colours what the plain
// application leaves out (it runs after each application).
template <class Window>
class WindowWhenNeeded {
public:
  using Make = std::function<std::unique_ptr<Window>()>;
  using AlsoScheme = std::function<void(Window&, const ColourRoles&)>;
  explicit WindowWhenNeeded(Make make, AlsoScheme alsoScheme = {})
      : make_(std::move(make)), also_(std::move(alsoScheme)) {}

  Window& Get() {
    if (!window_) {
      window_ = make_();
      if (scheme_) Apply(*scheme_);
    }
    return *window_;
  }
  // The window if it was made, else null.
  Window* IfMade() const { return window_.get(); }
  // The colour walk reaching the window.
  void Scheme(const ColourRoles& roles) {
    scheme_ = roles;
    if (window_) Apply(roles);
  }
  void Reset() { window_.reset(); }

private:
  void Apply(const ColourRoles& roles) {
    ApplySchemeToWindow(window_.get(), roles);
    if (also_) also_(*window_, roles);
  }
  Make make_;
  AlsoScheme also_;
  std::unique_ptr<Window> window_;
  std::optional<ColourRoles> scheme_;
};

}  // namespace vorn
