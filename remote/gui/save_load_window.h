#pragma once
// The "Save / Load calibration" window of the library on Qt: the frame "Select" with
// "Load Calibration", "Save Calibration" and "Exit", shown modally on a controller.

#include <QDialog>

#include "remote/remote_cal_files.h"

class QPushButton;

namespace vorn::remote {

class SaveLoadWindow : public QDialog {
public:
  explicit SaveLoadWindow(SaveLoadController& controller, QWidget* parent = nullptr);
  // Shows the window until Exit (or the close box) hides it.
  void RunModal();

private:
  SaveLoadController& c_;
  QPushButton* load_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* exit_ = nullptr;
};

// Registers the window with SaveCal and LoadCal ("?").
void InstallSaveLoadWindow();

}  // namespace vorn::remote
