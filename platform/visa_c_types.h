#pragma once
// The few VISA C types and values the power-meter link and the tests' VISA library
// share, from their published meaning: sessions, find lists and counts are 32-bit
// unsigned, status codes 32-bit signed (negative: an error), and an attribute's value
// travels in a 64-bit integer on 64-bit systems (a library built with 32-bit attribute
// values reads the same register's low half).

#include <cstdint>

namespace vorn::visa_c {

using ViStatus = int32_t;
using ViSession = uint32_t;
using ViUInt32 = uint32_t;
using ViAttr = uint32_t;
using ViAttrState = uint64_t;

constexpr ViStatus kViSuccess = 0;
constexpr ViStatus kViSuccessMaxCount = 0x3FFF0006;  // the buffer filled before the end
constexpr ViAttr kViAttrTimeout = 0x3FFF001A;        // I/O time-out, ms

}  // namespace vorn::visa_c
