#include "app/gui/scheme_colours.h"

#include <QApplication>
#include <QPalette>

namespace vorn {

QColor QtColourOf(int32_t colour) {
  const uint32_t v = static_cast<uint32_t>(colour);
  if (v & 0x80000000u) {
    const QPalette p = QApplication::palette();
    switch (v & 0xFFu) {
      case 15: return p.color(QPalette::Button);
      case 5: return p.color(QPalette::Base);
      default: return p.color(QPalette::Window);
    }
  }
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

SchemeColours SchemeColoursOf(const ColourRoles& roles) {
  SchemeColours c;
  c.back = QtColourOf(roles.BackColour);
  c.button = QtColourOf(roles.ButtonColour);
  c.buttonOn = QtColourOf(roles.ButtonOnColour);
  return c;
}

}  // namespace vorn
