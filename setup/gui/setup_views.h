#pragma once
// Qt views of "Display Set Up" and "Memory Set Up": they mirror the controllers'
// fields and forward the user's changes; the controllers hold the logic.

#include "controls/gui/control_binder.h"
#include "controls/gui/hidden_dialog.h"
#include "setup/display_setup.h"
#include "setup/memory_traces.h"

class QComboBox;

namespace vorn {

class DisplaySetupView : public HiddenDialog {
  Q_OBJECT
public:
  DisplaySetupView(DisplaySetupController& controller, QWidget* parent = nullptr);
  void Sync() override;

private:
  QComboBox* List(DialogList& list, std::function<void(int)> onPick);

  DisplaySetupController& c_;
  ControlBinder bind_;
  std::vector<std::pair<QComboBox*, DialogList*>> lists_;
  bool syncing_ = false;
};

class MemorySetupView : public HiddenDialog {
  Q_OBJECT
public:
  MemorySetupView(MemorySetupController& controller, QWidget* parent = nullptr);
  void Sync() override;

private:
  MemorySetupController& c_;
  ControlBinder bind_;
};

}  // namespace vorn
