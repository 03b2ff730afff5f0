#include "mixer/gui/mixer_help.h"

#include "mixer/gui/setup_pictures.h"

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

QImage MixerHelpPicture(MixerHelp which) {
  using namespace setup_drawing;
  QImage img = Canvas(1.0);
  QPainter p;
  Begin(p, img, 1.0);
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
