#pragma once
// The "Hardware Diagnostics" window: mirrors DiagnosticsTestsController's fields into
// widgets and hands clicks to its handlers. No logic of its own.

#include <QDialog>

#include <array>

#include "instrument/self_test_controller.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vorn {

class DiagnosticsTestsView : public QDialog {
  Q_OBJECT
public:
  explicit DiagnosticsTestsView(DiagnosticsTestsController& controller, QWidget* parent = nullptr);
  ~DiagnosticsTestsView() override;

  // Shows the controller's dialog modally; returns when the controller hides it.
  void RunModal();
  // Copies the controller's fields into the widgets.
  void Sync();

protected:
  // Escape and the window's close button act as "Close".
  void reject() override;

private:
  void Forward(void (DiagnosticsTestsController::*handler)());

  DiagnosticsTestsController& c_;
  QGroupBox* frame1_ = nullptr;
  QGroupBox* frame_ = nullptr;
  QGroupBox* frame2_ = nullptr;
  std::array<QLabel*, 4> labels_{};
  std::array<QLineEdit*, 4> boxes_{};
  QProgressBar* progress_ = nullptr;
  std::array<QPushButton*, 4> commands_{};
  std::array<QRadioButton*, 4> options_{};
};

}  // namespace vorn
