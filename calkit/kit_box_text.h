#pragma once
// Box texts of the kit dialogs: the numeric value of a box and the display forms of the
// kit values in their units.

#include <string>
#include <string_view>

namespace vorn {

// The box's leading number ("." as decimal point), 0 when the text begins with none.
double BoxValue(std::string_view text);

// The value in `unit` (1e-3 for mm, 1e-15 for C0 ...) with the picture `mask`.
std::string BoxText(double value, double unit, std::string_view mask);

inline constexpr const char* kKitFileFilter = "All Files (*.*)|*.*|kit_files(*.kit)|*.kit|";
inline constexpr const char* kDataFileFilter = "All Files (*.*)|*.*|dat_files(*.dat)|*.dat|";

// The units the boxes show the open capacitance polynomial in: C0 .. C3.
inline constexpr double kCapUnits[4] = {1e-15, 1e-27, 1e-36, 1e-45};

}  // namespace vorn
