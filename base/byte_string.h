#pragma once
// Byte strings: instrument commands, replies and copied files are std::string of
// byte-valued characters, one character per byte 0 to 255. These helpers take the
// values in and out without sign trouble (char may be signed).

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The character of a byte value; nothing for a code outside 0..255.
std::optional<char> Chr(int code);
// For a value already known to be a byte.
inline char ByteChar(uint8_t b) { return static_cast<char>(b); }

// The byte value 0..255 of a character.
inline int Asc(char c) { return static_cast<unsigned char>(c); }
// The value of the first character; nothing for an empty text.
std::optional<int> Asc(std::string_view s);
// The value of the character at index i (from 0); nothing past the end.
std::optional<int> ByteAt(std::string_view s, size_t i);

std::string BytesToString(std::span<const uint8_t> bytes);
std::vector<uint8_t> StringToBytes(std::string_view s);

// A byte string from byte values (callers pass 0..255; each value's low 8 bits are
// taken), for commands written out byte by byte.
std::string ByteString(std::initializer_list<int> codes);

// Appends a byte value to a byte string; false (nothing appended) outside 0..255.
bool AppendByte(std::string& s, int code);

}  // namespace vorn
