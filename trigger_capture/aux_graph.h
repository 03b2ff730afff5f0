#pragma once
// The save-on-trigger dialog's graph as the capture uses it. The program puts its chart
// view behind it; tests record the calls.

#include <string>
#include <vector>

namespace vorn {

class AuxGraph {
public:
  virtual ~AuxGraph() = default;
  // Leaves one empty element 0 as the current one.
  virtual void Clear() = 0;
  virtual void SetGridDivisions(int x, int y) = 0;
  virtual void SetCaptions(const std::string& x, const std::string& y) = 0;
  virtual void SetRange(double xMin, double xMax, double yMin, double yMax) = 0;
};

class RecordingAuxGraph final : public AuxGraph {
public:
  void Clear() override { calls.push_back("clear"); }
  void SetGridDivisions(int x, int y) override {
    calls.push_back("grid " + std::to_string(x) + " " + std::to_string(y));
  }
  void SetCaptions(const std::string& x, const std::string& y) override {
    calls.push_back("captions " + x + " | " + y);
  }
  void SetRange(double xMin, double xMax, double yMin, double yMax) override {
    range = {xMin, xMax, yMin, yMax};
    calls.push_back("range");
  }
  std::vector<std::string> calls;
  std::vector<double> range;
};

}  // namespace vorn
