#include "base/items.h"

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
  Separate();
  text_ += RoundTripTextSingle(v);
  return *this;
}

ItemWriter& ItemWriter::Double(double v) {
  Separate();
  // Fifteen digits round the doubles above the largest fifteen-digit value beyond the
  // largest double, which no reader takes: those are written as that value instead.
  constexpr double kLargestFifteenDigits = 1.79769313486231e308;
  if (std::isfinite(v) && std::fabs(v) > kLargestFifteenDigits) v = std::copysign(kLargestFifteenDigits, v);
  text_ += GeneralText(v);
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

}  // namespace vorn
