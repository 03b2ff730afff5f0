#pragma once
// The "Save Measurements" and "Load Touchstone Data" windows: each mirrors its
// controller's fields into widgets and hands the user's clicks to its handlers.
// MeasFilesWindows is what the main window holds: the three dialogs, loaded once and
// shown by File > "Save Measurements", File > "Load Measurements" and Utilities >
// "Compare Data". Hold it as a member of the parent window's class, so that it goes
// before the parent deletes its child widgets.

#include <QDialog>
#include <array>
#include <memory>

#include "controls/gui/scheme_apply.h"
#include "measfiles/compare_data.h"
#include "measfiles/gui/compare_data_view.h"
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
  // Utilities > "Compare Data": shown modeless when channels 1 to 4 hold the memory
  // traces of S11, S21, S12 and S22.
  void ShowCompareData();
  // Form1.SetDefaultScheme reaching these dialogs.
  void SetDefaultScheme();

  SaveMeasController& Save() { return save_; }
  LoadMeasController& Load() { return load_; }
  CompareDataController& Compare() { return compare_; }
  CompareDataView& CompareView() { return *compareView_; }
  // Made at its first opening (or here); the colour walk reaches it through
  // SchemeSaveView.
  SaveMeasView& SaveView();
  void SchemeSaveView(const ColourRoles& roles);
  LoadMeasView& LoadView() { return *loadView_; }

private:
  VnaState& state_;
  Prompter& prompter_;
  SaveMeasController save_;
  LoadMeasController load_;
  CompareDataController compare_;
  WindowWhenNeeded<SaveMeasView> saveView_;
  std::unique_ptr<LoadMeasView> loadView_;
  std::unique_ptr<CompareDataView> compareView_;
};

}  // namespace vorn
