/*
 * Builds the main window's designed layout and enlarges it to suit the screen, both in twips. One
 * function fills a layout with each control's name, container and rectangle; the scaling function
 * then looks controls up by name, multiplies the sizes already stored there, but takes positions
 * from its own table. Since sizes accumulate and positions do not, scaling expects a freshly
 * designed layout: a second pass would enlarge the sizes again.
 */
#include "app/window_layout.h"

#include <algorithm>

namespace vorn {

namespace {

// The scaling table: control, left, top, and whether its size is scaled.
struct ScaledPlace {
  // Must match a control's name in the layout exactly, odd spellings such as "AutoTrigButon"
  // included, or the row has no effect.
  const char* name;
  // Unscaled position, which replaces the designed one even at factor 1: StartMeasurement is
  // designed at 120, 360 but ends at 240, 480.
  double left, top;
  // When false, the control moves with the scale but keeps its designed width and height.
  bool scaleSize;
};

constexpr ScaledPlace kScaledPlaces[] = {
    {"Measurement", 360, 8280, true},       {"StartMeasurement", 240, 480, true},
    {"StopMeasurement", 1320, 480, true},   {"DisplaySetFrame", 2880, 8280, true},
    {"DisplayLabel", 120, 240, false},      {"TriggerSetFrame", 2880, 9120, true},
    {"DataButton", 720, 240, true},         {"DataMemButton", 1440, 240, true},
    {"MemMathButton", 2520, 240, true},     {"AverButton", 3720, 240, true},
    {"SmoothButton", 4680, 240, true},      {"TriggerLabel", 120, 240, true},
    {"SaveonTrig", 4680, 600, false},       {"AutoTrigButon", 720, 180, true},
    {"PosExtTrigButton", 1440, 180, true},  {"NegExtTrigButton", 2520, 180, true},
    {"ManTriggerButton", 3720, 180, true},  {"TrigButton", 4680, 180, true},
    {"SetParameters", 8640, 8280, true},    {"SetDisplay", 8760, 8520, true},
    {"SetEnhancement", 8760, 9220, true},   {"SetCal", 10440, 8520, true},
    {"SetMemory", 10440, 9220, true},       {"SetDomain", 2880, 940, true},
    {"Cursors", 4320, 240, true},           {"LimiLines", 4320, 940, true},
    {"PicGraph", 360, 240, true},
};

}  // namespace

// Returns a pointer into the layout's own list, so writing through it changes the layout; null
// when no name matches.
LayoutControl* WindowLayout::Find(const std::string& name) {
  for (LayoutControl& c : controls)
    if (c.name == name) return &c;
  return nullptr;
}

const LayoutControl* WindowLayout::Find(const std::string& name) const {
  // Casting const away is harmless here because the other overload only searches.
  return const_cast<WindowLayout*>(this)->Find(name);
}

WindowLayout DesignedMainWindowLayout() {
  WindowLayout l;
  // The second string names the enclosing frame, and the rectangle is then relative to it; with an
  // empty string it is relative to the window.
  l.controls = {
      {"PicGraph", "", {360, 240, 14055, 7935}},
      {"Measurement", "", {360, 8280, 2535, 1215}},
      {"StartMeasurement", "Measurement", {120, 360, 975, 615}},
      {"StopMeasurement", "Measurement", {1200, 360, 1095, 615}},
      {"DisplaySetFrame", "", {2880, 8280, 5655, 735}},
      {"DisplayLabel", "DisplaySetFrame", {120, 240, 855, 255}},
      {"DataButton", "DisplaySetFrame", {720, 240, 615, 375}},
      {"DataMemButton", "DisplaySetFrame", {1440, 240, 975, 375}},
      {"MemMathButton", "DisplaySetFrame", {2520, 240, 1095, 375}},
      {"AverButton", "DisplaySetFrame", {3720, 240, 855, 375}},
      {"SmoothButton", "DisplaySetFrame", {4680, 240, 735, 375}},
      {"TriggerSetFrame", "", {2880, 9120, 5655, 855}},
      {"TriggerLabel", "TriggerSetFrame", {120, 240, 975, 255}},
      {"AutoTrigButon", "TriggerSetFrame", {720, 240, 615, 375}},
      {"PosExtTrigButton", "TriggerSetFrame", {1440, 240, 975, 375}},
      {"NegExtTrigButton", "TriggerSetFrame", {2520, 240, 1095, 375}},
      {"ManTriggerButton", "TriggerSetFrame", {3720, 240, 735, 375}},
      {"TrigButton", "TriggerSetFrame", {4680, 240, 735, 375}},
      {"SaveonTrig", "TriggerSetFrame", {4320, 480, 1455, 255}},
      {"SetParameters", "", {8640, 8280, 5655, 1695}},
      {"SetDisplay", "", {8760, 8520, 1455, 495}},
      {"SetCal", "", {10440, 8520, 2295, 495}},
      {"SetEnhancement", "", {8760, 9120, 1455, 495}},
      {"SetMemory", "", {10440, 9120, 855, 495}},
      {"SetDomain", "SetParameters", {2880, 840, 1215, 495}},
      {"Cursors", "SetParameters", {4320, 240, 1215, 495}},
      {"LimiLines", "SetParameters", {4320, 840, 1215, 495}},
  };
  l.line1 = {1440, 720, 4680, 720};
  l.line2 = {4440, 480, 4680, 480};
  return l;
}

// Element 0 is the vertical factor and element 1 the horizontal, the reverse of the parameter
// order.
std::array<float, 2> ScreenFactors(double screenWidthTwips, double screenHeightTwips) {
  return {static_cast<float>(screenHeightTwips / kReferenceScreenHeight),
          static_cast<float>(screenWidthTwips / kReferenceScreenWidth)};
}

void ScaleFormToScreen(double screenWidthTwips, double screenHeightTwips, WindowLayout& layout,
                       std::array<float, 2>& screenScale) {
  // The caller receives the raw factors, which may be below 1; only the local copies are clamped.
  screenScale = ScreenFactors(screenWidthTwips, screenHeightTwips);
  // On a screen smaller than the reference the layout keeps its designed size instead of
  // shrinking.
  const double v = std::max(1.0, static_cast<double>(screenScale[0]));
  const double h = std::max(1.0, static_cast<double>(screenScale[1]));
  layout.width *= h;
  layout.height *= v;
  for (const ScaledPlace& p : kScaledPlaces) {
    LayoutControl* c = layout.Find(p.name);
    if (!c) continue;
    if (p.scaleSize) {
      c->place.width *= h;
      c->place.height *= v;
    }
    // With h = 1.5, StartMeasurement's left becomes 1.5 * 240 = 360, whatever it was before.
    c->place.left = h * p.left;
    c->place.top = v * p.top;
  }
  // The trigger frame's lines, with the end points of the scaling table.
  layout.line1 = {h * 4440, v * 400, h * 4680, v * 400};
  layout.line2 = {h * 1440, v * 700, h * 4600, v * 700};
}

}  // namespace vorn
