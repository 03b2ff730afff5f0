#pragma once
// Qt view of "Limit Lines Set Up": a tab per channel with six segment frames. The
// checks whose values live in the limit state are mirrored by hand.

#include <array>
#include <cstdint>

#include "controls/gui/control_binder.h"
#include "controls/gui/hidden_dialog.h"
#include "markers/limits_set_controller.h"

class QCheckBox;
class QTabWidget;

namespace vorn {

// Paints every page of a tab control in a colour value (pages have no colour of their
// own in the scheme) and selects the first page.
void SetSSTabBackColor(QTabWidget* tabs, int32_t colour);

class LimitsSetView : public HiddenDialog {
  Q_OBJECT
public:
  LimitsSetView(LimitsSetController& controller, VnaState& state, QWidget* parent = nullptr);
  void Sync() override;
  QTabWidget* Tabs() const { return tabs_; }

private:
  LimitsSetController& c_;
  VnaState& s_;
  ControlBinder bind_;
  QTabWidget* tabs_ = nullptr;
  QCheckBox* alarm_ = nullptr;
  QCheckBox* enable_ = nullptr;
  std::array<QCheckBox*, 4> show_{};
};

}  // namespace vorn
