/*
 * Connects the two EEPROM dialogs to their controllers: a click runs the controller's handler,
 * then Sync copies the fields into the widgets and closes the window if the handler hid the form.
 * The views hold references to controller fields, so the controller must outlive its view.
 */
#include "instrument/gui/eeprom_backup_view.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/gui/service_widgets.h"

namespace vorn {

EepromViewBase::EepromViewBase(DialogControl& form, ProgressField& progress,
                               DialogControl& command1, DialogControl& command2, QWidget* parent)
    : QDialog(parent),
      form_(form),
      progressField_(progress),
      command1Field_(command1),
      command2Field_(command2) {
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  progress_ = new QProgressBar(this);
  BindProgress(progress_, progressField_);
  layout->addWidget(progress_);
  auto* buttons = new QHBoxLayout;
  command1_ = new QPushButton(this);
  command2_ = new QPushButton(this);
  buttons->addWidget(command1_);
  buttons->addWidget(command2_);
  layout->addLayout(buttons);
  connect(command1_, &QPushButton::clicked, this, [this] {
    Command1();
    Sync();
  });
  connect(command2_, &QPushButton::clicked, this, [this] {
    Command2();
    Sync();
  });
}

// The progress field belongs to the controller and can live on; a callback left in place would
// reach a destroyed progress bar.
EepromViewBase::~EepromViewBase() { progressField_.onChange = nullptr; }

void EepromViewBase::Sync() {
  setWindowTitle(QString::fromStdString(form_.Caption));
  progress_->setValue(progressField_.Value());
  MirrorControl(command1_, command1Field_);
  MirrorControl(command2_, command2Field_);
  // The isVisible test matters for the Sync calls in the derived constructors, where the form may
  // be hidden and there is no open window to accept.
  if (!form_.Visible && isVisible()) QDialog::accept();
}

// Qt sends Escape and the window's close button through here. Passing them to Command2 lets the
// controller refuse: during a restore the form stays visible and so does the window.
void EepromViewBase::reject() {
  if (form_.Visible) {
    Command2();
    Sync();
  } else {
    QDialog::reject();
  }
}

void EepromViewBase::RunModal() {
  // Must be set before exec: with the form still marked hidden, the first Sync after a click would
  // close the window.
  form_.Visible = true;
  Sync();
  exec();
}

EepromBkView::EepromBkView(EepromBkController& c, QWidget* parent)
    : EepromViewBase(c.Form, c.ProgressBar1, c.Command1, c.Command2, parent), c_(c) {
  Sync();
}

EepromRestView::EepromRestView(EepromRestController& c, QWidget* parent)
    : EepromViewBase(c.Form, c.ProgressBar1, c.Command1, c.Command2, parent), c_(c) {
  Sync();
}

}  // namespace vorn
