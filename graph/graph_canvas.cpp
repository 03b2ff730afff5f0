#include "graph/graph_canvas.h"

#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "controls/colour_value.h"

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
  drawnOver_.clear();
  allDrawnOver_ = false;
  changed_.clear();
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
  // Drawn over in pieces (at most kPolylinePieces), whose boxes hug a steep trace far
  // more closely than one box round the whole of it.
  const int piece = std::max(16, (count + kPolylinePieces - 1) / kPolylinePieces);
  for (int from = 0; from + 1 < count; from += piece) {
    const int to = std::min(from + piece, count - 1);  // pieces share their end points
    int left = points[from].x(), right = left, top = points[from].y(), bottom = top;
    for (int i = from + 1; i <= to; ++i) {
      left = std::min(left, points[i].x()), right = std::max(right, points[i].x());
      top = std::min(top, points[i].y()), bottom = std::max(bottom, points[i].y());
    }
    DrawnOver(left, top, right, bottom, PenMargin());
  }
  // A thin solid line draws the same pixels without its repeated points and with its
  // straight vertical and horizontal runs as one segment each; traces of many points
  // on a pane a few hundred pixels wide hold mostly such points.
  if (lineWidth_ <= 1 && lineStyle_ != 2) {
    if (thinned_.size() < static_cast<std::size_t>(count)) thinned_.resize(static_cast<std::size_t>(count));
    const int m = ThinPolyline(points, count, thinned_.data());
    painter.drawPolyline(m >= 2 ? thinned_.data() : points, m >= 2 ? m : 2);
  } else {
    painter.drawPolyline(points, count);
  }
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
  DrawnOver(CurrentX, CurrentY, CurrentX + TextWidth(text), CurrentY + h, h);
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
  const double l = std::max(std::floor(std::min(left, right) - margin), 0.0);
  const double t = std::max(std::floor(std::min(top, bottom) - margin), 0.0);
  const double r = std::min(std::ceil(std::max(left, right) + margin), width_ - 1.0);
  const double b = std::min(std::ceil(std::max(top, bottom) + margin), height_ - 1.0);
  if (l > r || t > b) return;  // wholly outside the picture
  AddRect(drawnOver_,
          QRect(QPoint(static_cast<int>(l), static_cast<int>(t)), QPoint(static_cast<int>(r), static_cast<int>(b))));
}

namespace {
bool Holds(const QRect& a, const QRect& b) {
  return a.left() <= b.left() && a.top() <= b.top() && a.right() >= b.right() && a.bottom() >= b.bottom();
}
}  // namespace

void GraphCanvas::AddRect(std::vector<QRect>& rects, const QRect& r) {
  for (const QRect& d : rects)
    if (Holds(d, r)) return;
  std::erase_if(rects, [&r](const QRect& d) { return Holds(r, d); });
  if (rects.size() < kMaxRects) {
    rects.push_back(r);
  } else {
    rects.back() |= r;  // most often the piece drawn just before
  }
}

QRegion GraphCanvas::TakeChanged() {
  QRegion out;
  if (allChanged_ || allDrawnOver_) {
    out = QRegion(0, 0, width_, height_);
  } else {
    // The changed tiles, as runs of whole tiles along each row of them: rectangles that
    // make a region without merging.
    const int cols = (width_ + kTile - 1) / kTile, rows = (height_ + kTile - 1) / kTile;
    tiles_.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0);
    for (const std::vector<QRect>* list : {&changed_, &drawnOver_})
      for (const QRect& r : *list)
        for (int ty = r.top() / kTile; ty <= r.bottom() / kTile; ++ty)
          for (int tx = r.left() / kTile; tx <= r.right() / kTile; ++tx)
            tiles_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(tx)] = 1;
    std::vector<QRect> runs;
    for (int ty = 0; ty < rows; ++ty)
      for (int tx = 0; tx < cols;) {
        if (!tiles_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(tx)]) {
          ++tx;
          continue;
        }
        const int from = tx;
        while (tx < cols && tiles_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(tx)]) ++tx;
        runs.emplace_back(QPoint(from * kTile, ty * kTile),
                          QPoint(std::min(tx * kTile, width_) - 1, std::min((ty + 1) * kTile, height_) - 1));
      }
    out.setRects(runs.data(), static_cast<int>(runs.size()));
  }
  changed_.clear();
  allChanged_ = false;
  return out;
}

void GraphCanvas::CopyDrawnOver(const QImage& from, QImage& to) {
  const bool alike = !to.isNull() && to.size() == from.size() && to.format() == from.format() &&
                     to.bytesPerLine() == from.bytesPerLine();
  if (!alike) {
    to = from.copy();
  } else if (allDrawnOver_) {
    // Reuses to's buffer: no allocation on the redraw path.
    std::memcpy(to.bits(), from.constBits(), static_cast<std::size_t>(from.sizeInBytes()));
  } else {
    const qsizetype line = from.bytesPerLine();
    const int pixelBytes = from.depth() / 8;
    uchar* out = to.bits();
    const uchar* in = from.constBits();
    for (const QRect& d : drawnOver_) {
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
    for (const QRect& d : drawnOver_) AddRect(changed_, d);
  }
  drawnOver_.clear();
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
