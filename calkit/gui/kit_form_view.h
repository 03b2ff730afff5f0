#pragma once
// The "Calibration Kit Parameters" window: mirrors CalKitFormController's fields into
// widgets and hands edits and clicks to it. No logic of its own.

#include "controls/gui/control_binder.h"
#include "controls/gui/hidden_dialog.h"
#include "calkit/kit_form_controller.h"

namespace vorn {

class CalKitFormView : public HiddenDialog {
  Q_OBJECT
public:
  explicit CalKitFormView(CalKitFormController& controller, QWidget* parent = nullptr);

  void Sync() override;

private:
  CalKitFormController& c_;
  ControlBinder bind_;
};

}  // namespace vorn
