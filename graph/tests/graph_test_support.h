#pragma once
// Shared by the graph tests: the GUI application text needs, pixel probes and the
// folder the test pictures go to.

#include <QColor>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "controls/gui/colour_value.h"
#include "graph/gui_application.h"

namespace vorn::test {

inline void EnsureGuiApp() { EnsureGuiApplication(); }

inline bool PixelIs(const QImage& img, int x, int y, int32_t colour) {
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return false;
  return QColor(img.pixel(x, y)) == ColourValueToQColor(colour);
}

// Test pictures go to $VORN_TEST_OUTPUT_DIR or ./test_output.
inline std::string OutputPath(const std::string& file) {
  const char* env = std::getenv("VORN_TEST_OUTPUT_DIR");
  std::filesystem::path dir = env && *env ? std::filesystem::path(env) : std::filesystem::path("test_output");
  std::filesystem::create_directories(dir);
  return (dir / file).string();
}

}  // namespace vorn::test
