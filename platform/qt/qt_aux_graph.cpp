/*
 * Draws line traces on one Qt chart whose two value axes they share. Trace() makes a series the
 * first time its index is used, so colour, name and points may arrive in any order. ClearGraph
 * empties the points but keeps the series with their colours and names. PlotXY only appends; the
 * visible range is set through SetRange.
 */
#include "platform/qt/qt_aux_graph.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

namespace vorn {

namespace {

// A tick step of 1, 2 or 5 times a power of ten giving about five divisions.
double NiceStep(double span) {
  // Zero, negative and non-finite spans have no usable logarithm.
  if (!(span > 0.0) || !std::isfinite(span)) return 1.0;
  const double raw = span / 5.0;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0}) {
    // Span 10 gives raw 2 and step 2; span 30 gives raw 6, above 5, so the step is 10. The factor
    // absorbs rounding just above a multiple.
    if (raw <= m * p * 1.0000001) return m * p;
  }
  return 10.0 * p;
}

void SetAxis(QValueAxis* a, double lo, double hi) {
  a->setRange(lo, hi);
  const double step = NiceStep(hi - lo);
  a->setTickType(QValueAxis::TicksDynamic);
  // Ticks fall on multiples of the step, not at offsets from lo.
  a->setTickAnchor(0.0);
  a->setTickInterval(step);
  // Step 0.5 gives 0.301, rounded up to 1 decimal; the 1e-9 stops rounding noise from adding
  // another.
  const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  a->setLabelFormat(QString("%.%1f").arg(decimals));
}

}  // namespace

QtAuxGraph::QtAuxGraph(QWidget* parent) : QWidget(parent) {
  chart_ = new QChart();
  chart_->legend()->hide();
  x_ = new QValueAxis(chart_);
  y_ = new QValueAxis(chart_);
  chart_->addAxis(x_, Qt::AlignBottom);
  chart_->addAxis(y_, Qt::AlignLeft);
  view_ = new QChartView(chart_, this);  // the view owns the chart
  view_->setRenderHint(QPainter::Antialiasing);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  setMinimumSize(320, 220);
}

void QtAuxGraph::ClearGraph() {
  for (auto* s : series_) s->clear();
}

void QtAuxGraph::SetCaption(const std::string& text) { chart_->setTitle(QString::fromStdString(text)); }
void QtAuxGraph::SetXCaption(const std::string& text) { x_->setTitleText(QString::fromStdString(text)); }
void QtAuxGraph::SetYCaption(const std::string& text) { y_->setTitleText(QString::fromStdString(text)); }

void QtAuxGraph::SetRange(const AuxRange& r) {
  SetAxis(x_, r.xMin, r.xMax);
  SetAxis(y_, r.yMin, r.yMax);
}

// Fills the gap up to the index: asking for 3 on an empty graph makes series 0 to 3.
QLineSeries* QtAuxGraph::Trace(int element) {
  if (element < 0) return nullptr;
  while (static_cast<int>(series_.size()) <= element) {
    auto* s = new QLineSeries(chart_);
    // A series must be in the chart before axes can be attached.
    chart_->addSeries(s);
    s->attachAxis(x_);
    s->attachAxis(y_);
    series_.push_back(s);
  }
  return series_[static_cast<size_t>(element)];
}

void QtAuxGraph::SetTraceColour(int element, AuxColour c) {
  if (auto* s = Trace(element)) s->setColor(QColor(c.r, c.g, c.b));
}

void QtAuxGraph::PlotXY(int element, double x, double y) {
  if (auto* s = Trace(element)) s->append(x, y);
}

void QtAuxGraph::SetTraceName(int element, const std::string& name) {
  if (auto* s = Trace(element)) {
    s->setName(QString::fromStdString(name));
    chart_->legend()->setVisible(true);
  }
}

int QtAuxGraph::PointCount(int element) const {
  // Does not go through Trace(), so counting never creates a series.
  if (element < 0 || element >= static_cast<int>(series_.size())) return 0;
  return static_cast<int>(series_[static_cast<size_t>(element)]->count());
}

}  // namespace vorn
