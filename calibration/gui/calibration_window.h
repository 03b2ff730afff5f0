#pragma once
// The Qt view of the calibration dialog: mirrors the CalibrationController's controls
// into widgets and forwards the clicks; no logic of its own.
//
// The program opens it from "Sweep and Calibration" with ShowCalibrationDialog; the
// controller's Hide hook should call CalibrationWindow::hide().

#include <QDialog>

#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QProgressBar;
class QTimer;

namespace vorn {

class CalibrationController;
class ControlBinder;
struct ColourRoles;

class CalibrationWindow final : public QDialog {
public:
  CalibrationWindow(CalibrationController& controller, const ColourRoles& colours, QWidget* parent = nullptr);
  // The colour roles are held by reference: a temporary is refused.
  CalibrationWindow(CalibrationController&, const ColourRoles&&, QWidget* = nullptr) = delete;
  ~CalibrationWindow() override;
  // Copies every control of the controller into its widget.
  void Sync();

protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

private:
  void Build();
  void After();

  CalibrationController& cal_;
  const ColourRoles& colours_;
  ControlBinder* binder_ = nullptr;
  QComboBox* points_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTimer* tick_ = nullptr;
  std::vector<std::pair<QWidget*, const void*>> coloured_;
  std::function<void()> labelSync_;
};

// "Enhanced isolation cal information", modal (the hook of the "Info" button).
void ShowIsoInfo(QWidget* parent);

// Loads the dialog on its first use and shows it modally; returns when it is hidden.
void ShowCalibrationDialog(CalibrationWindow& window, CalibrationController& controller);

}  // namespace vorn
