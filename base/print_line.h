#pragma once
// One printed line of the text exports, logs and diagnostic files.
//
// Items follow each other directly, or Zone() fills with spaces up to the next print
// zone: zones start at columns 1, 15, 29, 43, ... (every 14 columns, the first
// character of the line in column 1); the next item starts at the smallest zone start
// greater than the column where the next character would go, so an item that fills
// its zone exactly pushes the next item one whole zone on.
//
// A number item is its short text (one blank before a value that is not negative, the
// minus sign otherwise, no 0 before the point) followed by one blank: 0.5 and -0.25
// printed back to back give " .5 -.25 ". Lines end with CR LF.

#include <string>
#include <string_view>

namespace vorn {

inline constexpr int kPrintZoneWidth = 14;
inline constexpr const char* kLineEnd = "\r\n";

class PrintLine {
public:
  PrintLine& Text(std::string_view text);
  PrintLine& Number(double v);       // 64-bit value, 15 significant digits
  PrintLine& Single(float v);        // 32-bit value, 7 significant digits
  PrintLine& Integer(long long v);   // " 86 ", "-3 "
  PrintLine& Zone();

  // Column (from 1) where the next character goes.
  int Column() const { return static_cast<int>(text_.size()) + 1; }
  const std::string& Content() const { return text_; }
  // The content followed by CR LF.
  std::string Line() const { return text_ + kLineEnd; }
  void Clear() { text_.clear(); }

private:
  std::string text_;
};

}  // namespace vorn
