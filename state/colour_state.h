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

// A colour value in one of the two forms: RGB 0x00BBGGRR or 0x80000000 plus a system
// colour index (0..30). What a file reader accepts into a role.
constexpr bool IsColourValue(int32_t colour) {
  const uint32_t u = static_cast<uint32_t>(colour);
  if ((u & 0xFF000000u) == 0) return true;
  return (u & 0xFFFFFF00u) == 0x80000000u && (u & 0xFFu) <= 30;
}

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
