#pragma once
// Kit names of every shape a user or a file can give, for the round trips of the
// writers of names: each as it comes in and as the program holds it once cleaned.

#include <string>
#include <vector>

namespace vorn::test {

struct NameCase {
  std::string raw;   // as typed or as a file or an instrument gives it
  std::string held;  // as the program holds it
};

inline const std::vector<NameCase>& NameCases() {
  static const std::vector<NameCase> cases = {
      {"SMA kit", "SMA kit"},
      {"", ""},
      {" ", " "},
      {"   ", "   "},
      {"  leading", "  leading"},
      {"trailing  ", "trailing  "},
      {"Kit, 3.5 mm", "Kit, 3.5 mm"},
      {",", ","},
      {"[P2Cable]", "[P2Cable]"},
      {"tab\there", "tab here"},
      {"two\r\nlines", "two  lines"},
      {"line\nbreak", "line break"},
      {"say \"hi\"", "say 'hi'"},
      {"\"", "'"},
      {"bell\a\x7f", "bell  "},
  };
  return cases;
}

}  // namespace vorn::test
