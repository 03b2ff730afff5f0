/*
 * Draws the connection diagrams of the isolation and compression set-ups with QPainter.
 * SetupPictureImage makes a white canvas, scales the painter so that the helpers can work in one
 * fixed coordinate system, draws the analyser and then adds the parts and notes for the picture
 * asked for. Analyser reports where its ports lie, so it must run before any cable is drawn from
 * them. Helpers leave their pen and brush set, so each shape sets what it depends on.
 */
#include "mixer/gui/setup_pictures.h"

#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorn {
namespace setup_drawing {

// The lower limit of 1 keeps a tiny scale from giving an empty image, which a painter cannot open.
// A new QImage holds undefined pixels, so the white fill is required.
QImage Canvas(double scale) {
  QImage img(std::max(1, static_cast<int>(std::lround(kWidth * scale))),
             std::max(1, static_cast<int>(std::lround(kHeight * scale))), QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// Leaves the painter open on img, so the caller must end it and keep img alive until then. Font
// size is in drawing units and is scaled too: at 0.5 it is set to 22 and shows as 11 pixels, at
// 1.0 it is 13. The scale must be above zero, as it is a divisor.
void Begin(QPainter& p, QImage& img, double scale) {
  p.begin(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(scale, scale);
  QFont f = p.font();
  // Below 0.75 the labels would shrink past reading; keep them near 11 px on screen.
  f.setPixelSize(scale < 0.75 ? static_cast<int>(std::lround(11.0 / scale)) : 13);
  p.setFont(f);
}

void Box(QPainter& p, const QRect& r, const QString& text) {
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(QColor(235, 240, 250));
  p.drawRoundedRect(r, 6, 6);
  p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// Returns the socket centres through port1 and port2. QRect::right() is left + width - 1, here
// 269, so the centres are (80, 240) and (209, 240).
void Analyser(QPainter& p, QPoint& port1, QPoint& port2) {
  const QRect r(20, 190, 250, 90);
  Box(p, r, "");
  p.drawText(QRect(r.left(), r.top() + 4, r.width(), 24), Qt::AlignCenter, "VNA");
  port1 = QPoint(r.left() + 60, r.top() + 50);
  port2 = QPoint(r.right() - 60, r.top() + 50);
  p.setBrush(Qt::white);
  for (const auto& [c, name] : {std::pair{port1, "Port 1"}, std::pair{port2, "Port 2"}}) {
    p.drawEllipse(c, 9, 9);
    p.drawText(QRect(c.x() - 50, c.y() + 10, 100, 28), Qt::AlignCenter, name);
  }
}

// The first control point is 80 above the start and the second 60 below the end, so the cable
// leaves a port upwards and reaches its target from underneath.
void Cable(QPainter& p, QPoint from, QPoint to) {
  QPainterPath path(from);
  path.cubicTo(QPoint(from.x(), from.y() - 80), QPoint(to.x(), to.y() + 60), to);
  p.setPen(QPen(QColor(60, 60, 60), 4, Qt::SolidLine, Qt::RoundCap));
  // Without this the brush left by an earlier shape would fill the area under the curve.
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void Run(QPainter& p, QPoint from, QPoint to) {
  p.setPen(QPen(QColor(60, 60, 60), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
}

void Mixer(QPainter& p, QPoint c) {
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(Qt::white);
  p.drawEllipse(c, 28, 28);
  // 20 each way is about 28 along the diagonal, so the cross meets the circle of radius 28.
  const int d = 20;
  p.drawLine(c + QPoint(-d, -d), c + QPoint(d, d));
  p.drawLine(c + QPoint(-d, d), c + QPoint(d, -d));
  p.drawText(QRect(c.x() - 84, c.y() - 34, 50, 28), Qt::AlignRight | Qt::AlignBottom, "RF");
  p.drawText(QRect(c.x() + 34, c.y() - 34, 50, 28), Qt::AlignLeft | Qt::AlignBottom, "IF");
  // Between the circle and a LO feed coming in at least 48 above the centre.
  p.drawText(QRect(c.x() + 6, c.y() - 47, 40, 18), Qt::AlignLeft | Qt::AlignVCenter, "LO");
}

// end is where a cable stops: the box is centred over it, with its lower edge just above.
void Standard(QPainter& p, QPoint end, const QString& name) {
  Box(p, QRect(end.x() - 60, end.y() - 46, 120, 44), name);
}

void Note(QPainter& p, const QRect& r, const QString& text) {
  p.setPen(Qt::black);
  p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
}

}  // namespace setup_drawing

namespace {
using namespace setup_drawing;

// The mixer above the analyser: port 1 to its RF port, port 2 through the attenuator to
// its IF port, the LO source to its LO port. Returns the mixer's centre.
QPoint MixerConnections(QPainter& p, QPoint port1, QPoint port2) {
  // The mixer's centre is level with the middle of the attenuator, so the run between them is
  // horizontal. Lines are drawn before the shapes they meet, whose fill then covers the line ends.
  const QPoint mixer(200, 70);
  Cable(p, port1, mixer + QPoint(-28, 0));
  const QRect att(300, 50, 90, 40);
  Run(p, mixer + QPoint(28, 0), QPoint(att.left(), mixer.y()));
  Cable(p, port2, QPoint(att.center().x(), att.bottom()));
  Mixer(p, mixer);
  Box(p, att, "Atten.");
  const QRect lo(40, 2, 110, 34);
  // The LO feed goes right from the box at y 18, then down to the top of the circle at y 42. It
  // comes in 52 above the centre, which leaves room for the mixer's "LO" label.
  Run(p, QPoint(lo.right(), lo.center().y()), QPoint(mixer.x(), lo.center().y()));
  Run(p, QPoint(mixer.x(), lo.center().y()), mixer + QPoint(0, -28));
  Box(p, lo, "LO source");
  return mixer;
}

// The two test cables joined, with the through adaptor (and attenuator) at the join.
void Through(QPainter& p, QPoint port1, QPoint port2, const QString& name) {
  const QRect join(140, 40, 200, 50);
  Cable(p, port1, QPoint(join.left() + 30, join.bottom()));
  Cable(p, port2, QPoint(join.right() - 30, join.bottom()));
  Box(p, join, name);
}

}  // namespace

QImage SetupPictureImage(SetupPicture which, double scale) {
  // Written as a negated range so that NaN, which fails both comparisons, also falls back to 1.0.
  // Exactly 0.05 is refused and 4.0 is accepted.
  if (!(scale > 0.05 && scale <= 4.0)) scale = 1.0;
  QImage img = Canvas(scale);
  QPainter p;
  Begin(p, img, scale);
  QPoint port1, port2;
  Analyser(p, port1, port2);
  const QRect side(360, 110, 195, 185);  // the notes beside the drawing
  switch (which) {
    // Both isolation values share one drawing; its note covers the different connections for LO to
    // RF.
    case SetupPicture::IsolationOverview:
    case SetupPicture::IsolationMixer:
      MixerConnections(p, port1, port2);
      Note(p, side,
           "RF to IF, LO to IF: port 1 to RF, port 2 via the attenuator to IF.\n"
           "LO to RF: port 2 via the attenuator to RF.");
      break;
    case SetupPicture::IsolationThrough:
      Through(p, port1, port2, "Through adaptor + attenuator");
      Note(p, side,
           "RF to IF: join the RF and IF test cables.\n"
           "LO to IF/RF: join the LO and IF test cables.");
      break;
    // The braces give end its own scope; without them the later case labels would jump past its
    // initialisation, which C++ does not allow.
    case SetupPicture::CompressionPower: {
      const QPoint end(150, 90);
      Cable(p, port1, end);
      Box(p, QRect(end.x() - 70, end.y() - 70, 140, 60), "Power meter");
      Note(p, side, "Port 1 test cable to the power meter sensor.");
      break;
    }
    case SetupPicture::CompressionThrough:
      Through(p, port1, port2, "Through adaptor");
      Note(p, side, "Join the port 1 and port 2 test cables.");
      break;
    case SetupPicture::CompressionMixer:
      MixerConnections(p, port1, port2);
      Note(p, side, "Port 1 to RF, port 2 via the attenuator to IF, LO source to LO.");
      break;
  }
  p.end();
  return img;
}

// The picture is rendered once at the given scale and does not follow later resizing. The parent
// owns the label; with a null parent the caller does, until a layout or widget adopts it.
QLabel* SetupPictureLabel(SetupPicture which, double scale, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(QPixmap::fromImage(SetupPictureImage(which, scale)));
  return label;
}

}  // namespace vorn
