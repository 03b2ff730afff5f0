#pragma once
// Text on the graph needs a GUI application. The program has one; tests and benchmarks
// that draw without a window make one with this (on the offscreen platform when no
// other is chosen).

namespace vorn {

void EnsureGuiApplication();

}  // namespace vorn
