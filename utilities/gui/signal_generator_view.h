#pragma once
// The Qt view of the signal generator: the CW and the sweep frames mirroring the
// controller's fields. No logic here.

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vorn {

class SignalGeneratorController;

class SignalGeneratorView final : public QDialog {
  Q_OBJECT
public:
  SignalGeneratorView(SignalGeneratorController& controller, QWidget* parent = nullptr);
  void Sync();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void Run(const std::function<void()>& handler);
  SignalGeneratorController& c_;
  QLineEdit *freq_, *level_, *start_, *stop_, *points_, *dwell_, *sweepLevel_;
  QPushButton *toggle_, *sweep_;
  QRadioButton *cwPort1_, *cwPort2_, *sweepPort1_, *sweepPort2_;
};

// Opens the dialog modally (the main window's "Signal Generator" once no acquisition is
// in progress); loads it first when it is not loaded.
void ShowSignalGeneratorDialog(SignalGeneratorController& controller, QWidget* parent);

}  // namespace vorn
