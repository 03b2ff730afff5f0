/*
 * Upper-cases text byte by byte, so keyword comparisons can ignore case.
 */
#include "remote/remote_call.h"

#include <cctype>

namespace vorn::remote {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace vorn::remote
