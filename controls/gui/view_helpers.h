#pragma once
// Small pieces the utilities' views share: text conversion, a line edit bound to a
// controller's text field, and setting a box's text only when it changed (so the caret
// of a box being typed in stays put).

#include <QLineEdit>
#include <QString>

#include <string>

namespace vorn {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

inline QLineEdit* BoundEdit(QWidget* owner, std::string& field, bool readOnly = false, const char* tip = nullptr) {
  auto* e = new QLineEdit(owner);
  e->setReadOnly(readOnly);
  if (tip) e->setToolTip(tip);
  QObject::connect(e, &QLineEdit::textEdited, owner, [&field](const QString& t) { field = t.toStdString(); });
  return e;
}

inline void SetText(QLineEdit* e, const std::string& s) {
  if (e->text() != Q(s)) e->setText(Q(s));
}

}  // namespace vorn
