#include "base/items.h"

#include <charconv>
#include <cmath>

#include "base/number_text.h"
#include "base/text_number.h"

namespace vorn {

// ---- writer ----

void ItemWriter::Separate() {
  if (lineHasItem_) text_.push_back(',');
  lineHasItem_ = true;
}

ItemWriter& ItemWriter::String(std::string_view s) {
  Separate();
  text_.push_back('"');
  for (char c : s) {
    if (c == '"')
      c = '\'';
    else if (c == '\r' || c == '\n')
      c = ' ';
    text_.push_back(c);
  }
  text_.push_back('"');
  return *this;
}

ItemWriter& ItemWriter::Flag(bool on) { return String(on ? "True" : "False"); }

ItemWriter& ItemWriter::Integer(long long v) {
  Separate();
  text_ += IntegerText(v);
  return *this;
}

ItemWriter& ItemWriter::Single(float v) {
  char buf[kNumberTextMax + 1];
  char* p = buf;
  if (lineHasItem_) *p++ = ',';
  lineHasItem_ = true;
  text_.append(buf, WriteRoundTripTextSingle(p, v));
  return *this;
}

ItemWriter& ItemWriter::Double(double v) {
  // Fifteen digits round the doubles next to the largest one beyond it, which no reader
  // takes: those are written as the largest fifteen-digit value instead.
  constexpr double kLargestFifteenDigits = 1.79769313486231e308;
  if (std::isfinite(v) && std::abs(v) > kLargestFifteenDigits) v = std::copysign(kLargestFifteenDigits, v);
  char buf[kNumberTextMax + 1];
  char* p = buf;
  if (lineHasItem_) *p++ = ',';
  lineHasItem_ = true;
  text_.append(buf, WriteGeneralText(p, v));
  return *this;
}

ItemWriter& ItemWriter::Bare(std::string_view s) {
  Separate();
  text_ += s;
  return *this;
}

ItemWriter& ItemWriter::EndLine() {
  text_ += "\r\n";
  lineHasItem_ = false;
  return *this;
}

// ---- reader ----

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
}  // namespace

bool ItemReader::Fail(const char* what) {
  if (error_.empty()) error_ = what;
  return false;
}

void ItemReader::SkipLeading() {
  while (pos_ < s_.size() && (IsSpace(s_[pos_]) || IsLineEnd(s_[pos_]))) ++pos_;
}

bool ItemReader::AtEnd() const {
  size_t p = pos_;
  while (p < s_.size() && (IsSpace(s_[p]) || IsLineEnd(s_[p]))) ++p;
  return p >= s_.size();
}

void ItemReader::ConsumeSeparator() {
  if (pos_ >= s_.size()) return;
  if (s_[pos_] == ',') {
    ++pos_;
  } else if (s_[pos_] == '\r') {
    ++pos_;
    if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
  } else if (s_[pos_] == '\n') {
    ++pos_;
  }
}

bool ItemReader::ReadText(std::string& out) {
  if (!ok()) return false;
  SkipLeading();
  if (pos_ >= s_.size()) return Fail(kPastEnd);
  if (s_[pos_] == '"') {
    size_t close = s_.find('"', pos_ + 1);
    if (close == std::string_view::npos) return Fail(kPastEnd);
    std::string item(s_.substr(pos_ + 1, close - pos_ - 1));
    pos_ = close + 1;
    while (pos_ < s_.size() && s_[pos_] != ',' && !IsLineEnd(s_[pos_])) ++pos_;
    ConsumeSeparator();
    out = std::move(item);
    return true;
  }
  size_t start = pos_;
  while (pos_ < s_.size() && s_[pos_] != ',' && !IsLineEnd(s_[pos_])) ++pos_;
  std::string item(s_.substr(start, pos_ - start));
  ConsumeSeparator();
  out = std::move(item);
  return true;
}

bool ItemReader::NumberToken(std::string& token) {
  if (!ok()) return false;
  SkipLeading();
  if (pos_ >= s_.size()) return Fail(kPastEnd);
  if (s_[pos_] == '"') return ReadText(token);
  size_t start = pos_;
  while (pos_ < s_.size() && s_[pos_] != ',' && !IsLineEnd(s_[pos_]) && !IsSpace(s_[pos_])) ++pos_;
  token.assign(s_.substr(start, pos_ - start));
  while (pos_ < s_.size() && IsSpace(s_[pos_])) ++pos_;
  ConsumeSeparator();
  return true;
}

bool ItemReader::ReadDouble(double& out) {
  if (!ok()) return false;
  while (pos_ < s_.size() && (IsSpace(s_[pos_]) || IsLineEnd(s_[pos_]))) ++pos_;
  // Fast path: a plain number ([-]digits[.digits][E[+|-]digits], no digit needed before
  // the point) ending at a comma or line end, as the writers write them.
  const char* const first = s_.data() + pos_;
  const char* const last = s_.data() + s_.size();
  const char* p = first;
  if (p < last && *p == '-') ++p;
  if (p < last && ((*p >= '0' && *p <= '9') || *p == '.')) {
    double v = 0;
    std::from_chars_result r{p + 1, std::errc()};
    // A bare 0, the commonest item of a file, needs no conversion.
    if (!(*p == '0' && (p + 1 == last || p[1] == ',' || IsLineEnd(p[1]))))
      r = std::from_chars(p, last, v, std::chars_format::general);
    if (r.ec == std::errc() && (r.ptr == last || *r.ptr == ',' || IsLineEnd(*r.ptr)) && std::isfinite(v)) {
      if (*first == '-') v = -v;
      if (v == 0) v = 0;  // no negative zero
      pos_ = static_cast<size_t>(r.ptr - s_.data());
      if (r.ptr != last) pos_ += (*r.ptr == '\r' && r.ptr + 1 != last && r.ptr[1] == '\n') ? 2 : 1;
      out = v;
      return true;
    }
    // Anything else (blanks inside, text, out of range) takes the general path.
  }
  std::string t;
  if (!NumberToken(t)) return false;
  if (t.find_first_not_of(" \t") == std::string::npos) {
    out = 0;
    return true;
  }
  auto d = CDbl(t);
  if (!d.ok()) return Fail(ConvErrorText(d.error));
  out = d.value;
  return true;
}

bool ItemReader::ReadSingle(float& out) {
  double d = 0;
  if (!ReadDouble(d)) return false;
  auto f = CSng(d);
  if (!f.ok()) return Fail(ConvErrorText(f.error));
  out = f.value;
  return true;
}

bool ItemReader::ReadInteger(int16_t& out) {
  double d = 0;
  if (!ReadDouble(d)) return false;
  auto v = CInt(d);
  if (!v.ok()) return Fail(ConvErrorText(v.error));
  out = v.value;
  return true;
}

bool ItemReader::ReadLong(int32_t& out) {
  double d = 0;
  if (!ReadDouble(d)) return false;
  auto v = CLng(d);
  if (!v.ok()) return Fail(ConvErrorText(v.error));
  out = v.value;
  return true;
}

bool ItemReader::ReadFlag(bool& out) {
  std::string t;
  if (!ReadText(t)) return false;
  auto b = CBool(t);
  if (!b.ok()) return Fail(ConvErrorText(b.error));
  out = b.value;
  return true;
}

bool ItemReader::SkipLine() {
  if (!ok()) return false;
  if (pos_ >= s_.size()) return Fail(kPastEnd);
  while (pos_ < s_.size() && !IsLineEnd(s_[pos_])) ++pos_;
  ConsumeSeparator();
  return true;
}

}  // namespace vorn
