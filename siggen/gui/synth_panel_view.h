#pragma once
// The control panel's window: mirrors SynthPanelController's fields into widgets and
// hands clicks to its handlers. No logic of its own.

#include <QDialog>

#include <array>
#include <map>

#include "siggen/synth_panel_controller.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QCloseEvent;

namespace vorn {

class SynthPanelView : public QDialog {
  Q_OBJECT
public:
  explicit SynthPanelView(SynthPanelController& controller, QWidget* parent = nullptr);

  // Copies the controller's fields into the widgets.
  void Sync();
  // Shows the window modally until the controller hides the panel.
  void RunModal();

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  // Box texts into the controller, the handler, then the fields back out.
  template <class F>
  void Act(F handler);

  SynthPanelController& c_;
  std::map<std::string*, QLineEdit*> boxes_;
  std::map<PanelOption, QRadioButton*> options_;
  std::map<int, QPushButton*> stops_;
  std::map<int, QCheckBox*> checks_;
  QPushButton* rf_ = nullptr;
  std::array<QLabel*, 8> status_{};
};

// Registers the modal show for ShowUI (when a QApplication exists).
void InstallSynthPanelView();

}  // namespace vorn
