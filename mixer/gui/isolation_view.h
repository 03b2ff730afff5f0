#pragma once
// "Mixer measurements 2" and "Mixer measurements 3": the numbered frames of boxes and
// step buttons, the graph, and the File and Instruments menus, mirrored from their
// controllers. MixStepDialog holds what both dialogs share.

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

#include "controls/gui/scheme_colours.h"
#include "mixer/gui/mix_graph_widget.h"
#include "mixer/mixer_files_commands.h"
#include "trigger_capture/gui/qt_window_printer.h"

class QCheckBox;
class QGroupBox;
class QGridLayout;
class QLineEdit;
class QMenu;
class QPushButton;

namespace vorn {

enum class SetupPicture;

class MixStepDialog : public QDialog {
  Q_OBJECT
public:
  MixStepDialog(Prompter* prompter, const SchemeColours& colours, QWidget* parent);

  std::function<void()> OpenInstruments;  // "Select LO source and power meter"
  std::function<void()> OpenIfCable;      // "Set IF cable loss"
  // Prints to this printer (tests point it at a PDF file).
  QtWindowPrinter& Printer() { return printer_; }
  virtual void Sync() = 0;
  // The window's close box (and Escape) is the dialog's "Exit", refused while a step runs.
  void reject() override {
    Exit();
    Sync();
  }

protected:
  // A step button bound to its control; the dialog re-syncs after the click.
  QPushButton* Button(const DialogControl& c, std::function<void()> onClick, QWidget* parent);
  // A box whose typing goes to `typed`.
  QLineEdit* Box(QWidget* parent, std::function<void(const std::string&)> typed);
  QAction* Command(QMenu* menu, const char* caption, std::function<void()> run);
  void PaintButtons();
  // Puts the set-up picture of a step at the end of the frame's row of controls.
  void FramePicture(QGroupBox* frame, SetupPicture which);
  static constexpr double kFramePictureScale = 0.55;
  virtual void Exit() = 0;
  void PrintWindow() { PrintWindowCommand(printer_, prompter_); }
  static void SetText(QLineEdit* e, const std::string& text);

  Prompter* prompter_;
  SchemeColours colours_;

private:
  QtWindowPrinter printer_;
  std::vector<std::pair<QPushButton*, const DialogControl*>> buttons_;
};

// "Mixer isolation measurement basic set up": one picture of how the mixer and the cables
// are connected for each step, and "Close".
class IsolationHelpView : public QDialog {
  Q_OBJECT
public:
  explicit IsolationHelpView(QWidget* parent = nullptr);
};

class IsolationView : public MixStepDialog {
  Q_OBJECT
public:
  IsolationView(IsolationController& dialog, IsolationFiles& files, MixGraphWidget* graph, Prompter* prompter,
                const SchemeColours& colours = {}, QWidget* parent = nullptr);
  void Sync() override;
  // Shows the dialog modally until "Exit" hides it.
  void RunModal();

private:
  void Exit() override { dlg_.Command7_Click(); }

  IsolationController& dlg_;
  IsolationFiles& files_;
  std::array<QLineEdit*, 10> text_{};
  QCheckBox* check1_ = nullptr;
  QCheckBox* check2_ = nullptr;
};

}  // namespace vorn
