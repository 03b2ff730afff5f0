#pragma once
// The auxiliary plot: a small x-y graph beside a dialog (the kit editor's thru loss,
// later the save-on-trigger and mixer traces). One or more traces ("elements"), each
// with its colour; axis captions, a graph caption and a fixed range.
//
// The program draws it with Qt Charts (platform/qt/qt_aux_graph.h); tests use
// RecordingAuxGraph, which keeps what was asked of it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

struct AuxColour {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const AuxColour&) const = default;
};

struct AuxRange {
  double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;
  bool operator==(const AuxRange&) const = default;
};

class AuxGraph {
public:
  virtual ~AuxGraph() = default;
  // Removes every point of every trace; captions, range and colours stay.
  virtual void ClearGraph() = 0;
  virtual void SetCaption(const std::string& text) = 0;
  virtual void SetXCaption(const std::string& text) = 0;
  virtual void SetYCaption(const std::string& text) = 0;
  virtual void SetRange(const AuxRange& range) = 0;
  // Traces are numbered from 0; naming one makes it (and those before it) exist.
  virtual void SetTraceColour(int element, AuxColour colour) = 0;
  // Appends one point to a trace.
  virtual void PlotXY(int element, double x, double y) = 0;
  // A trace's name, shown in the graph's legend; a graph without a legend ignores it.
  virtual void SetTraceName(int /*element*/, const std::string& /*name*/) {}
};

// Keeps the graph's state as the calls left it, and counts the clears.
class RecordingAuxGraph final : public AuxGraph {
public:
  void ClearGraph() override {
    ++clears;
    for (auto& t : traces) t.clear();
  }
  void SetCaption(const std::string& text) override { caption = text; }
  void SetXCaption(const std::string& text) override { xCaption = text; }
  void SetYCaption(const std::string& text) override { yCaption = text; }
  void SetRange(const AuxRange& r) override { range = r; }
  void SetTraceColour(int element, AuxColour c) override {
    if (element < 0) return;
    Grow(element);
    colours[static_cast<size_t>(element)] = c;
  }
  void PlotXY(int element, double x, double y) override {
    if (element < 0) return;
    Grow(element);
    traces[static_cast<size_t>(element)].emplace_back(x, y);
  }
  void SetTraceName(int element, const std::string& name) override {
    if (element < 0) return;
    Grow(element);
    names[static_cast<size_t>(element)] = name;
  }

  int clears = 0;
  std::string caption, xCaption, yCaption;
  AuxRange range;
  std::vector<AuxColour> colours;
  std::vector<std::string> names;
  std::vector<std::vector<std::pair<double, double>>> traces;

private:
  void Grow(int element) {
    const size_t n = static_cast<size_t>(element) + 1;
    if (colours.size() < n) colours.resize(n);
    if (traces.size() < n) traces.resize(n);
    if (names.size() < n) names.resize(n);
  }
};

}  // namespace vorn
