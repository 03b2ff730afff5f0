#pragma once
// Binds the set-up dialogs' widgets to their controllers: plain-text boxes (the
// controllers hold them as strings that other parts write), check boxes, options,
// buttons and selection lists. Edits go into the fields at once; a click runs its
// handler and then `after` (the view's Sync); Sync() copies every field back.

#include <functional>
#include <string>
#include <vector>

#include "controls/dialog_control.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vorn {

class BoxBinder {
public:
  BoxBinder(QWidget* owner, std::function<void()> after) : owner_(owner), after_(std::move(after)) {}

  QLineEdit* Box(std::string& text, const DialogControl* state = nullptr, const std::string& tip = {},
                 bool readOnly = false);
  QCheckBox* Check(DialogControl& c, std::function<void()> onClick = {});
  QRadioButton* Option(DialogControl& c, std::function<void()> onClick);
  QPushButton* Button(DialogControl& c, std::function<void()> onClick);
  // A selection list of fixed entries; the index field is -1 with no selection.
  QComboBox* List(int& index, const std::vector<std::string>& entries, const std::string& tip = {});

  void Sync();

private:
  struct BoundBox {
    QLineEdit* edit;
    std::string* text;
    const DialogControl* state;
  };
  struct BoundButton {
    QAbstractButton* button;
    DialogControl* control;
  };
  struct BoundList {
    QComboBox* list;
    int* index;
  };
  QWidget* owner_;
  std::function<void()> after_;
  std::vector<BoundBox> boxes_;
  std::vector<BoundButton> buttons_;
  std::vector<BoundList> lists_;
};

}  // namespace vorn
