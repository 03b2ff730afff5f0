/*
 * Ties widgets to DialogControl fields through a single list whose entries carry the widget, its
 * field and a kind. Typing changes Caption directly, while clicks run the handler and then after_,
 * by which the owner can call Sync() to show what the handler changed. The fields and the binder
 * are captured by reference and must outlive the widgets' signals.
 */
#include "controls/gui/control_binder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/gui/service_widgets.h"

namespace vorn {

namespace {
// The kind tells Sync() which static_cast is valid, so each creator must record the one matching
// its widget.
enum Kind { kText, kCheck, kOption, kButton };
}

QLineEdit* ControlBinder::Text(DialogControl& c, bool readOnly) {
  auto* w = new QLineEdit(owner_);
  w->setReadOnly(readOnly);
  QObject::connect(w, &QLineEdit::textEdited, w, [&c](const QString& t) { c.Caption = t.toStdString(); });
  bound_.push_back({w, &c, kText});
  return w;
}

QCheckBox* ControlBinder::Check(DialogControl& c, std::function<void()> onClick) {
  auto* w = new QCheckBox(owner_);
  QObject::connect(w, &QCheckBox::clicked, w, [this, &c, onClick](bool on) {
    c.Value = on;
    if (onClick) onClick();
    if (after_) after_();
  });
  bound_.push_back({w, &c, kCheck});
  return w;
}

QRadioButton* ControlBinder::Option(DialogControl& c, std::function<void()> onClick) {
  auto* w = new QRadioButton(owner_);
  // Qt would otherwise uncheck sibling radio buttons by itself, behind the controller's fields.
  w->setAutoExclusive(false);
  QObject::connect(w, &QRadioButton::clicked, w, [this, onClick] {
    if (onClick) onClick();
    if (after_) after_();
  });
  bound_.push_back({w, &c, kOption});
  return w;
}

QPushButton* ControlBinder::Button(DialogControl& c, std::function<void()> onClick) {
  auto* w = new QPushButton(owner_);
  w->setAutoDefault(false);
  QObject::connect(w, &QPushButton::clicked, w, [this, onClick] {
    if (onClick) onClick();
    if (after_) after_();
  });
  bound_.push_back({w, &c, kButton});
  return w;
}

void ControlBinder::Sync() {
  for (const Bound& b : bound_) {
    switch (b.kind) {
      case kText: {
        auto* e = static_cast<QLineEdit*>(b.widget);
        // Only a changed text is set again, so the cursor of a box being typed in stays.
        const QString t = QString::fromStdString(b.control->Caption);
        if (e->text() != t) e->setText(t);
        e->setEnabled(b.control->Enabled);
        // Copied even when empty, so clearing the field removes the tip.
        e->setToolTip(QString::fromStdString(b.control->ToolTip));
        break;
      }
      case kCheck:
      case kOption:
      case kButton:
        MirrorControl(static_cast<QAbstractButton*>(b.widget), *b.control);
        break;
    }
  }
}

}  // namespace vorn
