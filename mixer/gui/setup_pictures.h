#pragma once
// The fixed set-up pictures of the mixer dialogs and the drawing pieces they share: the
// analyser with its two ports, test cables, the mixer symbol, labelled boxes.
// Every picture is drawn on the same 560 x 300 canvas; a frame picture is the same
// drawing scaled down, with a larger font so its labels stay legible.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;
class QLabel;
class QWidget;

namespace vorn {

enum class SetupPicture {
  IsolationOverview,     // the isolation help window: the mixer connections of every step
  IsolationThrough,      // isolation "2. Calibration": test cables joined by the through adaptor
  IsolationMixer,        // isolation "3. Measurement": the mixer connections
  CompressionPower,      // compression "2. Power calibration": port 1 cable to the power meter
  CompressionThrough,    // compression "3. Through calibration": the two cables joined
  CompressionMixer,      // compression "4. Measurement": the mixer connections
};

// The picture at `scale` of its natural size (1 = 560 x 300).
QImage SetupPictureImage(SetupPicture which, double scale = 1.0);
// A label holding the picture, for a dialog frame.
QLabel* SetupPictureLabel(SetupPicture which, double scale, QWidget* parent);

namespace setup_drawing {

constexpr int kWidth = 560, kHeight = 300;
// A white canvas with antialiasing and the label font set; `scale` as above.
QImage Canvas(double scale);
void Begin(QPainter& p, QImage& img, double scale);
void Box(QPainter& p, const QRect& r, const QString& text);
// The analyser with its two test ports; sets the ports' centres.
void Analyser(QPainter& p, QPoint& port1, QPoint& port2);
// A test cable from a port to a point, drawn as a smooth curve.
void Cable(QPainter& p, QPoint from, QPoint to);
// A straight cable run.
void Run(QPainter& p, QPoint from, QPoint to);
// The mixer symbol centred on `c` (radius 28): RF on the left, IF on the right, LO on top.
void Mixer(QPainter& p, QPoint c);
// A calibration standard (or any small item) fitted on a cable end.
void Standard(QPainter& p, QPoint end, const QString& name);
void Note(QPainter& p, const QRect& r, const QString& text);

}  // namespace setup_drawing
}  // namespace vorn
