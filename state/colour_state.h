#pragma once
// The ten colour roles of the program. A colour is 0x00BBGGRR, or 0x80000000 plus a
// system colour index (resolved when drawn).

#include <cstdint>

namespace vorn {

inline constexpr int32_t kSystemColourWindow = static_cast<int32_t>(0x80000005u);
inline constexpr int32_t kSystemColourButtonFace = static_cast<int32_t>(0x8000000Fu);

struct ColourRoles {
  int32_t GraphBackColour = 0x00FFFFFF;
  int32_t GridColour = 0x00808080;
  int32_t DataTraceColour = 0x00800000;
  int32_t MemoryTraceColour = 0x00008080;
  int32_t TextColour = 0;
  int32_t OutlineColour = 0;
  int32_t LimitLineColour = 0x00000080;
  int32_t ButtonColour = kSystemColourButtonFace;
  int32_t ButtonOnColour = 0x00D3AE7D;
  int32_t BackColour = kSystemColourWindow;
  bool PrintWithDefaultColours = true;

  bool operator==(const ColourRoles&) const = default;
};

}  // namespace vorn
