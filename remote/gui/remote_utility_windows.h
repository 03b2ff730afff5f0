#pragma once
// The library's save-on-trigger, amplifier-test and phase-meter dialogs shown to the
// user on Qt: registered with the methods that show them when a build of the library is
// loaded.

namespace vorn::remote {

void InstallUtilityWindows();

}  // namespace vorn::remote
