/*
 * Shows the controller's state in widgets and paints the orientation pictures. Clicks go to the
 * controller, and Sync copies its fields back into the labels, options and progress bar.
 * DrawEcalOrientation serves both as Sync's fallback for a missing picture and as the source of
 * the files WriteEcalPictures saves.
 */
#include "calkit/gui/ecal_box_view.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/text_file.h"
#include "controls/gui/service_widgets.h"

namespace vorn {

// Lays out the analyser bar at the top and the module bar at the bottom, joined by two vertical
// leads. At the default 180 x 110 the leads run from y = 38 to y = 70.
QImage DrawEcalOrientation(int orientation, bool maleModule, int width, int height) {
  QImage pm(width, height, QImage::Format_RGB32);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF vna(10, 8, width - 20, 30);
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(QColor(0xD8, 0xE4, 0xF0));
  p.drawRoundedRect(vna, 4, 4);
  const QRectF module(30, height - 40, width - 60, 30);
  p.setBrush(QColor(0xF4, 0xE8, 0xC8));
  p.drawRoundedRect(module, 4, 4);
  p.drawText(module, Qt::AlignCenter, "E-Cal");
  // Port A meets port 1 except in orientation 3; the adaptor on port B turns its sex.
  const double x1 = width * 0.33, x2 = width * 0.67;
  const bool swap = orientation == 3;
  auto label = [&](const char* port, bool adaptor) {
    // An exclusive or: the adaptor flips the module's own sex. A female module with an adaptor
    // gives "m", a male one with an adaptor "f".
    const bool male = maleModule != adaptor;
    return QString("%1 (%2)").arg(port).arg(male ? "m" : "f");
  };
  // Orientation 2 on a female module reads "A (f)" left and "B (m)" right; orientation 3 reads "B
  // (m)" left and "A (f)" right. The adaptor follows port B to its side.
  const bool adaptorLeft = orientation == 3, adaptorRight = orientation == 2;
  auto lead = [&](double x, const QString& text, bool adaptor, const char* vnaPort) {
    p.setPen(Qt::black);
    p.drawText(QRectF(x - 30, vna.top(), 60, vna.height()), Qt::AlignCenter, vnaPort);
    p.setPen(QPen(QColor(0x30, 0x30, 0x90), 2.5));
    p.drawLine(QPointF(x, vna.bottom()), QPointF(x, module.top()));
    if (adaptor) {
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(QColor(0xC0, 0x40, 0x40));
      // Centred on the lead: at the default height the middle is y = 54, so the box spans 46 to
      // 62.
      p.drawRect(QRectF(x - 6, (vna.bottom() + module.top()) / 2 - 8, 12, 16));
    }
    p.setPen(Qt::black);
    p.drawText(QRectF(x + 10, module.top() - 18, 60, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
  };
  lead(x1, label(swap ? "B" : "A", adaptorLeft), adaptorLeft, "port 1");
  lead(x2, label(swap ? "A" : "B", adaptorRight), adaptorRight, "port 2");
  return pm;
}

bool WriteEcalPictures(const std::string& folder) {
  bool ok = true;
  for (bool male : {false, true}) {
    const auto files = EcalPictureFiles(male ? "M-M" : "F-F");
    // The save stands before "&& ok", so the remaining files are still written after one fails,
    // and the result is true only if all six succeeded.
    for (int k = 0; k < 3; ++k)
      ok = DrawEcalOrientation(k + 1, male).save(QString::fromStdString(folder + "/" + files[k]), "BMP") && ok;
  }
  return ok;
}

// The controller is held by reference and must outlive the window. Both dialog callbacks run the
// Exit button's handler, so those ways out take the same path as the button.
EcalBoxView::EcalBoxView(EcalBoxController& controller, QWidget* parent)
    : HiddenDialog(controller.Form, [&controller] { controller.Command2_Click(); },
                   [&controller] { controller.Command2_Click(); }, parent),
      c_(controller),
      bind_(this, [this] { Sync(); }) {
  auto* top = new QVBoxLayout(this);
  auto* frame = new QGroupBox(QString::fromStdString(c_.Frame1.Caption), this);
  auto* g = new QGridLayout(frame);
  DialogControl* options[3] = {&c_.Option1, &c_.Option2, &c_.Option3};
  for (int k = 0; k < 3; ++k) {
    pictures_[k] = new QLabel(frame);
    g->addWidget(pictures_[k], 0, k);
    // k is captured by value, because each option needs its own number after the loop ends; the
    // controller counts orientations from 1.
    g->addWidget(bind_.Option(*options[k], [this, k] { c_.Option_Click(k + 1); }), 1, k);
  }
  top->addWidget(frame);
  text1_ = new QLabel(this);
  top->addWidget(text1_);
  progress_ = new QProgressBar(this);
  BindProgress(progress_, c_.ProgressBar1);
  top->addWidget(progress_);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(bind_.Button(c_.Command1, [this] { c_.Command1_Click(); }));
  buttons->addWidget(bind_.Button(c_.Command2, [this] { c_.Command2_Click(); }));
  top->addLayout(buttons);
  // Fills the pictures, text and progress before the window is first shown.
  Sync();
}

void EcalBoxView::Sync() {
  bind_.Sync();
  const DialogControl* pics[3] = {&c_.Picture1, &c_.Picture2, &c_.Picture3};
  for (int k = 0; k < 3; ++k) {
    // Through the bounded reader: a pipe or a device that took the picture's place since
    // the identity read is drawn as a missing picture, without waiting.
    QPixmap pm;
    std::string bytes;
    if (!pics[k]->Caption.empty() && ReadWholeFile(pics[k]->Caption, bytes, kMaxSmallFileBytes).ok)
      pm.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()));
    // Catches an empty path, a failed read and bytes that are no image alike. The drawing uses the
    // default female module.
    if (pm.isNull()) pm = QPixmap::fromImage(DrawEcalOrientation(k + 1));
    pictures_[k]->setPixmap(pm);
    pictures_[k]->setToolTip(QString::fromStdString(pics[k]->ToolTip));
  }
  text1_->setText(QString::fromStdString(c_.Text1.Caption));
  progress_->setValue(c_.ProgressBar1.Value());
  SyncWindow();
}

}  // namespace vorn
