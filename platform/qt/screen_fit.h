#pragma once
// Keeps the program's windows on the screen: a window larger than its screen's available
// area gets its contents in a scroll area (its menu bar stays on top) and is resized and
// moved into that area, so that every control, the bottom buttons included, can be reached.

class QApplication;
class QWidget;

namespace vorn {

// Fits one top-level window into the available area of its screen (nothing changes for a
// window that fits already, apart from moving it onto the area when it is first shown).
void FitWindowToScreen(QWidget* window);

// Fits every top-level window of the application as it is shown, and keeps one that lay
// inside the area there when it is made larger afterwards.
void FitWindowsToScreenWhenShown(QApplication& app);

}  // namespace vorn
