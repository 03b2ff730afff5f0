#pragma once
// The "Calibration Kit Parameters" window: mirrors CalKitFormController's fields into
// widgets and hands edits and clicks to it. No logic of its own.

#include <QDialog>

#include "calkit/gui/control_binder.h"
#include "calkit/kit_form_controller.h"

namespace vorn {

class CalKitFormView : public QDialog {
  Q_OBJECT
public:
  explicit CalKitFormView(CalKitFormController& controller, QWidget* parent = nullptr);

  // Copies the controller's fields into the widgets; hides the window when the
  // controller has hidden the dialog.
  void Sync();
  // Shows the dialog modeless (Tools > "Calibration Kit").
  void ShowModeless();

protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;  // Escape: "Close"

private:
  CalKitFormController& c_;
  ControlBinder bind_;
};

}  // namespace vorn
