#include "mixer/gui/mixer_help.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace vorn {

MixerHelpText HelpTextOf(MixerHelp which) {
  switch (which) {
    case MixerHelp::Overview:
      return {"Mixer measurement basic set up", {"Typical mixer test arrangement"}};
    case MixerHelp::Mismatch:
      return {"Mixer measurement - mismatch calibratin",
              {"Use a single calibration kit to calibrate at both cable ends."}};
    case MixerHelp::LevelCal:
      return {"Mixer measurement - port 1 level calibratin",
              {"Connect port 1 RF test cable to the power meter as shown. ",
               "If using the VNA's power measurement capability connect the two cables together."}};
  }
  return {};
}

namespace {

constexpr int kW = 560, kH = 300;

void Box(QPainter& p, const QRect& r, const QString& text) {
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(QColor(235, 240, 250));
  p.drawRoundedRect(r, 6, 6);
  p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// The analyser with its two test ports; the ports' centres.
void Analyser(QPainter& p, QPoint& port1, QPoint& port2) {
  const QRect r(20, 190, 250, 90);
  Box(p, r, "");
  p.drawText(QRect(r.left(), r.top() + 6, r.width(), 20), Qt::AlignCenter, "VNA");
  port1 = QPoint(r.left() + 60, r.top() + 55);
  port2 = QPoint(r.right() - 60, r.top() + 55);
  p.setBrush(Qt::white);
  for (const auto& [c, name] : {std::pair{port1, "Port 1"}, std::pair{port2, "Port 2"}}) {
    p.drawEllipse(c, 9, 9);
    p.drawText(QRect(c.x() - 40, c.y() + 10, 80, 18), Qt::AlignCenter, name);
  }
}

// A test cable from a port to a point, drawn as a smooth curve.
void Cable(QPainter& p, QPoint from, QPoint to) {
  QPainterPath path(from);
  path.cubicTo(QPoint(from.x(), from.y() - 80), QPoint(to.x(), to.y() + 60), to);
  p.setPen(QPen(QColor(60, 60, 60), 4, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// The mixer symbol: a circle with a cross, RF on the left, IF on the right, LO on top.
void Mixer(QPainter& p, QPoint c) {
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(Qt::white);
  p.drawEllipse(c, 28, 28);
  const int d = 20;
  p.drawLine(c + QPoint(-d, -d), c + QPoint(d, d));
  p.drawLine(c + QPoint(-d, d), c + QPoint(d, -d));
  p.drawText(QRect(c.x() - 80, c.y() - 9, 44, 18), Qt::AlignRight, "RF");
  p.drawText(QRect(c.x() + 36, c.y() - 9, 44, 18), Qt::AlignLeft, "IF");
  p.drawText(QRect(c.x() + 8, c.y() - 52, 40, 18), Qt::AlignLeft, "LO");
}

void Standard(QPainter& p, QPoint end, const QString& name) {
  Box(p, QRect(end.x() - 60, end.y() - 46, 120, 44), name);
}

}  // namespace

QImage MixerHelpPicture(MixerHelp which) {
  QImage img(kW, kH, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QFont f = p.font();
  f.setPixelSize(13);
  p.setFont(f);
  QPoint port1, port2;
  Analyser(p, port1, port2);
  switch (which) {
    case MixerHelp::Overview: {
      const QPoint mixer(300, 80);
      Cable(p, port1, mixer + QPoint(-28, 0));
      Cable(p, port2, mixer + QPoint(28, 0));
      Mixer(p, mixer);
      const QRect lo(390, 10, 150, 44);
      Box(p, lo, "LO source");
      p.setPen(QPen(QColor(60, 60, 60), 4));
      p.drawLine(QPoint(lo.left(), lo.center().y()), QPoint(mixer.x(), lo.center().y()));
      p.drawLine(QPoint(mixer.x(), lo.center().y()), mixer + QPoint(0, -28));
      p.setPen(Qt::black);
      p.drawText(QRect(330, 190, 220, 90), Qt::AlignLeft | Qt::TextWordWrap,
                 "Port 1 drives the RF port.\nPort 2 receives the IF.\nThe LO source drives the LO port.");
      break;
    }
    case MixerHelp::Mismatch: {
      const QPoint end1(110, 80), end2(420, 80);
      Cable(p, port1, end1);
      Cable(p, port2, end2);
      Standard(p, end1, "Short / Open / Load");
      Standard(p, end2, "Short / Open / Load");
      p.setPen(Qt::black);
      p.drawText(QRect(320, 200, 230, 80), Qt::AlignCenter | Qt::TextWordWrap,
                 "The same kit at the end of each test cable, then the cable ends joined by the thru.");
      break;
    }
    case MixerHelp::LevelCal: {
      const QPoint end1(140, 80);
      Cable(p, port1, end1);
      Box(p, QRect(end1.x() - 60, end1.y() - 70, 120, 60), "Power meter");
      Cable(p, port2, QPoint(400, 80));
      p.setPen(Qt::black);
      p.drawText(QRect(300, 20, 240, 50), Qt::AlignCenter | Qt::TextWordWrap,
                 "Internal level: join this cable to the port 1 cable.");
      break;
    }
  }
  p.end();
  return img;
}

MixerHelpWindow::MixerHelpWindow(MixerHelp which, QWidget* parent) : QDialog(parent), which_(which) {
  setModal(true);
  const MixerHelpText t = HelpTextOf(which);
  setWindowTitle(QString::fromStdString(t.caption));
  auto* v = new QVBoxLayout(this);
  for (std::size_t i = 0; i < t.labels.size(); ++i) {
    auto* l = new QLabel(QString::fromStdString(t.labels[i]), this);
    if (i == 0) {
      QFont bold = l->font();
      bold.setBold(true);
      l->setFont(bold);
    }
    v->addWidget(l);
  }
  auto* picture = new QLabel(this);
  picture->setPixmap(QPixmap::fromImage(MixerHelpPicture(which)));
  v->addWidget(picture);
  auto* close = new QPushButton("Close", this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  v->addWidget(close, 0, Qt::AlignRight);
}

}  // namespace vorn
