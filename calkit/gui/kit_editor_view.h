#pragma once
// The "Cal Kit Editor" window: mirrors NewCalKitController's fields into widgets, hands
// edits and clicks to it and holds the thru-loss plot. No logic of its own.

#include "controls/gui/control_binder.h"
#include "controls/gui/hidden_dialog.h"
#include "calkit/kit_editor_controller.h"

namespace vorn {

class QtAuxGraph;

class NewCalKitView : public HiddenDialog {
  Q_OBJECT
public:
  // `graph` is the plot the controller draws on; the view takes it into its layout.
  NewCalKitView(NewCalKitController& controller, QtAuxGraph* graph, QWidget* parent = nullptr);

  void Sync() override;

private:
  NewCalKitController& c_;
  ControlBinder bind_;
};

}  // namespace vorn
