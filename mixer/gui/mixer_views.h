#pragma once
// The views of the instrument window, the mixer chooser and the IF cable window: they
// mirror their controllers' fields into widgets and hand clicks to the handlers.

#include <QDialog>

#include <array>

#include "controls/gui/scheme_colours.h"
#include "mixer/mixer_chooser_controller.h"
#include "mixer/select_instrument_controller.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vorn {

class SelectInstrumentView : public QDialog {
  Q_OBJECT
public:
  SelectInstrumentView(SelectInstrumentController& controller, const SchemeColours& colours = {},
                       QWidget* parent = nullptr);
  void Sync();
  // Shows the window modally until Close hides it.
  void RunModal();

private:
  SelectInstrumentController& c_;
  SchemeColours colours_;
  QListWidget* loList_ = nullptr;
  QListWidget* meterList_ = nullptr;
  QLineEdit* loFound_ = nullptr;
  QLineEdit* meterFound_ = nullptr;
  QLineEdit* freq_ = nullptr;
  QLineEdit* level_ = nullptr;
  QPushButton* set_ = nullptr;
  QPushButton* apply_ = nullptr;
  QPushButton* close_ = nullptr;
};

class MixerChooserView : public QDialog {
  Q_OBJECT
public:
  MixerChooserView(MixerChooserController& controller, QWidget* parent = nullptr);
  void Sync();
  void RunModal();

private:
  MixerChooserController& c_;
  std::array<QPushButton*, 3> buttons_{};
};

class IfCableView : public QDialog {
  Q_OBJECT
public:
  IfCableView(IfCableController& controller, QWidget* parent = nullptr);
  void Sync();
  void RunModal();

private:
  IfCableController& c_;
  QLineEdit* text1_ = nullptr;
  QPushButton* apply_ = nullptr;
};

}  // namespace vorn
