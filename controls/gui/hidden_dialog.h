#pragma once
// A dialog window that is hidden, never unloaded: its close box and the Escape key run
// the controller's handlers, which hide the dialog, and the window follows the
// controller's Form field.

#include <QDialog>

#include <functional>

#include "controls/dialog_control.h"

namespace vorn {

class HiddenDialog : public QDialog {
  Q_OBJECT
public:
  // `close` is the "Close" button's handler, `queryUnload` the close box's.
  HiddenDialog(DialogControl& form, std::function<void()> close, std::function<void()> queryUnload,
               QWidget* parent);

  // Copies the controller's fields into the widgets.
  virtual void Sync() = 0;
  // Shows the dialog modeless, or modally until the controller hides it.
  void ShowDialog(bool modal);

protected:
  // The title and the hidden state from the Form field.
  void SyncWindow();
  void closeEvent(QCloseEvent* e) override;
  void reject() override;  // Escape

private:
  DialogControl& form_;
  std::function<void()> close_, queryUnload_;
};

}  // namespace vorn
