#pragma once
// The auxiliary plot on Qt Charts: a chart view with line series, one per trace.

#include <QWidget>

#include <vector>

#include "platform/aux_graph.h"

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

namespace vorn {

class QtAuxGraph final : public QWidget, public AuxGraph {
  Q_OBJECT
public:
  explicit QtAuxGraph(QWidget* parent = nullptr);

  void ClearGraph() override;
  void SetCaption(const std::string& text) override;
  void SetXCaption(const std::string& text) override;
  void SetYCaption(const std::string& text) override;
  void SetRange(const AuxRange& range) override;
  void SetTraceColour(int element, AuxColour colour) override;
  void PlotXY(int element, double x, double y) override;
  void SetTraceName(int element, const std::string& name) override;

  // Points of a trace as shown (for tests of the view).
  int PointCount(int element) const;

private:
  QLineSeries* Trace(int element);

  QChart* chart_ = nullptr;
  QChartView* view_ = nullptr;
  QValueAxis* x_ = nullptr;
  QValueAxis* y_ = nullptr;
  std::vector<QLineSeries*> series_;
};

}  // namespace vorn
