#include "controls/gui/scheme_apply.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVariant>
#include <QWidget>

#include "controls/gui/colour_value.h"

namespace vorn {
namespace {

void Background(QWidget* w, int32_t colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, ColourValueToQColor(colour));
  w->setPalette(p);
  // Check boxes and option buttons fill with the button role unless told otherwise.
  if (qobject_cast<QAbstractButton*>(w) != nullptr) w->setBackgroundRole(QPalette::Window);
  w->setAutoFillBackground(true);
}

void Face(QAbstractButton* b, int32_t colour) {
  QPalette p = b->palette();
  p.setColor(QPalette::Button, ColourValueToQColor(colour));
  b->setPalette(p);
}

// The widget, or one it sits in below the window, keeps its own colours.
bool Kept(const QWidget* w, const QWidget* window) {
  for (; w != nullptr && w != window; w = w->parentWidget())
    if (w->property("vornSchemeKeep").toBool()) return true;
  return false;
}

}  // namespace

void ApplySchemeToWindow(QWidget* window, const ColourRoles& roles, SchemeControls which) {
  if (window == nullptr) return;
  if (which != SchemeControls::OptionButtons) Background(window, roles.BackColour);
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // A dialog made with this window as its parent is a window of its own.
    if (w->window() != window || Kept(w, window)) continue;
    const bool option = qobject_cast<QRadioButton*>(w) != nullptr;
    if (which == SchemeControls::OptionButtons ? !option : which == SchemeControls::AllButOptionButtons && option)
      continue;
    if (qobject_cast<QLabel*>(w) != nullptr || qobject_cast<QGroupBox*>(w) != nullptr ||
        qobject_cast<QRadioButton*>(w) != nullptr || qobject_cast<QCheckBox*>(w) != nullptr) {
      Background(w, roles.BackColour);
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
      if (b->property("vornPreview").toBool()) continue;  // a colour preview keeps its own colour
      Face(b, b->property("vornButtonOn").toBool() ? roles.ButtonOnColour : roles.ButtonColour);
    }
  }
}

void SetButtonHighlighted(QAbstractButton* button, bool on, const ColourRoles& roles) {
  if (button == nullptr) return;
  button->setProperty("vornButtonOn", on);
  Face(button, on ? roles.ButtonOnColour : roles.ButtonColour);
}

}  // namespace vorn
