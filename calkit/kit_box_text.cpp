/*
 * Turns box text into a number, and a value divided by its unit into text.
 */
#include "calkit/kit_box_text.h"

#include "base/format_mask.h"
#include "base/text_number.h"

namespace vorn {

double BoxValue(std::string_view text) { return Val(text); }

std::string BoxText(double value, double unit, std::string_view mask) {
  return FormatMask(value / unit, mask);
}

}  // namespace vorn
