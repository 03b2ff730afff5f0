#pragma once
// The main window's layout in twips (15 twips to a pixel at the design resolution):
// the designed places of its controls, and ScaleFormToScreen, which enlarges the window
// and its controls in proportion on a screen larger than 15360 x 11520 twips.

#include <array>
#include <string>
#include <vector>

namespace vorn {

inline constexpr double kTwipsPerPixel = 15.0;
inline constexpr double kReferenceScreenHeight = 11520.0;
inline constexpr double kReferenceScreenWidth = 15360.0;

struct TwipsRect {
  double left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TwipsRect&) const = default;
};

struct TwipsLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const TwipsLine&) const = default;
};

// One control: its name, the name of its container ("" for the window) and its place
// relative to the container.
struct LayoutControl {
  std::string name;
  std::string container;
  TwipsRect place;
};

struct WindowLayout {
  double width = 14910;   // client size
  double height = 10350;
  std::vector<LayoutControl> controls;
  TwipsLine line1, line2;  // the trigger frame's two lines

  LayoutControl* Find(const std::string& name);
  const LayoutControl* Find(const std::string& name) const;
};

// The designed layout of the main window.
WindowLayout DesignedMainWindowLayout();

// [0] vertical = screen height / 11520, [1] horizontal = screen width / 15360.
std::array<float, 2> ScreenFactors(double screenWidthTwips, double screenHeightTwips);

// Stores the factors in `screenScale`, grows the window by the factors (each at least 1)
// and puts the controls of the scaling table at their scaled places.
void ScaleFormToScreen(double screenWidthTwips, double screenHeightTwips, WindowLayout& layout,
                       std::array<float, 2>& screenScale);

}  // namespace vorn
