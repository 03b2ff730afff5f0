#pragma once
// The program's mixer windows: the instrument window, the mixer chooser and the IF
// cable window, each created on first use and kept (hidden) for the program's life, so
// the selection, the open instruments and the cable loss persist between showings.
//
// The program's back ends: serial ports through QSerialPort on the configured COM map
// (VORNVNA3_COM_PORTS), the signal-generator library loaded at run time; no GPIB driver,
// VISA library or USB generators' control object exists on Linux, so those report their
// software missing.

#include <QWidget>

#include <functional>
#include <memory>

#include "mixer/gui/compression_view.h"
#include "mixer/gui/isolation_view.h"
#include "mixer/gui/mixer_views.h"
#include "platform/qt/qt_serial_port.h"

namespace vorn {

// The back ends the program hands the instrument window; owns them.
struct ProgramInstrumentLinks {
  explicit ProgramInstrumentLinks(InternalReceiver* receiver);
  QtSerialPort serial;
  MissingGpibDriver gpib;
  InstrumentLinks links;
};

class MixerWindows {
public:
  MixerWindows(VnaState& state, const Services& services, InstrumentLinks links, QWidget* parent = nullptr);
  ~MixerWindows();

  // "Select LO source and power meter"
  void OpenSelectInstrument();
  // The main window's mixer command.
  void OpenMixerChooser();
  // "Set IF cable loss"
  void OpenIfCable();

  // Shows the chosen mixer measurement modally (until its windows exist: nothing).
  std::function<void(MixerMeasurement)> OpenMeasurement;
  // "2. Port to port isolation" and "3. Conversion loss output compression", on the
  // analyser readings given (created on first use, kept hidden after Exit).
  void OpenIsolation(MixReadings& readings);
  void OpenCompression(MixReadings& readings);
  // What the mixer file loads send to the analyser.
  MixerFileHost FileHost;

  SelectInstrumentController& Instruments();
  ExtInstrumentState& Selection() { return ext_; }

private:
  VnaState& state_;
  Services svc_;
  InstrumentLinks links_;
  QWidget* parent_;
  ExtInstrumentState ext_;
  std::unique_ptr<SelectInstrumentController> instruments_;
  std::unique_ptr<SelectInstrumentView> instrumentsView_;
  std::unique_ptr<MixerChooserController> chooser_;
  std::unique_ptr<MixerChooserView> chooserView_;
  std::unique_ptr<IfCableController> cable_;
  std::unique_ptr<IfCableView> cableView_;
  MixerFileCommands& Files();
  std::unique_ptr<MixerFileCommands> files_;
  MixGraphWidget* isoGraph_ = nullptr;
  std::unique_ptr<IsolationController> isolation_;
  std::unique_ptr<IsolationFiles> isolationFiles_;
  std::unique_ptr<IsolationView> isolationView_;
  std::unique_ptr<IsolationHelpView> isolationHelp_;
  MixGraphWidget* compGraph_ = nullptr;
  std::unique_ptr<CompressionController> compression_;
  std::unique_ptr<CompressionFiles> compressionFiles_;
  std::unique_ptr<CompressionView> compressionView_;
};

}  // namespace vorn
