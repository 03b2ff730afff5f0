#include "mixer/gui/mix_graph_widget.h"

#include <QPainter>
#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>

namespace vorn {

MixGraphWidget::MixGraphWidget(QWidget* parent) : QWidget(parent) { setMinimumSize(420, 260); }

void MixGraphWidget::Clear() {
  points_.clear();
  more_.clear();
  colour0_ = Qt::yellow;
  update();
}

void MixGraphWidget::Captions(const std::string& x, const std::string& y) {
  xCaption_ = QString::fromStdString(x);
  yCaption_ = QString::fromStdString(y);
  update();
}

void MixGraphWidget::Ranges(double xMin, double xMax, double yMin, double yMax) {
  xMin_ = xMin;
  xMax_ = xMax > xMin ? xMax : xMin + 1;
  yMin_ = yMin;
  yMax_ = yMax > yMin ? yMax : yMin + 1;
  update();
}

void MixGraphWidget::TraceLabel(const std::string& label) {
  if (!more_.empty()) {
    more_.back().name = QString::fromStdString(label);
    update();
    return;
  }
  label_ = QString::fromStdString(label);
  update();
}

void MixGraphWidget::ShowLabel() {
  showLabel_ = true;
  update();
}

void MixGraphWidget::Plot(double x, double y) {
  points_.emplace_back(x, y);
  update();
}

void MixGraphWidget::TraceColour(int red, int green, int blue) {
  (more_.empty() ? colour0_ : more_.back().colour) = QColor(red, green, blue);
  update();
}

void MixGraphWidget::AddTrace() {
  more_.emplace_back();
  update();
}

void MixGraphWidget::PlotOn(int trace, double x, double y) {
  if (trace == 0) return Plot(x, y);
  if (trace < 0 || trace > static_cast<int>(more_.size())) return;
  more_[static_cast<std::size_t>(trace - 1)].points.emplace_back(x, y);
  update();
}

QRectF MixGraphWidget::PlotArea() const { return QRectF(60, 14, width() - 76, height() - 56); }

QFont MixGraphWidget::LabelFont() const {
  QFont small = font();
  small.setPointSize(8);
  return small;
}

std::vector<MixGraphWidget::AxisLabel> MixGraphWidget::XLabels() const {
  const QRectF area = PlotArea();
  const QFontMetricsF fm(LabelFont());
  std::vector<AxisLabel> labels;
  for (int i = 0; i <= 10; i += 2) {
    const QString text = QString::number(xMin_ + (xMax_ - xMin_) * i / 10, 'g', 5);
    const double w = std::max(60.0, fm.horizontalAdvance(text) + 4);
    const double x = area.left() + area.width() * i / 10 - w / 2;
    labels.push_back({QRectF(std::clamp(x, 0.0, std::max(0.0, width() - w)), area.bottom() + 2, w, 14), text});
  }
  return labels;
}

void MixGraphWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  const QRectF area = PlotArea();
  p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
  p.setFont(LabelFont());
  for (int i = 0; i <= 10; ++i) {
    const double fx = area.left() + area.width() * i / 10;
    const double fy = area.top() + area.height() * i / 10;
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.drawLine(QPointF(fx, area.top()), QPointF(fx, area.bottom()));
    p.drawLine(QPointF(area.left(), fy), QPointF(area.right(), fy));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, fy - 7, 56, 14), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(yMax_ - (yMax_ - yMin_) * i / 10, 'g', 4));
  }
  p.setPen(Qt::white);
  for (const AxisLabel& l : XLabels()) p.drawText(l.rect, Qt::AlignCenter, l.text);
  p.drawRect(area);
  p.drawText(QRectF(area.left(), height() - 22, area.width(), 18), Qt::AlignCenter, xCaption_);
  p.save();
  p.translate(12, area.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-area.height() / 2, -8, area.height(), 16), Qt::AlignCenter, yCaption_);
  p.restore();
  if (showLabel_) {
    // The trace names as a legend, each in its trace's colour (one name: the label).
    double y = area.top() + 4;
    auto legend = [&](const QString& name, const QColor& colour) {
      if (name.isEmpty()) return;
      p.setPen(colour);
      p.drawText(QRectF(area.left() + 6, y, area.width() - 12, 16), Qt::AlignRight, name);
      y += 16;
    };
    legend(label_, colour0_);
    for (const Trace& t : more_) legend(t.name, t.colour);
  }
  auto map = [&](const std::pair<double, double>& v) {
    const double x = area.left() + (v.first - xMin_) / (xMax_ - xMin_) * area.width();
    const double y = area.bottom() - (std::clamp(v.second, yMin_, yMax_) - yMin_) / (yMax_ - yMin_) * area.height();
    return QPointF(x, y);
  };
  p.setRenderHint(QPainter::Antialiasing);
  p.setClipRect(area);
  auto draw = [&](const std::vector<std::pair<double, double>>& points, const QColor& colour) {
    if (points.empty()) return;
    QPainterPath path(map(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(map(points[i]));
    p.setPen(QPen(colour, 1.5));
    p.drawPath(path);
  };
  draw(points_, colour0_);
  for (const Trace& t : more_) draw(t.points, t.colour);
}

}  // namespace vorn
