#pragma once
// The save-on-trigger dialog's graph on a Qt Charts view: an element is a line series
// (with markers when its points are shown), the grid divisions are the value axes'
// tick intervals (labelled as often as the labels fit), identification puts the element's name in the legend.

#include <QChartView>
#include <QLineSeries>
#include <QList>
#include <QPointF>
#include <QValueAxis>
#include <memory>
#include <vector>

#include "trigger_capture/capture_graph.h"

namespace vorn {

class ChartAuxGraph final : public CaptureGraph {
public:
  explicit ChartAuxGraph(QWidget* parent = nullptr);
  ~ChartAuxGraph() override;

  // The view, with every point plotted so far handed to its series.
  QChartView* View() {
    Flush();
    return view_;
  }
  int Elements() const { return static_cast<int>(series_.size()); }

  void Clear() override;
  void SetGridDivisions(int x, int y) override;
  void SetCaptions(const std::string& x, const std::string& y) override;
  void SetRange(double xMin, double xMax, double yMin, double yMax) override;
  void SetTitle(const std::string& title) override;
  void AddElement() override;
  void SetElementName(const std::string& name) override;
  void SetElementLineColour(Rgb c) override;
  void SetElementPointColour(Rgb c) override;
  void SetElementPointSymbol(int code) override;
  void SetElementFilledPoints(bool on) override;
  void SetElementShown(bool on) override;
  void SetElementIdentification(bool on) override;
  void PlotPoint(double x, double y, int element) override;
  std::string SavePicture(const std::string& path) override;

private:
  QLineSeries* Current() { return series_[static_cast<std::size_t>(current_)]; }
  void Attach(QLineSeries* s);
  // Points are gathered per element and handed over in one go: a series redraws on
  // every change, and 64 traces of 10001 points appended one at a time take minutes.
  void Flush();
  // Labels every k-th line of the x grid (the rest are minor ticks), k the smallest
  // divisor of the divisions at which each label fits the room the axis gives it.
  void FitXLabels();

  QChart* chart_;
  QChartView* view_;
  QValueAxis* x_;
  QValueAxis* y_;
  std::vector<QLineSeries*> series_;
  std::vector<QList<QPointF>> pending_;
  int current_ = 0;
  int xDivisions_ = 1;
  // The view may outlive the graph (its parent owns it): the label fitting stops with us.
  QMetaObject::Connection fitLabels_;
};

}  // namespace vorn
