#include "mixer/gui/graph_scales_view.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorn {

GraphScalesView::GraphScalesView(GraphScalesController& controller, QWidget* parent)
    : QDialog(parent), c_(controller) {
  setModal(true);
  auto* v = new QVBoxLayout(this);
  auto* frames = new QHBoxLayout;
  for (int g = 0; g < 2; ++g) {
    auto* frame = new QGroupBox(g == 0 ? "Graph 1" : "Graph 2", this);
    auto* grid = new QGridLayout(frame);
    for (int r = 0; r < 2; ++r) {
      const int box = 2 * g + r + 1;
      auto* e = new QLineEdit(frame);
      e->setMaximumWidth(80);
      connect(e, &QLineEdit::textEdited, this,
              [this, box](const QString& t) { c_.Text[static_cast<std::size_t>(box)] = t.toStdString(); });
      text_[static_cast<std::size_t>(box)] = e;
      grid->addWidget(new QLabel(r == 0 ? "Ymin" : "Ymax", frame), r, 0);
      grid->addWidget(e, r, 1);
    }
    frames->addWidget(frame);
  }
  v->addLayout(frames);
  auto* buttons = new QHBoxLayout;
  auto* apply = new QPushButton("Apply", this);
  auto* exitButton = new QPushButton("Exit", this);
  connect(apply, &QPushButton::clicked, this, [this] {
    c_.Apply_Click();
    if (Applied) Applied();
    Sync();
  });
  connect(exitButton, &QPushButton::clicked, this, [this] {
    c_.Exit_Click();
    Sync();
  });
  buttons->addWidget(apply);
  buttons->addWidget(exitButton);
  v->addLayout(buttons);
  Sync();
}

void GraphScalesView::Sync() {
  setWindowTitle(QString::fromStdString(c_.Caption));
  for (int i = 1; i <= 4; ++i) {
    QLineEdit* e = text_[static_cast<std::size_t>(i)];
    const QString t = QString::fromStdString(c_.Text[static_cast<std::size_t>(i)]);
    if (e->text() != t) e->setText(t);
  }
  if (!c_.Visible && isVisible()) accept();
}

void GraphScalesView::RunModal() {
  c_.Visible = true;
  Sync();
  exec();
}

}  // namespace vorn
