#pragma once
// Line-level editing of written files for the reader tests.

#include <algorithm>
#include <string>
#include <vector>

namespace vorn::test {

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

inline std::string JoinLines(const std::vector<std::string>& lines) {
  std::string t;
  for (const auto& l : lines) t += l + "\r\n";
  return t;
}

// The index of the line holding `tag` (quoted), or -1.
inline int TagLine(const std::vector<std::string>& lines, const std::string& tag) {
  auto it = std::find(lines.begin(), lines.end(), "\"" + tag + "\"");
  return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

// Replaces line `offset` after the tag line.
inline std::string WithLine(const std::string& file, const std::string& tag, int offset, const std::string& text) {
  auto lines = SplitLines(file);
  const int at = TagLine(lines, tag);
  if (at < 0) return file;
  lines[static_cast<size_t>(at + offset)] = text;
  return JoinLines(lines);
}

// Removes the section opened by `tag` up to the next tag line or "EOF".
inline std::string WithoutSection(const std::string& file, const std::string& tag) {
  auto lines = SplitLines(file);
  const int at = TagLine(lines, tag);
  if (at < 0) return file;
  size_t end = static_cast<size_t>(at) + 1;
  while (end < lines.size() && lines[end].rfind("\"[", 0) != 0 && lines[end] != "\"EOF\"") ++end;
  lines.erase(lines.begin() + at, lines.begin() + static_cast<long>(end));
  return JoinLines(lines);
}

}  // namespace vorn::test
