#pragma once
// Names that come in from a file or an instrument (kit names, a module's identity).

#include <string>
#include <string_view>

namespace vorn {

// A name as the program holds it: every control character (tab and line breaks
// included) becomes a blank and a double quote becomes ', as the String items of the
// item files cannot carry them and the kit editor refuses them. Every writer of a name
// then gives back exactly this name.
std::string CleanName(std::string_view name);

}  // namespace vorn
