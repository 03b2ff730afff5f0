#pragma once
// 32-bit colour values to Qt colours: RGB values 0x00BBGGRR directly, system colour
// references (0x80000000 plus an index) through a fixed palette of the usual desktop
// defaults. A value in neither form is taken as RGB of its low three bytes.

#include <QColor>
#include <cstdint>

namespace vorn {

QColor ColourValueToQColor(int32_t colour);
// The RGB value (0x00BBGGRR) a colour value shows as.
int32_t ResolvedRgb(int32_t colour);
// The colour value of a Qt colour.
int32_t QColorToColourValue(const QColor& c);

}  // namespace vorn
