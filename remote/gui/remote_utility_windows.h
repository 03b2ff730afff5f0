#pragma once
// The library's save-on-trigger, amplifier-test, phase-meter, signal-generator and
// kit-editor dialogs shown to the user on Qt: registered with the methods that show them
// when a build of the library is loaded.

namespace vorn::remote {

class Session;

void InstallUtilityWindows();
// SelectSigGen: the session's signal-generator dialog, modally (made at its first
// showing, then kept with its settings).
void ShowSignalGeneratorWindow(Session& s);
// The kit dialog's "Cal Kit Editor": the session's kit editor, modally (made at its first
// showing, then kept with its boxes, data tables and plot).
void ShowKitEditorWindow(Session& s);

}  // namespace vorn::remote
