#pragma once
// 32-bit colour values to Qt colours: RGB values 0x00BBGGRR directly, system colour
// references (0x80000000 plus an index) through a fixed palette of the usual desktop
// defaults. A value in neither form is taken as RGB of its low three bytes.
//
// Header-only on QtGui: graph/ draws with it on a QImage without linking the widgets of
// the rest of controls/gui/.

#include <QColor>
#include <array>
#include <cstdint>

namespace vorn {

// Desktop defaults of the system colour indices 0..30, as 0x00BBGGRR.
inline constexpr std::array<int32_t, 31> kSystemPalette = {
    0x00C8D0D4,  // 0 scroll bar
    0x00A56E3A,  // 1 desktop
    0x006A240A,  // 2 active caption
    0x00808080,  // 3 inactive caption
    0x00F0F0F0,  // 4 menu
    0x00FFFFFF,  // 5 window
    0x00000000,  // 6 window frame
    0x00000000,  // 7 menu text
    0x00000000,  // 8 window text
    0x00FFFFFF,  // 9 caption text
    0x00B4B4B4,  // 10 active border
    0x00FCF7F4,  // 11 inactive border
    0x00ABABAB,  // 12 application workspace
    0x00D77800,  // 13 highlight
    0x00FFFFFF,  // 14 highlight text
    0x00F0F0F0,  // 15 button face
    0x00A0A0A0,  // 16 button shadow
    0x006D6D6D,  // 17 grey text
    0x00000000,  // 18 button text
    0x00000000,  // 19 inactive caption text
    0x00FFFFFF,  // 20 button highlight
    0x00696969,  // 21 3-D dark shadow
    0x00E3E3E3,  // 22 3-D light
    0x00000000,  // 23 tool-tip text
    0x00E1FFFF,  // 24 tool-tip background
    0x00B5B5B5,  // 25 (unused)
    0x00CC6600,  // 26 hot-tracked item
    0x00EAD1B9,  // 27 gradient active caption
    0x00F2E4D7,  // 28 gradient inactive caption
    0x00FF9933,  // 29 menu highlight
    0x00F0F0F0,  // 30 menu bar
};

// The RGB value (0x00BBGGRR) a colour value shows as.
inline int32_t ResolvedRgb(int32_t colour) {
  if (colour & static_cast<int32_t>(0x80000000u)) {
    const int index = colour & 0xFF;
    if (index >= 0 && index < static_cast<int>(kSystemPalette.size())) return kSystemPalette[static_cast<std::size_t>(index)];
    return 0;
  }
  return colour & 0x00FFFFFF;
}

inline QColor ColourValueToQColor(int32_t colour) {
  const int32_t rgb = ResolvedRgb(colour);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The colour value of a Qt colour.
inline int32_t QColorToColourValue(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

}  // namespace vorn
