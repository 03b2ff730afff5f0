#pragma once
// Mirroring of the service dialogs' controls into widgets.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "controls/service_controls.h"

namespace vorn {

// Caption, tool tip, enabled and visible state (and the value of a checkable button).
void MirrorControl(QAbstractButton* w, const DialogControl& c);
void MirrorControl(QGroupBox* w, const DialogControl& c);
void MirrorControl(QLabel* w, const DialogControl& c);
void MirrorControl(QLineEdit* w, const DialogControl& c);
// The bar follows the field at once and repaints, as the service loops do not yield.
void BindProgress(QProgressBar* bar, ProgressField& field);

}  // namespace vorn
