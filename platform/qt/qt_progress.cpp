#include "platform/qt/qt_progress.h"

#include <QProgressBar>
#include <algorithm>

namespace vorn {

QtProgress::QtProgress(QProgressBar* bar) : bar_(bar) {
  bar_->setRange(0, 100);
  bar_->setValue(0);
}

void QtProgress::SetValue(int value) {
  value_ = std::clamp(value, bar_->minimum(), bar_->maximum());
  if (bar_->value() == value_) return;
  // A progress bar repaints itself at once on every new value; a long read steps it
  // hundreds of times. The bar is repainted when the event loop next runs instead.
  const bool updates = bar_->updatesEnabled();
  bar_->setUpdatesEnabled(false);
  bar_->setValue(value_);
  bar_->setUpdatesEnabled(updates);
}

void QtProgress::SetVisible(bool visible) { bar_->setVisible(visible); }

void QtProgress::SetRange(int minimum, int maximum) {
  if (maximum < minimum) std::swap(minimum, maximum);
  bar_->setRange(minimum, maximum);
  SetValue(value_);
}

}  // namespace vorn
