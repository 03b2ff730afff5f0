#pragma once
// The Qt views of the step dialogs (OpenCal, ShortCal, MatchCal, ThruCalForm) and the
// program's CalOtherSteps: the step buttons show these dialogs modally; the module's
// sequence and the remote library's TRL isolation go to the callables given.

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "calibration/calibration_ports.h"
#include "calibration/step_dialogs.h"

class QPushButton;
class QTimer;

namespace vorn {

struct ColourRoles;

class StepDialogWindow final : public QDialog {
public:
  StepDialogWindow(StepDialogsController& dialogs, StepDialog which, const ColourRoles& colours,
                   QWidget* parent = nullptr);
  // The colour roles are held by reference: a temporary is refused.
  StepDialogWindow(StepDialogsController&, StepDialog, const ColourRoles&&, QWidget* = nullptr) = delete;
  void Sync();
  // The colour scheme's walk: the measure buttons take the plain button colour, whatever
  // they showed. The short/open and load dialogs keep their window, frame and "Close" as
  // they are; the other two take the window colours throughout.
  void ApplyScheme();
  // Loads on first use and shows modally until the dialog hides itself.
  void ShowModal();

protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

private:
  void Clicked(int button);

  StepDialogsController& dialogs_;
  StepDialog which_;
  const ColourRoles& colours_;
  QPushButton* b1_ = nullptr;
  QPushButton* b2_ = nullptr;
  QPushButton* close_ = nullptr;
};

class QtCalOtherSteps final : public CalOtherSteps {
public:
  QtCalOtherSteps(CalibrationController& cal, Prompter* prompter, const ColourRoles& colours,
                  QWidget* parent = nullptr);
  QtCalOtherSteps(CalibrationController&, Prompter*, const ColourRoles&&, QWidget* = nullptr) = delete;
  ~QtCalOtherSteps() override;
  void ShowMatchCal() override;
  void ShowShortCal() override;
  void ShowOpenCal() override;
  void ShowThruCalForm() override;
  void ConnectEcalWarning() override {
    if (connectEcalWarning) connectEcalWarning();
  }
  void Cal_with_Ecal(const std::string& mode, const std::string& conn) override {
    if (calWithEcal) calWithEcal(mode, conn);
  }
  void TRL_IsolationCal() override {
    if (trlIsolation) trlIsolation();
  }

  StepDialogsController& Dialogs() { return dialogs_; }
  StepDialogWindow& Window(StepDialog d);
  void ApplyScheme(StepDialog d) { Window(d).ApplyScheme(); }

  std::function<void()> connectEcalWarning;
  std::function<void(const std::string&, const std::string&)> calWithEcal;
  std::function<void()> trlIsolation;

private:
  StepDialogsController dialogs_;
  std::unique_ptr<StepDialogWindow> windows_[4];
};

}  // namespace vorn
