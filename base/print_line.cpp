/*
 * Appends each item to one string and returns the line itself, so that calls chain; a number item
 * also closes with its one blank.
 */
#include "base/print_line.h"

#include "base/number_text.h"

namespace vorn {

PrintLine& PrintLine::Text(std::string_view text) {
  text_.append(text);
  return *this;
}

PrintLine& PrintLine::Number(double v) {
  text_ += ShortText(v);
  text_.push_back(' ');
  return *this;
}

PrintLine& PrintLine::Single(float v) {
  text_ += ShortTextSingle(v);
  text_.push_back(' ');
  return *this;
}

PrintLine& PrintLine::Integer(long long v) {
  if (v >= 0) text_.push_back(' ');
  text_ += IntegerText(v);
  text_.push_back(' ');
  return *this;
}

PrintLine& PrintLine::Zone() {
  // With 5 characters held, col is 6 and next is 15, so 9 blanks go in.
  const size_t col = text_.size() + 1;
  const size_t next = ((col - 1) / kPrintZoneWidth + 1) * kPrintZoneWidth + 1;
  text_.append(next - 1 - text_.size(), ' ');
  return *this;
}

}  // namespace vorn
