/*
 * Builds a dialog of four radio buttons and a push button over a controller whose fields hold the
 * state. Each click calls a controller handler and then Sync, which copies the fields back into
 * the widgets; the handlers are given nothing read from a widget. A hidden Form is the signal that
 * ends the modal loop.
 */
#include "instrument/gui/select_demo_view.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vorn {

namespace {

void Paint(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  p.setColor(QPalette::Button, colour);
  w->setPalette(p);
  // Qt leaves a plain child widget's background unpainted unless auto-fill is on, so the Window
  // colour would not show.
  w->setAutoFillBackground(true);
}

void Mirror(QWidget* w, const DialogControl& c, const SchemeColours& colours) {
  w->setEnabled(c.Enabled);
  w->setVisible(c.Visible);
  QFont f = w->font();
  f.setBold(c.Bold);
  w->setFont(f);
  Paint(w, colours.Of(c.Colour, w->palette().color(QPalette::Window)));
}

}  // namespace

SelectDemoView::SelectDemoView(SelectDemoController& controller, const SchemeColours& colours,
                               QWidget* parent)
    : QDialog(parent), c_(controller), colours_(colours) {
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  frame_ = new QGroupBox(this);
  auto* frameLayout = new QVBoxLayout(frame_);
  for (int i = 0; i < 4; ++i) {
    options_[i] = new QRadioButton(frame_);
    frameLayout->addWidget(options_[i]);
    // Unlike toggled, clicked is not emitted by setChecked, so Sync cannot re-enter the
    // controller. Options count from 1 there: button 0 reports 1.
    connect(options_[i], &QRadioButton::clicked, this, [this, i] {
      c_.Option_Click(i + 1);
      Sync();
    });
  }
  layout->addWidget(frame_);
  command1_ = new QPushButton(this);
  layout->addWidget(command1_);
  connect(command1_, &QPushButton::clicked, this, [this] {
    c_.Command1_Click();
    Sync();
  });
  Sync();
}

void SelectDemoView::Sync() {
  setWindowTitle(QString::fromStdString(c_.Form.Caption));
  Paint(this, colours_.Of(c_.Form.Colour, palette().color(QPalette::Window)));
  frame_->setTitle(QString::fromStdString(c_.Frame1.Caption));
  Mirror(frame_, c_.Frame1, colours_);
  auto options = c_.Options();
  for (int i = 0; i < 4; ++i) {
    options_[i]->setText(QString::fromStdString(options[i]->Caption));
    options_[i]->setChecked(options[i]->Value);
    Mirror(options_[i], *options[i], colours_);
    // The frame's bold title does not make its options bold.
    QFont f = options_[i]->font();
    f.setBold(options[i]->Bold);
    options_[i]->setFont(f);
  }
  command1_->setText(QString::fromStdString(c_.Command1.Caption));
  Mirror(command1_, c_.Command1, colours_);
  // isVisible is still false during the syncs before exec, so accept runs only for a dialog on
  // screen.
  if (!c_.Form.Visible && isVisible()) accept();
}

void SelectDemoView::RunModal() {
  c_.Form_Load();
  Sync();
  // If Form_Load leaves the form hidden, the dialog is not shown and the call returns at once.
  if (c_.Form.Visible) exec();
}

}  // namespace vorn
