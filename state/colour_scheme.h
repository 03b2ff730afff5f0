#pragma once
// The colour scheme: 32-bit colour values (0x00BBGGRR) of the graph and the windows.

#include <cstdint>

namespace vorn {

struct ColourScheme {
  int32_t GraphBackColour = 0x000000;
  int32_t GridColour = 0x808080;
  int32_t DataTraceColour = 0x00FFFF;
  int32_t MemoryTraceColour = 0x00FF00;
  int32_t TextColour = 0xFFFFFF;
  int32_t OutlineColour = 0xC0C0C0;
  int32_t LimitLineColour = 0x0000FF;
  int32_t BackColour = 0xE0E0E0;
  int32_t ButtonColour = 0xD8D8D8;
  int32_t ButtonOnColour = 0x80FF80;
  bool operator==(const ColourScheme&) const = default;
};

}  // namespace vorn
