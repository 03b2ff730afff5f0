#pragma once
// Binds widgets to a controller's DialogControl fields: edits and clicks go into the
// fields and to the handler, Sync() copies every field back into its widget.

#include <QString>

#include <functional>
#include <vector>

#include "controls/dialog_control.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vorn {

class ControlBinder {
public:
  // `after` runs after every handler (the view's Sync and hide check).
  ControlBinder(QWidget* owner, std::function<void()> after) : owner_(owner), after_(std::move(after)) {}

  QLineEdit* Text(DialogControl& c, bool readOnly = false);
  QCheckBox* Check(DialogControl& c, std::function<void()> onClick = {});
  // The controller keeps each pair of options exclusive.
  QRadioButton* Option(DialogControl& c, std::function<void()> onClick);
  QPushButton* Button(DialogControl& c, std::function<void()> onClick);

  void Sync();

private:
  struct Bound {
    QWidget* widget;
    DialogControl* control;
    int kind;
  };
  QWidget* owner_;
  std::function<void()> after_;
  std::vector<Bound> bound_;
};

}  // namespace vorn
