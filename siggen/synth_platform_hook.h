#pragma once
// Where a thread's module state gets its USB driver and clock. When the process holds
// a function of this name in its global symbols (a test host loaded before the
// library), the library asks it once per thread; otherwise it drives real devices
// through libftdi1 on the system clock.

#include "platform/clock.h"
#include "platform/usb/ft_driver.h"

extern "C" {
struct VornSynthPlatform {
  vorn::FtDriver* driver;
  vorn::Clock* clock;
};
using VornSynthPlatformFn = VornSynthPlatform (*)();
}

namespace vorn {
inline constexpr const char* kSynthPlatformHook = "vorn_synth_platform";
}
