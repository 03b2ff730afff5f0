/*
 * Creates Qt widgets tied by reference to a controller's fields and records each pair in a list
 * for its sort. User input travels from widget to field through the signal handlers, and Sync()
 * walks the lists to carry the fields the other way. The handlers hold references to the fields
 * and to this binder, so both must outlive the widgets' signals.
 */
#include "controls/gui/box_binder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/gui/service_widgets.h"

namespace vorn {

QLineEdit* BoxBinder::Box(std::string& text, const DialogControl* state, const std::string& tip, bool readOnly) {
  auto* w = new QLineEdit(owner_);
  w->setReadOnly(readOnly);
  if (!tip.empty()) w->setToolTip(QString::fromStdString(tip));
  // textEdited fires for typing but not for setText(), so Sync() cannot loop back into the string.
  QObject::connect(w, &QLineEdit::textEdited, w, [&text](const QString& t) { text = t.toStdString(); });
  boxes_.push_back({w, &text, state});
  return w;
}

QCheckBox* BoxBinder::Check(DialogControl& c, std::function<void()> onClick) {
  auto* w = new QCheckBox(owner_);
  QObject::connect(w, &QCheckBox::clicked, w, [this, &c, onClick](bool on) {
    // Stored before onClick, so the handler already sees the new state.
    c.Value = on;
    if (onClick) onClick();
    if (after_) after_();
  });
  buttons_.push_back({w, &c});
  return w;
}

QRadioButton* BoxBinder::Option(DialogControl& c, std::function<void()> onClick) {
  auto* w = new QRadioButton(owner_);
  w->setAutoExclusive(false);  // the controller keeps its options exclusive
  // Unlike Check(), the clicked state is not stored; setting c.Value is left to the handler.
  QObject::connect(w, &QRadioButton::clicked, w, [this, onClick] {
    if (onClick) onClick();
    if (after_) after_();
  });
  buttons_.push_back({w, &c});
  return w;
}

QPushButton* BoxBinder::Button(DialogControl& c, std::function<void()> onClick) {
  auto* w = new QPushButton(owner_);
  w->setAutoDefault(false);
  QObject::connect(w, &QPushButton::clicked, w, [this, onClick] {
    if (onClick) onClick();
    if (after_) after_();
  });
  buttons_.push_back({w, &c});
  return w;
}

QComboBox* BoxBinder::List(int& index, const std::vector<std::string>& entries, const std::string& tip) {
  auto* w = new QComboBox(owner_);
  for (const std::string& e : entries) w->addItem(QString::fromStdString(e));
  if (!tip.empty()) w->setToolTip(QString::fromStdString(tip));
  // activated reports a user's choice only, not setCurrentIndex(). No after_ runs here.
  QObject::connect(w, QOverload<int>::of(&QComboBox::activated), w, [&index](int i) { index = i; });
  lists_.push_back({w, &index});
  return w;
}

void BoxBinder::Sync() {
  for (const BoundBox& b : boxes_) {
    const QString t = QString::fromStdString(*b.text);
    if (b.edit->text() != t) b.edit->setText(t);
    if (b.state != nullptr) {
      b.edit->setEnabled(b.state->Enabled);
      // An empty ToolTip keeps the tip given at creation.
      if (!b.state->ToolTip.empty()) b.edit->setToolTip(QString::fromStdString(b.state->ToolTip));
    }
  }
  for (const BoundButton& b : buttons_) MirrorControl(b.button, *b.control);
  for (const BoundList& l : lists_) {
    if (l.list->currentIndex() != *l.index) l.list->setCurrentIndex(*l.index);
  }
}

}  // namespace vorn
