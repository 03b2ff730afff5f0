#pragma once
// The "Zentrix Set Up" window: mirrors EcalBoxController's fields into widgets (the
// orientation options with their pictures, the kit text, the progress bar) and hands
// clicks to it. A picture without a file is drawn here.

#include <array>

#include "calkit/ecal_box_controller.h"
#include "calkit/gui/control_binder.h"
#include "calkit/gui/hidden_dialog.h"

class QLabel;
class QProgressBar;

namespace vorn {

class EcalBoxView : public HiddenDialog {
  Q_OBJECT
public:
  explicit EcalBoxView(EcalBoxController& controller, QWidget* parent = nullptr);

  void Sync() override;

private:
  EcalBoxController& c_;
  ControlBinder bind_;
  std::array<QLabel*, 3> pictures_{};
  QLabel* text1_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

// The drawn picture of an orientation (1..3): the module's ports on the analyser's ports.
QPixmap DrawEcalOrientation(int orientation, int width = 180, int height = 110);

}  // namespace vorn
