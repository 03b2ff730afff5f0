#pragma once
// "Mixer measurements 1": the plan, calibration and level frames, Measure and Exit, the
// two graphs and the information box, mirrored from the controllers.

#include <QDialog>

#include <array>
#include <functional>

#include "controls/gui/scheme_colours.h"
#include "mixer/gui/mix_graph_widget.h"
#include "mixer/gui/mixer_help.h"
#include "mixer/level_calibration.h"
#include "trigger_capture/gui/qt_window_printer.h"

class QCheckBox;
class QLineEdit;
class QAction;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vorn {

class ConversionLossFiles;
class Prompter;

class ConversionLossView : public QDialog {
  Q_OBJECT
public:
  // The graphs are the widgets the measurement draws on.
  ConversionLossView(ConversionLossController& dialog, MixerCalibration& cal, MixerLevelCalibration& level,
                     ConversionLossMeasurement& meas, MixGraphWidget* graph1, MixGraphWidget* graph2,
                     const SchemeColours& colours = {}, QWidget* parent = nullptr);
  ~ConversionLossView() override;
  void Sync();

  std::function<void()> OpenInstruments;  // "Select LO source and power meter"
  std::function<void()> OpenIfCable;      // "Set IF cable loss"
  std::function<void()> OpenGraphScales;  // "Set graphs vertical scales"
  std::function<void(MixerHelp)> OpenHelp;  // the three "Help" buttons
  // The File menu's cal-and-plan and measurement commands; "Print" reports its failures
  // through the prompter.
  void UseFiles(ConversionLossFiles& files, Prompter* prompter);
  // Prints to this printer (tests point it at a PDF file).
  QtWindowPrinter& Printer() { return printer_; }
  // Shows the dialog modally until "Exit" hides it.
  void RunModal();
  QMenu* FileMenu() const { return fileMenu_; }
  // The window's close box (and Escape) is "Exit".
  void reject() override;

private:
  QPushButton* Button(const DialogControl& c, std::function<void()> onClick);
  QPushButton* HelpButton(MixerHelp which, QWidget* parent);
  void Paint(QPushButton* b, const DialogControl& c);

  ConversionLossController& dlg_;
  MixerCalibration& cal_;
  MixerLevelCalibration& level_;
  ConversionLossMeasurement& meas_;
  SchemeColours colours_;
  QtWindowPrinter printer_;
  ConversionLossFiles* files_ = nullptr;
  Prompter* prompter_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QAction* loadAction_ = nullptr;  // refused while a run reads the plan
  std::array<QLineEdit*, 16> text_{};
  std::array<QRadioButton*, 4> option_{};
  QCheckBox* highSide_ = nullptr;
  QCheckBox* ignore_ = nullptr;
  QProgressBar* progress_ = nullptr;  // frame 2's ProgressBar1
  std::vector<std::pair<QPushButton*, const DialogControl*>> buttons_;
};

}  // namespace vorn
