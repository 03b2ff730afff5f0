#pragma once
// The graphics label of the "Add Label" dialog: the label in use, its three options and
// the five most recent labels.

#include <array>
#include <cstdint>
#include <string>

namespace vorn {

struct GraphLabelState {
  std::string LabelText;
  // Check states (0 or 1) of the options "Date", "Status" and "Show".
  std::array<int16_t, 3> LabelOptions{};
  std::array<std::string, 5> LabelHistory{" ", " ", " ", " ", " "};
  bool operator==(const GraphLabelState&) const = default;
};

}  // namespace vorn
