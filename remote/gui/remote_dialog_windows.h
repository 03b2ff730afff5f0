#pragma once
// The library's dialogs shown to the user, on Qt: registered with the methods that show
// them (remote_dialogs.h) when a build of the library is loaded.

namespace vorn::remote {

void InstallDialogWindows();

}  // namespace vorn::remote
