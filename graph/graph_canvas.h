#pragma once
// The graph picture: a retained image in pixels, its background picture, and the
// drawing state the graph routines rely on (foreground colour, line style and width,
// font size and bold flag, the text position). Lines, rectangles and ellipses are
// drawn unfilled and without antialiasing; needs no window. A QGuiApplication must
// exist before text is measured or drawn.

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorn {

// One printed text as the canvas drew it.
struct PrintedText {
  std::string text;
  double x, y;  // top-left corner
  int32_t colour;
  double fontSize;
  bool bold;
};

class GraphCanvas {
public:
  GraphCanvas(int width, int height);
  ~GraphCanvas();
  GraphCanvas(const GraphCanvas&) = delete;
  GraphCanvas& operator=(const GraphCanvas&) = delete;

  // Changes the picture's size; image and background start blank in white.
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The shown image (finishes pending drawing first) and the background picture.
  const QImage& Image();
  const QImage& Background() const { return background_; }

  // Pen and text state.
  void SetForeColour(int32_t colour);
  int32_t ForeColour() const { return foreColour_; }
  void SetLineStyle(int style);  // 0 solid, 2 dotted; other codes draw solid
  int LineStyle() const { return lineStyle_; }
  void SetLineWidth(int width);
  int LineWidth() const { return lineWidth_; }
  void SetFontSize(double points);
  double FontSize() const { return fontSize_; }
  void SetBold(bool bold);
  bool Bold() const { return bold_; }
  double CurrentX = 0.0;
  double CurrentY = 0.0;

  // Shapes in the foreground colour, style and width.
  void MoveTo(int x, int y);
  void LineTo(int x, int y);  // from the current point; it then moves there
  void Line(int x1, int y1, int x2, int y2);
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  // Arc of a circle (cx, cy, radius), counterclockwise from start to end (radians).
  void Arc(double cx, double cy, double radius, double start, double end);
  // Lines through the points in order.
  void Polyline(const QPoint* points, int count);
  // Drawing is limited to the circle of centre (cx, cy) and radius r until ClearClip.
  void ClipToCircle(double cx, double cy, double r);
  void ClearClip();
  // Solid fill of a rectangle (right and bottom exclusive) in a colour; the pen state
  // is unchanged.
  void FillRect(int left, int top, int right, int bottom, int32_t colour);

  // Text in the foreground colour, its top-left corner at (CurrentX, CurrentY);
  // afterwards CurrentX is 0 and CurrentY one text line lower.
  void Print(std::string_view text);
  double TextWidth(std::string_view text);
  // When set, every Print is also appended to the log (for tests and diagnostics).
  void SetPrintLog(std::vector<PrintedText>* log) { printLog_ = log; }
  double TextHeight(std::string_view text);

  // The current image becomes the background picture.
  void SaveBackground();
  // The image goes back to the background picture; the text position to 0, 0. Both
  // copy only what was drawn over since the image was last the background (the
  // canvas's shapes and texts mark the tiles they may touch), each pixel once at most:
  // never more than one whole copy.
  void Clear();

  // Where the image changed since the last call: what was drawn over and what a clear
  // put back (all of it after a resize or a drawing through Painter()). A view that
  // shows the image repaints only this.
  QRegion TakeChanged();

  // The painter on the image with the current pen applied (for callers that draw
  // many shapes in one pen, such as a benchmark's reference). What it draws is not
  // bounded: the next save or clear copies the whole picture.
  QPainter& Painter();

  // A point buffer of room for a whole trace (10002 points), for building polylines
  // without allocating.
  std::vector<QPoint>& PointBuffer() { return points_; }

private:
  // The painter for the canvas's own shapes, which note what they draw over.
  QPainter& Pen();
  // The pixels from (left, top) to (right, bottom), either way round and widened by
  // `margin`, may have been drawn over.
  void DrawnOver(double left, double top, double right, double bottom, double margin);
  // How far the current pen's pixels reach beyond a shape's corners: its width (the
  // miter of a join) and a pixel.
  double PenMargin() const { return std::max(1, lineWidth_) + 2.0; }
  bool AnyDrawnOver() const { return allDrawnOver_ || drawnTiles_ > 0; }
  // Copies what was drawn over from `from` into `to` (all of it when the two differ in
  // size or layout); nothing counts as drawn over afterwards.
  void CopyDrawnOver(const QImage& from, QImage& to);
  // The runs of marked tiles along each row of them, as pixel rectangles clipped to the
  // picture: rectangles that neither overlap nor need merging.
  std::vector<QRect> TileRuns(const std::vector<uint8_t>& tiles) const;

  void End();
  void ApplyPen();
  void ApplyFont();
  QString Text(std::string_view text) const;

  int width_ = 0, height_ = 0;
  QImage image_;
  QImage background_;
  std::unique_ptr<QPainter> painter_;
  int32_t foreColour_ = 0;
  int lineStyle_ = 0;
  int lineWidth_ = 1;
  double fontSize_ = 8.0;
  bool bold_ = false;
  bool penDirty_ = true;
  bool fontDirty_ = true;
  int moveX_ = 0, moveY_ = 0;
  QFont font_;
  std::unique_ptr<QFontMetricsF> metrics_;
  std::vector<QPoint> points_ = std::vector<QPoint>(10002);
  std::vector<QPoint> thinned_ = std::vector<QPoint>(10002);
  std::vector<PrintedText>* printLog_ = nullptr;
  // Measured text widths by pixel size, weight and text; emptied when full.
  static constexpr std::size_t kMaxKeptWidths = 1024;
  std::unordered_map<std::string, double> widths_;
  static constexpr int kPolylinePieces = 32;
  // What was drawn over, copied and repainted is kept in square tiles of this size
  // (pixels), tileCols_ x tileRows_ of them, row by row.
  static constexpr int kTile = 16;
  int tileCols_ = 0, tileRows_ = 0;
  // Where the image may differ from the background picture: the tiles drawn over since
  // the last save or clear (drawnTiles_ of them), or anywhere.
  std::vector<uint8_t> drawnOver_;
  std::size_t drawnTiles_ = 0;
  bool allDrawnOver_ = false;
  // What a save or clear took off drawnOver_ since TakeChanged, or everything.
  std::vector<uint8_t> changed_;
  bool allChanged_ = true;
};

// The points of a polyline without those a thin solid line does not need: repeated
// points, and the inner points of a straight vertical or horizontal run that keeps its
// direction. Writes at most count points to out; returns how many.
int ThinPolyline(const QPoint* points, int count, QPoint* out);

// Integer nearest to v, halves to the even integer; non-finite values and values
// beyond the 32-bit range are clamped into it (NaN gives 0). Coordinates for the line,
// rectangle and ellipse calls go through it.
int32_t NearestPixel(double v);

// The whole number nearest to v, halves to even, for |v| below 2^51 (the range every
// pixel coordinate is checked against first); cheaper than a library call.
inline double RoundToEvenFast(double v) {
  constexpr double kShift = 6755399441055744.0;  // 1.5 x 2^52
  const double t = v + kShift;
  return t - kShift;
}

}  // namespace vorn
