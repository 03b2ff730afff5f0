#include "graph/graph_canvas.h"

#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "controls/gui/colour_value.h"

namespace vorn {

namespace {
constexpr int kDotsPerMeter96 = 3780;  // 96 dots per inch
constexpr double kPixelsPerPoint = 96.0 / 72.0;
}  // namespace

int32_t NearestPixel(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(RoundToEvenFast(v));
}

GraphCanvas::GraphCanvas(int width, int height) {
  font_.setFamily(QStringLiteral("DejaVu Sans"));
  font_.setStyleHint(QFont::SansSerif);
  font_.setStyleStrategy(QFont::NoAntialias);
  Resize(width, height);
}

GraphCanvas::~GraphCanvas() { End(); }

void GraphCanvas::Resize(int width, int height) {
  End();
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  image_ = QImage(width_, height_, QImage::Format_RGB32);
  image_.setDotsPerMeterX(kDotsPerMeter96);
  image_.setDotsPerMeterY(kDotsPerMeter96);
  image_.fill(Qt::white);
  background_ = image_.copy();
  tileCols_ = (width_ + kTile - 1) / kTile;
  tileRows_ = (height_ + kTile - 1) / kTile;
  const std::size_t tiles = static_cast<std::size_t>(tileCols_) * static_cast<std::size_t>(tileRows_);
  drawnOver_.assign(tiles, 0);
  drawnTiles_ = 0;
  allDrawnOver_ = false;
  changed_.assign(tiles, 0);
  allChanged_ = true;
}

const QImage& GraphCanvas::Image() {
  End();
  return image_;
}

QPainter& GraphCanvas::Painter() {
  allDrawnOver_ = true;
  return Pen();
}

QPainter& GraphCanvas::Pen() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    painter_->setBrush(Qt::NoBrush);
    penDirty_ = true;
    fontDirty_ = true;
  }
  if (penDirty_) ApplyPen();
  return *painter_;
}

void GraphCanvas::End() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
}

void GraphCanvas::ApplyPen() {
  QPen pen(ColourValueToQColor(foreColour_));
  pen.setWidth(std::max(1, lineWidth_));
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  if (lineStyle_ == 2) {
    pen.setStyle(Qt::CustomDashLine);
    pen.setDashPattern({1.0, 2.0});
  } else {
    pen.setStyle(Qt::SolidLine);
  }
  painter_->setPen(pen);
  penDirty_ = false;
}

void GraphCanvas::ApplyFont() {
  font_.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize_ * kPixelsPerPoint))));
  font_.setBold(bold_);
  metrics_ = std::make_unique<QFontMetricsF>(font_, &image_);
  if (painter_) painter_->setFont(font_);
  fontDirty_ = false;
}

void GraphCanvas::SetForeColour(int32_t colour) {
  if (colour != foreColour_) penDirty_ = true;
  foreColour_ = colour;
}

void GraphCanvas::SetLineStyle(int style) {
  if (style != lineStyle_) penDirty_ = true;
  lineStyle_ = style;
}

void GraphCanvas::SetLineWidth(int width) {
  if (width != lineWidth_) penDirty_ = true;
  lineWidth_ = width;
}

void GraphCanvas::SetFontSize(double points) {
  if (points != fontSize_) fontDirty_ = true;
  fontSize_ = points;
}

void GraphCanvas::SetBold(bool bold) {
  if (bold != bold_) fontDirty_ = true;
  bold_ = bold;
}

void GraphCanvas::MoveTo(int x, int y) {
  moveX_ = x;
  moveY_ = y;
}

void GraphCanvas::LineTo(int x, int y) {
  Pen().drawLine(moveX_, moveY_, x, y);
  DrawnOver(moveX_, moveY_, x, y, PenMargin());
  moveX_ = x;
  moveY_ = y;
}

void GraphCanvas::Line(int x1, int y1, int x2, int y2) {
  Pen().drawLine(x1, y1, x2, y2);
  DrawnOver(x1, y1, x2, y2, PenMargin());
  moveX_ = x2;
  moveY_ = y2;
}

void GraphCanvas::Rectangle(int left, int top, int right, int bottom) {
  Pen().drawRect(QRect(QPoint(left, top), QPoint(right, bottom)).normalized().adjusted(0, 0, -1, -1));
  DrawnOver(left, top, right, bottom, PenMargin());
}

void GraphCanvas::Ellipse(int left, int top, int right, int bottom) {
  Pen().drawEllipse(QRect(QPoint(left, top), QPoint(right, bottom)).normalized().adjusted(0, 0, -1, -1));
  DrawnOver(left, top, right, bottom, PenMargin());
}

