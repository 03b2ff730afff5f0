#pragma once
// The small windows of the start-up: "Initialising" (a label and the progress bar of the
// factory-data download) and "Hardware Information" over its controller.

#include <QDialog>
#include <memory>

#include "app/identity.h"
#include "platform/qt/qt_progress.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace vorn {

class InitialisingView : public QDialog {
  Q_OBJECT
public:
  explicit InitialisingView(QWidget* parent = nullptr);
  ~InitialisingView() override;
  Progress& ProgressBar1() { return *progress_; }

private:
  QProgressBar* bar_ = nullptr;
  std::unique_ptr<QtProgress> progress_;
};

class HardwareInfoView : public QDialog {
  Q_OBJECT
public:
  HardwareInfoView(HardwareInfoController& controller, QWidget* parent = nullptr);
  // Shows the window modeless; the first show runs the controller's load step.
  void ShowWindow();
  void Sync();

protected:
  void reject() override;

private:
  HardwareInfoController& c_;
  bool loaded_ = false;
  QPlainTextEdit* text1_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* command2_ = nullptr;
};

}  // namespace vorn
