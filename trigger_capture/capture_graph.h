#pragma once
// The save-on-trigger dialog's graph (its own element-wise interface, apart from the
// auxiliary graph of the other dialogs) as the capture and its plots use it. It holds
// numbered elements (traces) from 0 up; clearing leaves one empty element 0 as the
// current one; adding an element appends the next number and makes it current; the
// element settings apply to the current element; a point is appended to the element
// whose number is given. The program puts its chart view behind it; tests record.

#include <string>
#include <utility>
#include <vector>

namespace vorn {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

class CaptureGraph {
public:
  virtual ~CaptureGraph() = default;
  virtual void Clear() = 0;
  virtual void SetGridDivisions(int x, int y) = 0;
  virtual void SetCaptions(const std::string& x, const std::string& y) = 0;
  virtual void SetRange(double xMin, double xMax, double yMin, double yMax) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void AddElement() = 0;
  virtual void SetElementName(const std::string& name) = 0;
  virtual void SetElementLineColour(Rgb c) = 0;
  virtual void SetElementPointColour(Rgb c) = 0;
  virtual void SetElementPointSymbol(int code) = 0;
  virtual void SetElementFilledPoints(bool on) = 0;
  virtual void SetElementShown(bool on) = 0;
  virtual void SetElementIdentification(bool on) = 0;
  virtual void PlotPoint(double x, double y, int element) = 0;
  // Writes the graph's picture to path in the format its extension names (bmp, png,
  // gif, tif, jpg); the description of the failure, empty on success.
  virtual std::string SavePicture(const std::string& path) = 0;
};

class RecordingCaptureGraph final : public CaptureGraph {
public:
  struct Element {
    std::string name;
    Rgb line, point;
    int symbol = 0;
    bool filled = false, shown = false, identified = false;
    std::vector<std::pair<double, double>> points;
  };
  void Clear() override {
    calls.push_back("clear");
    elements.assign(1, Element{});
    current = 0;  // the title stays until the next one is set
  }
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
  void SetTitle(const std::string& t) override { title = t; }
  void AddElement() override {
    elements.emplace_back();
    current = static_cast<int>(elements.size()) - 1;
  }
  void SetElementName(const std::string& n) override { Current().name = n; }
  void SetElementLineColour(Rgb c) override { Current().line = c; }
  void SetElementPointColour(Rgb c) override { Current().point = c; }
  void SetElementPointSymbol(int code) override { Current().symbol = code; }
  void SetElementFilledPoints(bool on) override { Current().filled = on; }
  void SetElementShown(bool on) override { Current().shown = on; }
  void SetElementIdentification(bool on) override { Current().identified = on; }
  void PlotPoint(double x, double y, int element) override {
    if (element >= 0 && element < static_cast<int>(elements.size()))
      elements[static_cast<std::size_t>(element)].points.emplace_back(x, y);
  }

  std::string SavePicture(const std::string& path) override {
    calls.push_back("picture " + path);
    return pictureError;
  }

  std::vector<std::string> calls;
  std::string pictureError;
  std::vector<double> range;
  std::string title;
  std::vector<Element> elements{1};
  int current = 0;

private:
  Element& Current() { return elements[static_cast<std::size_t>(current)]; }
};

}  // namespace vorn
