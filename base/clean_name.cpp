#include "base/clean_name.h"

namespace vorn {

std::string CleanName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F)
      c = ' ';
    else if (c == '"')
      c = '\'';
  }
  return out;
}

}  // namespace vorn
