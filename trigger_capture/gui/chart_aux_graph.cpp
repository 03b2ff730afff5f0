/*
 * Draws the capture graph with Qt Charts, one line series per element. Series and pending points
 * are parallel vectors under the same element number, and the element setters act on the current
 * one. Plotted points wait in the pending lists until View() flushes them, so code that shows or
 * saves the chart has to go through View(). The x labels are refitted whenever the divisions, the
 * range or the plot area change.
 */
#include "trigger_capture/gui/chart_aux_graph.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <cctype>
#include <QLegendMarker>
#include <QPen>
#include <QPixmap>
#include <algorithm>
#include <filesystem>

#include "base/text_file.h"

namespace vorn {

namespace {

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace

ChartAuxGraph::ChartAuxGraph(QWidget* parent)
    : chart_(new QChart), view_(new QChartView(chart_, parent)), x_(new QValueAxis), y_(new QValueAxis) {
  x_->setLabelFormat("%.6g");
  y_->setLabelFormat("%.6g");
  chart_->addAxis(x_, Qt::AlignBottom);
  chart_->addAxis(y_, Qt::AlignLeft);
  chart_->legend()->setAlignment(Qt::AlignRight);
  view_->setRenderHint(QPainter::Antialiasing, false);
  // The lambda holds this, so the connection is kept for the destructor to cut.
  fitLabels_ = QObject::connect(chart_, &QChart::plotAreaChanged, view_, [this] { FitXLabels(); });
  // Must come last: Clear attaches the first series to axes that have to be in the chart already.
  Clear();
}

ChartAuxGraph::~ChartAuxGraph() { QObject::disconnect(fitLabels_); }

// Tries the divisors of the division count from 1 up. With 10 divisions on a 400 pixel plot and
// labels 50 wide, k = 1 offers 400 / 11 = 36 for the 62 needed, while k = 2 offers 400 / 6 = 66
// and is taken: 6 labelled ticks with one minor tick between them.
void ChartAuxGraph::FitXLabels() {
  // The axis gives each label its share of the plot width, less a padding each side.
  constexpr double kPadding = 6;
  const QFontMetricsF fm(x_->labelsFont());
  const double width = chart_->plotArea().width();
  // If no divisor fits, this start value stays and just the two ends are labelled.
  int step = xDivisions_;
  for (int k = 1; k <= xDivisions_; ++k) {
    if (xDivisions_ % k) continue;
    const int labels = xDivisions_ / k + 1;
    double widest = 0;
    for (int i = 0; i < labels; ++i) {
      const double v = x_->min() + (x_->max() - x_->min()) * i / (labels - 1);
      // Must use the same format as the axis labels, or the measured width would not be the drawn
      // one.
      widest = std::max(widest, fm.horizontalAdvance(QString::asprintf("%.6g", v)));
    }
    if (widest + 2 * kPadding <= width / labels) {
      step = k;
      break;
    }
  }
  x_->setTickCount(xDivisions_ / step + 1);
  x_->setMinorTickCount(step - 1);
}

void ChartAuxGraph::Attach(QLineSeries* s) {
  // The series has to be in the chart first: attachAxis needs that, and the legend has no marker
  // for it before.
  chart_->addSeries(s);
  s->attachAxis(x_);
  s->attachAxis(y_);
  // Not identified until asked.
  for (QLegendMarker* m : chart_->legend()->markers(s)) m->setVisible(false);
}

void ChartAuxGraph::Flush() {
  for (std::size_t i = 0; i < series_.size(); ++i) {
    if (pending_[i].isEmpty()) continue;
    QList<QPointF> points = series_[i]->points();
    points.append(pending_[i]);
    series_[i]->replace(points);
    // Emptied after the handover, or the next flush would add the same points again.
    pending_[i].clear();
  }
}

void ChartAuxGraph::Clear() {
  // This deletes the series objects, so the pointers in series_ are dropped at once. Points still
  // pending go with them.
  chart_->removeAllSeries();
  series_.clear();
  pending_.assign(1, {});
  series_.push_back(new QLineSeries);
  Attach(series_.back());
  current_ = 0;
}

void ChartAuxGraph::SetGridDivisions(int x, int y) {
  xDivisions_ = std::max(x, 1);
  // n divisions need n + 1 ticks. The x ticks are left to FitXLabels, which may label fewer lines.
  y_->setTickCount(std::max(y, 1) + 1);
  FitXLabels();
}

void ChartAuxGraph::SetCaptions(const std::string& x, const std::string& y) {
  x_->setTitleText(QString::fromStdString(x));
  y_->setTitleText(QString::fromStdString(y));
}

void ChartAuxGraph::SetRange(double xMin, double xMax, double yMin, double yMax) {
  x_->setRange(xMin, xMax);
  y_->setRange(yMin, yMax);
  FitXLabels();
}

void ChartAuxGraph::SetTitle(const std::string& title) { chart_->setTitle(QString::fromStdString(title)); }

void ChartAuxGraph::AddElement() {
  pending_.emplace_back();
  series_.push_back(new QLineSeries);
  Attach(series_.back());
  current_ = static_cast<int>(series_.size()) - 1;
}

void ChartAuxGraph::SetElementName(const std::string& name) { Current()->setName(QString::fromStdString(name)); }

void ChartAuxGraph::SetElementLineColour(Rgb c) {
  // Changes a copy of the current pen, so its other properties, such as the line style, are kept.
  QPen pen = Current()->pen();
  pen.setColor(ToQColor(c));
  pen.setWidth(1);
  Current()->setPen(pen);
}

void ChartAuxGraph::SetElementPointColour(Rgb c) { Current()->setBrush(ToQColor(c)); }

// The code just switches the marker size: any positive code gives 6, and the shape is the same for
// all.
void ChartAuxGraph::SetElementPointSymbol(int code) { Current()->setMarkerSize(code > 0 ? 6.0 : 0.0); }

void ChartAuxGraph::SetElementFilledPoints(bool on) { Current()->setPointsVisible(on); }

void ChartAuxGraph::SetElementShown(bool on) { Current()->setVisible(on); }

void ChartAuxGraph::SetElementIdentification(bool on) {
  for (QLegendMarker* m : chart_->legend()->markers(Current())) m->setVisible(on);
}

void ChartAuxGraph::PlotPoint(double x, double y, int element) {
  if (element < 0 || element >= static_cast<int>(series_.size())) return;
  pending_[static_cast<std::size_t>(element)].append(QPointF(x, y));
}

std::string ChartAuxGraph::SavePicture(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const char* format = ext == ".bmp"                    ? "BMP"
                       : ext == ".png"                  ? "PNG"
                       : ext == ".gif"                  ? "GIF"
                       : ext == ".tif" || ext == ".tiff" ? "TIFF"
                       : ext == ".jpg" || ext == ".jpeg" ? "JPG"
                                                         : nullptr;
  if (format == nullptr) return "Unknown picture format: use .bmp, .png, .gif, .tif or .jpg";
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Encodes into memory first, so a format Qt cannot write returns here before the file at path is
  // touched. Going through View() puts the pending points into the picture.
  if (!View()->grab().save(&buffer, format)) return std::string("No picture writer for ") + format;
  const FileResult written = WriteFileReplacing(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return written.ok ? std::string() : written.error;
}

}  // namespace vorn
