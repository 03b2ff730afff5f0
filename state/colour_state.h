#pragma once
// The ten colour roles of the program. A colour is a 32-bit value: RGB as 0x00BBGGRR,
// or a system colour reference 0x80000000 plus the system colour index (resolved when
// drawn). Files store the values in signed decimal.

#include <cstdint>

namespace vorn {

inline constexpr int32_t kSystemColourFlag = static_cast<int32_t>(0x80000000u);
inline constexpr int32_t SystemColour(int index) { return kSystemColourFlag | index; }
inline constexpr int32_t kSystemColourWindow = SystemColour(5);
inline constexpr int32_t kSystemColourButtonFace = SystemColour(15);

struct ColourRoles {
  int32_t GraphBackColour = 0x00FFFFFF;          // white
  int32_t GridColour = 0x00808080;               // grey
  int32_t DataTraceColour = 0x00800000;          // dark blue
  int32_t MemoryTraceColour = 0x00008080;        // olive
  int32_t TextColour = 0;                        // black
  int32_t OutlineColour = 0;                     // black
  int32_t LimitLineColour = 0x00000080;          // dark red
  int32_t ButtonColour = kSystemColourButtonFace;
  int32_t ButtonOnColour = 0x00D3AE7D;           // light steel blue
  int32_t BackColour = kSystemColourWindow;
  bool PrintWithDefaultColours = true;

  bool operator==(const ColourRoles&) const = default;
};

}  // namespace vorn
