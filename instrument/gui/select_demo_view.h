#pragma once
// The Select Demo window: mirrors SelectDemoController's fields into widgets and hands
// clicks to its handlers. No logic of its own.

#include <QColor>
#include <QDialog>

#include <array>

#include "controls/gui/scheme_colours.h"
#include "instrument/select_demo_controller.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vorn {

class SelectDemoView : public QDialog {
  Q_OBJECT
public:
  SelectDemoView(SelectDemoController& controller, const SchemeColours& colours = {},
                 QWidget* parent = nullptr);

  // Runs the controller's load handler and shows the dialog modally; returns when the
  // controller hides it.
  void RunModal();
  // Copies the controller's fields into the widgets.
  void Sync();

private:
  SelectDemoController& c_;
  SchemeColours colours_;
  QGroupBox* frame_ = nullptr;
  std::array<QRadioButton*, 4> options_{};
  QPushButton* command1_ = nullptr;
};

}  // namespace vorn
