/*
 * Stands in for a plot in tests: each drawing call is stored in public fields, not painted, so a
 * test can compare them afterwards.
 */
#pragma once
// A mixer graph that records what it was told.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "mixer/conversion_loss_measurement.h"

namespace vorn::test {

struct RecordingGraph final : MixGraph {
  // Drops only the points; captions, ranges and label keep their last values.
  void Clear() override { points.clear(), ++clears; }
  void Captions(const std::string& x, const std::string& y) override { xCaption = x, yCaption = y; }
  void Ranges(double a, double b, double c, double d) override { range = {a, b, c, d}; }
  void TraceLabel(const std::string& l) override { label = l; }
  void ShowLabel() override { shown = true; }
  void Plot(double x, double y) override { points.emplace_back(x, y); }
  std::vector<std::pair<double, double>> points;
  std::string xCaption, yCaption, label;
  std::array<double, 4> range{};
  int clears = 0;
  bool shown = false;
};

}  // namespace vorn::test
