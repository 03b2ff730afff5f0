/*
 * Keeps a dialog's window in step with its controller's Form field: closing runs a handler that
 * may change the field, and Sync() then applies it.
 */
#include "controls/gui/hidden_dialog.h"

#include <QCloseEvent>

namespace vorn {

HiddenDialog::HiddenDialog(DialogControl& form, std::function<void()> close, std::function<void()> queryUnload,
                           QWidget* parent)
    : QDialog(parent), form_(form), close_(std::move(close)), queryUnload_(std::move(queryUnload)) {
  setModal(false);
}

void HiddenDialog::SyncWindow() {
  setWindowTitle(QString::fromStdString(form_.Caption));
  if (!form_.Visible && isVisible()) {
    // done() also ends the exec() loop that ShowDialog() is waiting in.
    if (isModal())
      done(QDialog::Rejected);
    else
      hide();
  }
}

void HiddenDialog::ShowDialog(bool modal) {
  form_.Visible = true;
  Sync();
  if (modal) {
    setModal(true);
    exec();
    setModal(false);
    return;
  }
  show();
  raise();
  activateWindow();
}

void HiddenDialog::closeEvent(QCloseEvent* e) {
  if (queryUnload_) queryUnload_();
  // Ignoring the event stops Qt from closing the window itself; only the field decides.
  e->ignore();
  Sync();
}

void HiddenDialog::reject() {
  if (close_) close_();
  Sync();
}

}  // namespace vorn
