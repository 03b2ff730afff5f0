#include "base/byte_string.h"

namespace vorn {

std::optional<char> Chr(int code) {
  if (code < 0 || code > 255) return std::nullopt;
  return static_cast<char>(static_cast<unsigned char>(code));
}

std::optional<int> Asc(std::string_view s) {
  if (s.empty()) return std::nullopt;
  return Asc(s[0]);
}

std::optional<int> ByteAt(std::string_view s, size_t i) {
  if (i >= s.size()) return std::nullopt;
  return Asc(s[i]);
}

std::string BytesToString(std::span<const uint8_t> bytes) {
  std::string s;
  s.reserve(bytes.size());
  for (uint8_t b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

std::vector<uint8_t> StringToBytes(std::string_view s) {
  std::vector<uint8_t> v;
  v.reserve(s.size());
  for (char c : s) v.push_back(static_cast<uint8_t>(c));
  return v;
}

std::string ByteString(std::initializer_list<int> codes) {
  std::string s;
  s.reserve(codes.size());
  for (int c : codes) s.push_back(static_cast<char>(static_cast<unsigned char>(c & 0xFF)));
  return s;
}

bool AppendByte(std::string& s, int code) {
  auto c = Chr(code);
  if (!c) return false;
  s.push_back(*c);
  return true;
}

}  // namespace vorn