void GraphCanvas::Arc(double cx, double cy, double radius, double start, double end) {
  if (!(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(start) || !std::isfinite(end)) return;
  double span = end - start;
  if (span < 0) span += 2.0 * std::numbers::pi;
  const double toSixteenths = 180.0 / std::numbers::pi * 16.0;
  Pen().drawArc(QRectF(cx - radius, cy - radius, 2.0 * radius, 2.0 * radius),
                static_cast<int>(std::lround(start * toSixteenths)),
                static_cast<int>(std::lround(span * toSixteenths)));
  DrawnOver(cx - radius, cy - radius, cx + radius, cy + radius, PenMargin());
}

int ThinPolyline(const QPoint* points, int count, QPoint* out) {
  if (count <= 0) return 0;
  int m = 0;
  out[m++] = points[0];
  for (int i = 1; i < count; ++i) {
    const QPoint p = points[i];
    QPoint& last = out[m - 1];
    if (p == last) continue;
    if (m >= 2) {
      const QPoint before = out[m - 2];
      // A vertical or horizontal run that goes on in the same direction ends further on.
      const bool vertical = before.x() == last.x() && last.x() == p.x() &&
                            (last.y() - before.y() > 0) == (p.y() - last.y() > 0);
      const bool horizontal = before.y() == last.y() && last.y() == p.y() &&
                              (last.x() - before.x() > 0) == (p.x() - last.x() > 0);
      if (vertical || horizontal) {
        last = p;
        continue;
      }
    }
    out[m++] = p;
  }
  return m;
}

void GraphCanvas::Polyline(const QPoint* points, int count) {
  if (count < 2 || points == nullptr) return;
  QPainter& painter = Pen();
  // A thin solid line draws the same pixels without its repeated points and with its
  // straight vertical and horizontal runs as one segment each; traces of many points
  // on a pane a few hundred pixels wide hold mostly such points.
  const QPoint* drawn = points;
  int n = count;
  if (lineWidth_ <= 1 && lineStyle_ != 2) {
    if (thinned_.size() < static_cast<std::size_t>(count)) thinned_.resize(static_cast<std::size_t>(count));
    const int m = ThinPolyline(points, count, thinned_.data());
    if (m >= 2) drawn = thinned_.data(), n = m;
    else n = 2;
  }
  // Drawn over in pieces (at most kPolylinePieces), whose boxes hug a steep trace far
  // more closely than one box round the whole of it. The points drawn reach as far as
  // those given: the thinning keeps the ends of every run.
  const int piece = std::max(16, (n + kPolylinePieces - 1) / kPolylinePieces);
  for (int from = 0; !allDrawnOver_ && from + 1 < n; from += piece) {
    const int to = std::min(from + piece, n - 1);  // pieces share their end points
    int left = drawn[from].x(), right = left, top = drawn[from].y(), bottom = top;
    for (int i = from + 1; i <= to; ++i) {
      left = std::min(left, drawn[i].x()), right = std::max(right, drawn[i].x());
      top = std::min(top, drawn[i].y()), bottom = std::max(bottom, drawn[i].y());
    }
    DrawnOver(left, top, right, bottom, PenMargin());
  }
  painter.drawPolyline(drawn, n);
  moveX_ = points[count - 1].x();
  moveY_ = points[count - 1].y();
}

void GraphCanvas::ClipToCircle(double cx, double cy, double r) {
  QPainterPath circle;
  circle.addEllipse(QPointF(cx, cy), r + 0.5, r + 0.5);  // the rim's own pixels stay drawable
  Pen().setClipPath(circle);
}

void GraphCanvas::ClearClip() { Pen().setClipping(false); }

void GraphCanvas::FillRect(int left, int top, int right, int bottom, int32_t colour) {
  Pen().fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), ColourValueToQColor(colour));
  DrawnOver(left, top, static_cast<double>(right) - 1.0, static_cast<double>(bottom) - 1.0, 1.0);
}

