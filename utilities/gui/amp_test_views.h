#pragma once
// The Qt views of the two amplifier tests: widgets mirroring the controllers' fields, a
// Qt Charts graph beside them, printing through the printer dialog. No logic here.

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vorn {

class AmPmController;
class GainCompressionController;
class QtAuxGraph;

class GainCompressionView final : public QDialog {
  Q_OBJECT
public:
  // Gives the controller this view's graph and printer.
  GainCompressionView(GainCompressionController& controller, QWidget* parent = nullptr);
  void Sync();
  QtAuxGraph* Graph() const { return graph_; }

private:
  void Run(const std::function<void()>& handler);
  GainCompressionController& c_;
  QtAuxGraph* graph_ = nullptr;
  QLineEdit *title_, *freq_, *attIn_, *attOut_, *cable_, *p1dB_, *gain_;
  QCheckBox *plan_, *fileIn_, *fileOut_;
  QPushButton *calibrate_, *close_;
  QProgressBar* progress_;
};

class AmPmView final : public QDialog {
  Q_OBJECT
public:
  AmPmView(AmPmController& controller, QWidget* parent = nullptr);
  void Sync();
  QtAuxGraph* Graph() const { return graph_; }

private:
  void Run(const std::function<void()>& handler);
  AmPmController& c_;
  QtAuxGraph* graph_ = nullptr;
  QLineEdit *title_, *freq_, *attIn_, *attOut_, *pin_, *readout_;
  QPushButton *calibrate_, *close_;
};

// Opens the dialogs modally (the main window's "Gain Compression" and "AM to PM" after
// AmpTestMenuAllowed).
void ShowGainCompressionDialog(GainCompressionController& controller, QWidget* parent);
void ShowAmPmDialog(AmPmController& controller, QWidget* parent);

}  // namespace vorn
