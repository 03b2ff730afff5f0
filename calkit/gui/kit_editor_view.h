#pragma once
// The "Cal Kit Editor" window: mirrors NewCalKitController's fields into widgets, hands
// edits and clicks to it and holds the thru-loss plot. No logic of its own.

#include <QDialog>

#include "calkit/gui/control_binder.h"
#include "calkit/kit_editor_controller.h"

namespace vorn {

class QtAuxGraph;

class NewCalKitView : public QDialog {
  Q_OBJECT
public:
  // `graph` is the plot the controller draws on; the view takes it into its layout.
  NewCalKitView(NewCalKitController& controller, QtAuxGraph* graph, QWidget* parent = nullptr);

  void Sync();
  // Shows the editor modeless, or modally in the remote library's build.
  void ShowEditor(bool modal);

protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;  // Escape: "Close"

private:
  NewCalKitController& c_;
  ControlBinder bind_;
};

}  // namespace vorn
