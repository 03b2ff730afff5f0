#pragma once
// The "EEPROM Back Up" and "Restore EEPROM" windows: each mirrors its controller's
// fields into widgets and hands clicks to its handlers. No logic of their own.

#include <QDialog>

#include "instrument/eeprom_backup_controller.h"

class QProgressBar;
class QPushButton;

namespace vorn {


// What both dialogs show: a progress bar, the command button and "Close / Abort".
class EepromViewBase : public QDialog {
  Q_OBJECT
public:
  ~EepromViewBase() override;
  // Shows the dialog modally; returns when the controller hides it.
  void RunModal();
  void Sync();

protected:
  EepromViewBase(DialogControl& form, ProgressField& progress, DialogControl& command1,
                 DialogControl& command2, QWidget* parent);
  void reject() override;
  virtual void Command1() = 0;
  virtual void Command2() = 0;

private:
  DialogControl& form_;
  ProgressField& progressField_;
  DialogControl& command1Field_;
  DialogControl& command2Field_;
  QProgressBar* progress_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* command2_ = nullptr;
};

class EepromBkView final : public EepromViewBase {
public:
  explicit EepromBkView(EepromBkController& c, QWidget* parent = nullptr);

private:
  void Command1() override { c_.Command1_Click(); }
  void Command2() override { c_.Command2_Click(); }
  EepromBkController& c_;
};

class EepromRestView final : public EepromViewBase {
public:
  explicit EepromRestView(EepromRestController& c, QWidget* parent = nullptr);

private:
  void Command1() override { c_.Command1_Click(); }
  void Command2() override { c_.Command2_Click(); }
  EepromRestController& c_;
};

}  // namespace vorn
