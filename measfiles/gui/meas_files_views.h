#pragma once
// The "Save Measurements" and "Load Touchstone Data" windows: each mirrors its
// controller's fields into widgets and hands the user's clicks to its handlers.
// MeasFilesWindows is what the main window holds: both dialogs, loaded once and shown
// by the File menu's "Save Measurements" and "Load Measurements".

#include <QDialog>
#include <array>
#include <memory>

#include "measfiles/load_meas.h"
#include "measfiles/save_meas.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vorn {

class SaveMeasView final : public QDialog {
  Q_OBJECT
public:
  explicit SaveMeasView(SaveMeasController& c, QWidget* parent = nullptr);
  // Shows the dialog modally; returns when the controller hides it.
  void RunModal();
  void Sync();

protected:
  void reject() override;                    // Esc: "Close"
  void closeEvent(QCloseEvent* e) override;  // the close box discards the dialog's state

private:
  void After();

  SaveMeasController& c_;
  QGroupBox* select_ = nullptr;
  QGroupBox* format_ = nullptr;
  QCheckBox *s11_ = nullptr, *s21_ = nullptr, *s12_ = nullptr, *s22_ = nullptr;
  QCheckBox *memMath_ = nullptr, *uncorrected_ = nullptr;
  std::array<QRadioButton*, 7> options_{};
  QLabel* commentLabel_ = nullptr;
  QComboBox* comment_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* close_ = nullptr;
  bool syncing_ = false;
};

class LoadMeasView final : public QDialog {
  Q_OBJECT
public:
  explicit LoadMeasView(LoadMeasController& c, QWidget* parent = nullptr);
  void Sync();

protected:
  void reject() override;
  void closeEvent(QCloseEvent* e) override;

private:
  LoadMeasController& c_;
  QGroupBox* frame_ = nullptr;
  QRadioButton *option1_ = nullptr, *option2_ = nullptr;
  QPushButton *command1_ = nullptr, *command2_ = nullptr;
};

class MeasFilesWindows {
public:
  MeasFilesWindows(VnaState& state, Prompter& prompter, GraphPort& graph, QWidget* parent);
  ~MeasFilesWindows();

  // File > "Save Measurements": modal, no checks.
  void ShowSaveMeasurements();
  // File > "Load Measurements": refused while the impedance conversion is on, else
  // shown modeless.
  void ShowLoadMeasurements();

  SaveMeasController& Save() { return save_; }
  LoadMeasController& Load() { return load_; }
  SaveMeasView& SaveView() { return *saveView_; }
  LoadMeasView& LoadView() { return *loadView_; }

private:
  VnaState& state_;
  Prompter& prompter_;
  SaveMeasController save_;
  LoadMeasController load_;
  std::unique_ptr<SaveMeasView> saveView_;
  std::unique_ptr<LoadMeasView> loadView_;
};

}  // namespace vorn
