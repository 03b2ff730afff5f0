#pragma once
// The Qt view of the phase meter: the frequency and bandwidth, the phase and amplitude
// frames, the status menu; the reading timer ticks the controller. No logic here.

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vorn {

class PhaseMeterController;
class QtTimer;

class PhaseMeterView final : public QDialog {
  Q_OBJECT
public:
  PhaseMeterView(PhaseMeterController& controller, QWidget* parent = nullptr);
  ~PhaseMeterView() override;
  void Sync();

  // Every way out (Exit, the close box, Escape) leaves phase-meter mode once.
  void reject() override;

private:
  void Run(const std::function<void()>& handler);
  PhaseMeterController& c_;
  QtTimer* timer_ = nullptr;
  QLineEdit *freq_, *phase_, *port1_, *port2_, *ratio_;
  QComboBox* bandwidth_;
  QRadioButton *refPort1_, *refMinus_, *dBV_, *dBm_;
  QPushButton *normalise_, *calibrate_;
};

// Initialises the phase meter and shows it modally (the main window's "Phase Meter" once
// its checks pass); the dialog is unloaded when it closes.
void ShowPhaseMeterDialog(PhaseMeterController& controller, QWidget* parent);

}  // namespace vorn
