#pragma once
// The "Zentrix Set Up" window: mirrors EcalBoxController's fields into widgets (the
// orientation options with their pictures, the kit text, the progress bar) and hands
// clicks to it. A picture without a file is drawn here.

#include <QImage>

#include <array>
#include <string>

#include "calkit/ecal_box_controller.h"
#include "controls/gui/control_binder.h"
#include "controls/gui/hidden_dialog.h"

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

// The drawn picture of an orientation (1..3): which module port, with its connector sex,
// meets which analyser port, and where the adaptor sits. `maleModule` for an "M-M" module.
QImage DrawEcalOrientation(int orientation, bool maleModule = false, int width = 180, int height = 110);

// The six picture files that the module's identity read looks for in the install folder.
bool WriteEcalPictures(const std::string& folder);

}  // namespace vorn
