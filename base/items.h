#pragma once
// The comma/quote item files (calibration, status, kit and settings files).
//
// Written form: a line holds items separated by single commas, no blank around a
// comma, none at the end, and ends with CR LF. A String item stands in double quotes
// with its characters unchanged; a flag is the String "True" or "False"; numbers are
// bare: whole numbers as plain digits, 64-bit values in general number text (15
// significant digits), 32-bit values with the fewest digits that give back the same
// value (7 or fewer for most), "." as the decimal point whatever the locale. A string cannot carry a double quote or a line break in this form: the
// writer puts ' for a double quote and a blank for CR or LF, so every file it writes
// reads back.
//
// Read form, item by item, independent of the line breaks:
//  - blanks (space, tab), CR and LF before an item are passed over;
//  - an item in double quotes runs to the closing quote (the quotes are no part of it);
//    what follows the closing quote up to the next comma or line end is dropped;
//  - another text item runs to the next comma or line end;
//  - a number item also ends at a blank; an empty number item reads as 0;
//  - the comma or line end (CR LF, LF or CR) after an item is consumed with it.
// A read past the last item, an unterminated quoted item, a number item that holds
// text, or a value out of its type's range fails. The reader keeps the first failure:
// later reads fail too, and a failed read leaves its output untouched.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace vorn {

class ItemWriter {
public:
  ItemWriter& String(std::string_view s);
  ItemWriter& Flag(bool on);  // "True" / "False"
  ItemWriter& Integer(long long v);
  ItemWriter& Single(float v);
  ItemWriter& Double(double v);
  // A text written as it stands, without quotes (end markers such as EOF, literals
  // such as #TRUE#). The text must hold no comma, quote or line break.
  ItemWriter& Bare(std::string_view s);
  // Ends the current line with CR LF.
  ItemWriter& EndLine();
  // Whole lines that another writer wrote (its Text()), added at a line start as they
  // stand: a large file's sections formatted in parts.
  ItemWriter& Lines(std::string_view text) {
    text_ += text;
    lineHasItem_ = false;
    return *this;
  }
  // Starts again with no text, keeping the room the text had.
  void Clear() {
    text_.clear();
    lineHasItem_ = false;
  }
  // Room for `bytes` of text, to spare the regrowth of large files.
  void Reserve(size_t bytes) { text_.reserve(bytes); }

  const std::string& Text() const { return text_; }
  std::string Take() { return std::move(text_); }

private:
  void Separate();
  std::string text_;
  bool lineHasItem_ = false;
};

class ItemReader {
public:
  explicit ItemReader(std::string_view bytes) : s_(bytes) {}

  // No item is left (only blanks and line ends remain).
  bool AtEnd() const;

  bool ReadText(std::string& out);
  bool ReadDouble(double& out);
  bool ReadSingle(float& out);
  bool ReadInteger(int16_t& out);  // halves to even
  bool ReadLong(int32_t& out);     // halves to even
  // A text item converted as a flag: "True"/"False" or a number (non-zero is true).
  bool ReadFlag(bool& out);
  // Passes over the rest of the current line and its line end, whatever it holds.
  // Fails at the end of the text.
  bool SkipLine();

  bool ok() const { return error_.empty(); }
  // The description of the first failure ("Input past end of file", "Type mismatch",
  // "Overflow"), empty while all reads succeeded.
  const std::string& Error() const { return error_; }
  size_t Position() const { return pos_; }

  static constexpr const char* kPastEnd = "Input past end of file";

private:
  bool Fail(const char* what);
  void SkipLeading();
  void ConsumeSeparator();
  bool NumberToken(std::string& token);

  std::string_view s_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace vorn
