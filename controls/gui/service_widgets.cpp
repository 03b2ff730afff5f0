/*
 * Copies a DialogControl's state one way into a Qt widget: each overload sets the caption by its
 * widget's own setter, then Common sets the rest.
 */
#include "controls/gui/service_widgets.h"

namespace vorn {

namespace {

void Common(QWidget* w, const DialogControl& c) {
  w->setToolTip(QString::fromStdString(c.ToolTip));
  w->setEnabled(c.Enabled);
  // Only a window that is shown decides its children's visibility.
  w->setVisible(c.Visible);
}

}  // namespace

void MirrorControl(QAbstractButton* w, const DialogControl& c) {
  w->setText(QString::fromStdString(c.Caption));
  // Value is ignored for a button that cannot be checked.
  if (w->isCheckable()) w->setChecked(c.Value);
  Common(w, c);
}

void MirrorControl(QGroupBox* w, const DialogControl& c) {
  w->setTitle(QString::fromStdString(c.Caption));
  Common(w, c);
}

void MirrorControl(QLabel* w, const DialogControl& c) {
  w->setText(QString::fromStdString(c.Caption));
  Common(w, c);
}

void MirrorControl(QLineEdit* w, const DialogControl& c) {
  w->setText(QString::fromStdString(c.Caption));
  Common(w, c);
}

void BindProgress(QProgressBar* bar, ProgressField& field) {
  bar->setRange(0, 100);
  bar->setValue(field.Value());
  // The callback keeps the bar's raw pointer, so the bar must outlive the field's last change.
  // Binding a second bar replaces the first.
  field.onChange = [bar](int v) {
    bar->setValue(v);
    bar->repaint();
  };
}

}  // namespace vorn
