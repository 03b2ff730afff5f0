/*
 * Each dialog refers to a controller that must outlive it and ties widgets to its fields with a
 * binder; Sync refreshes the widgets, and the closeEvent and reject overrides tell the controller
 * when the window is dismissed.
 */
#pragma once
// The "Time Domain Options" (modeless) and "TDR Sweep settings" (modal) windows over
// their controllers.

#include <QDialog>

#include "setup/enhancement/td_settings.h"
#include "controls/gui/box_binder.h"

class QLabel;

namespace vorn {

class TdOptionsView final : public QDialog {
  Q_OBJECT
public:
  explicit TdOptionsView(TdOptionsController& c, QWidget* parent = nullptr);
  void Sync();

protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

private:
  TdOptionsController& c_;
  BoxBinder b_;
};

class TdrSweepView final : public QDialog {
  Q_OBJECT
public:
  explicit TdrSweepView(TdrSweepController& c, QWidget* parent = nullptr);
  void Sync();

protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

private:
  TdrSweepController& c_;
  BoxBinder b_;
  // Readouts outside the binder; Sync fills them from the controller's texts.
  QLabel *range_ = nullptr, *metres_ = nullptr, *resolution_ = nullptr;
};

}  // namespace vorn