QString GraphCanvas::Text(std::string_view text) const {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void GraphCanvas::Print(std::string_view text) {
  QPainter& p = Pen();
  if (fontDirty_ || !metrics_) ApplyFont();
  p.setFont(font_);
  p.drawText(QPointF(CurrentX, CurrentY + metrics_->ascent()), Text(text));
  // A text's glyphs stay within a line's height of its advance box.
  const double h = metrics_->height();
  if (!allDrawnOver_) DrawnOver(CurrentX, CurrentY, CurrentX + TextWidth(text), CurrentY + h, h);
  if (printLog_) printLog_->push_back({std::string(text), CurrentX, CurrentY, foreColour_, fontSize_, bold_});
  CurrentX = 0.0;
  CurrentY += metrics_->height();
}

double GraphCanvas::TextWidth(std::string_view text) {
  if (fontDirty_ || !metrics_) ApplyFont();
  // The graph measures the same few dozen texts on every redraw; shaping a text is
  // what measuring costs, so widths are kept per font and text.
  std::string key;
  key.reserve(text.size() + 8);
  key.append(std::to_string(font_.pixelSize())).push_back(font_.bold() ? 'b' : 'n');
  key.append(text);
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  const double w = metrics_->horizontalAdvance(Text(text));
  if (widths_.size() >= kMaxKeptWidths) widths_.clear();
  widths_.emplace(std::move(key), w);
  return w;
}

double GraphCanvas::TextHeight(std::string_view) {
  if (fontDirty_ || !metrics_) ApplyFont();
  return metrics_->height();
}

void GraphCanvas::DrawnOver(double left, double top, double right, double bottom, double margin) {
  if (allDrawnOver_) return;
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) {
    allDrawnOver_ = true;
    return;
  }
  // The box widened by the margin, out to whole pixels and clipped to the picture, by
  // comparison and truncation: calls of the maths library's floor and ceil for every
  // shape made the trace formatting of the redraw that follows them a tenth slower.
  const double l = std::min(left, right) - margin, r = std::max(left, right) + margin;
  const double t = std::min(top, bottom) - margin, b = std::max(top, bottom) + margin;
  if (r <= -1.0 || b <= -1.0 || l >= width_ || t >= height_) return;  // wholly outside the picture
  const auto low = [](double v) { return v <= 0.0 ? 0 : static_cast<int>(v); };  // floor, at least 0
  const auto high = [](double v, int last) {  // ceil, at most last, for v > -1
    if (v >= last) return last;
    if (v <= 0.0) return 0;
    const int i = static_cast<int>(v);
    return i < v ? i + 1 : i;
  };
  const int tx0 = low(l) / kTile, tx1 = high(r, width_ - 1) / kTile;
  const int ty0 = low(t) / kTile, ty1 = high(b, height_ - 1) / kTile;
  for (int ty = ty0; ty <= ty1; ++ty) {
    uint8_t* row = drawnOver_.data() + static_cast<std::size_t>(ty) * static_cast<std::size_t>(tileCols_);
    for (int tx = tx0; tx <= tx1; ++tx) {
      drawnTiles_ += row[tx] == 0;
      row[tx] = 1;
    }
  }
  if (drawnTiles_ == drawnOver_.size()) allDrawnOver_ = true;
}

std::vector<QRect> GraphCanvas::TileRuns(const std::vector<uint8_t>& tiles) const {
  std::vector<QRect> runs;
  for (int ty = 0; ty < tileRows_; ++ty) {
    const uint8_t* row = tiles.data() + static_cast<std::size_t>(ty) * static_cast<std::size_t>(tileCols_);
    for (int tx = 0; tx < tileCols_;) {
      if (!row[tx]) {
        ++tx;
        continue;
      }
      const int from = tx;
      while (tx < tileCols_ && row[tx]) ++tx;
      runs.emplace_back(QPoint(from * kTile, ty * kTile),
                        QPoint(std::min(tx * kTile, width_) - 1, std::min((ty + 1) * kTile, height_) - 1));
    }
  }
  return runs;
}

QRegion GraphCanvas::TakeChanged() {
  QRegion out;
  if (allChanged_ || allDrawnOver_) {
    out = QRegion(0, 0, width_, height_);
  } else {
    // What a save or clear put back and what is drawn over now.
    for (std::size_t i = 0; i < changed_.size(); ++i) changed_[i] |= drawnOver_[i];
    const std::vector<QRect> runs = TileRuns(changed_);
    out.setRects(runs.data(), static_cast<int>(runs.size()));
  }
  std::fill(changed_.begin(), changed_.end(), uint8_t{0});
  allChanged_ = false;
  return out;
}

void GraphCanvas::CopyDrawnOver(const QImage& from, QImage& to) {
  const bool alike = !to.isNull() && to.size() == from.size() && to.format() == from.format() &&
                     to.bytesPerLine() == from.bytesPerLine();
  if (!alike) {
    to = from.copy();
  } else if (allDrawnOver_ || 2 * drawnTiles_ >= drawnOver_.size()) {
    // One copy of the whole picture, in to's buffer (no allocation on the redraw path),
    // costs less than the runs of tiles over half of it.
    std::memcpy(to.bits(), from.constBits(), static_cast<std::size_t>(from.sizeInBytes()));
  } else {
    const qsizetype line = from.bytesPerLine();
    const int pixelBytes = from.depth() / 8;
    uchar* out = to.bits();
    const uchar* in = from.constBits();
    for (const QRect& d : TileRuns(drawnOver_)) {
      const std::size_t bytes = static_cast<std::size_t>(d.width()) * static_cast<std::size_t>(pixelBytes);
      for (int y = d.top(); y <= d.bottom(); ++y) {
        const qsizetype at = y * line + static_cast<qsizetype>(d.left()) * pixelBytes;
        std::memcpy(out + at, in + at, bytes);
      }
    }
  }
  if (!alike || allDrawnOver_) {
    allChanged_ = true;
  } else if (!allChanged_) {
    for (std::size_t i = 0; i < changed_.size(); ++i) changed_[i] |= drawnOver_[i];
  }
  std::fill(drawnOver_.begin(), drawnOver_.end(), uint8_t{0});
  drawnTiles_ = 0;
  allDrawnOver_ = false;
}

void GraphCanvas::SaveBackground() {
  End();
  if (AnyDrawnOver()) CopyDrawnOver(image_, background_);
}

void GraphCanvas::Clear() {
  End();
  if (AnyDrawnOver()) CopyDrawnOver(background_, image_);
  CurrentX = 0.0;
  CurrentY = 0.0;
}

}  // namespace vorn
