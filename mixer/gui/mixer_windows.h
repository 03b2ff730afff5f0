#pragma once
// The program's mixer windows: the instrument window, the mixer chooser, the IF cable
// window and the conversion-loss measurement (with its graph scales and help windows),
// each created on first use and kept (hidden) for the program's life, so the selection,
// the open instruments, the cable loss, a plan, its calibration and its results persist
// between showings.
//
// The program's back ends: serial ports through QSerialPort on the configured COM map
// (VORNVNA3_COM_PORTS), the signal-generator library, the GPIB bus library and a VISA
// library loaded at run time (USB sensors through the kernel's usbtmc driver when no
// VISA library is installed); the other makers' USB generators' control object exists
// only on Windows, so choosing one reports its software missing.

#include <QWidget>

#include <functional>
#include <memory>

#include "calkit/ecal_calibration.h"
#include "calkit/ecal_link.h"
#include "mixer/gui/mix_graph_widget.h"
#include "mixer/gui/mixer_help.h"
#include "mixer/gui/compression_view.h"
#include "mixer/gui/isolation_view.h"
#include "mixer/gui/mixer_views.h"
#include "mixer/level_calibration.h"
#include "platform/gpib_system.h"
#include "platform/qt/qt_serial_port.h"

namespace vorn {

class PlanUploader;
class PointStream;
class PointReaders;
class UsbLink;

// The electronic calibration module as the mixer calibration drives it: the module link
// on the analyser link's second slot, and the one-time connection hint.
class ModuleMixEcal final : public MixEcal {
public:
  ModuleMixEcal(VnaState& state, UsbLink& link, const Services& services)
      : link_(state, link, services), cal_(state, services, link_, EcalCalSteps{}) {}
  void ConnectEcalWarning() override { cal_.ConnectEcalWarning(); }
  std::string OpenEcal() override { return link_.OpenEcal(); }
  void SetEcalStandards(const std::string& portA, const std::string& portB) override {
    link_.SetEcalStandards(portA, portB);
  }
  void CloseEcal() override { link_.CloseEcal(); }

private:
  EcalLink link_;
  EcalCalibration cal_;
};

// The analyser as the measurement windows use it.
struct MixerAnalyser {
  PlanUploader* uploader = nullptr;
  PointStream* stream = nullptr;
  PointReaders* readers = nullptr;
  UsbLink* link = nullptr;  // for the electronic calibration module; null: none
};

class ConversionLossView;
class GraphScalesView;

// The back ends the program hands the instrument window; owns them.
struct ProgramInstrumentLinks {
  explicit ProgramInstrumentLinks(InternalReceiver* receiver);
  QtSerialPort serial;
  LoadedGpibDriver gpib;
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

  // The analyser the measurement windows read; without it they do not open. Given once,
  // before the first measurement window opens (the windows keep what they were made on).
  void UseAnalyser(const MixerAnalyser& analyser);
  // "1. Conversion loss and RF and IF port match": shown modally until Exit.
  void OpenConversionLoss();

  // Shows the chosen mixer measurement modally on the analyser in use; the chooser's
  // buttons call it.
  std::function<void(MixerMeasurement)> OpenMeasurement;
  // "2. Port to port isolation" and "3. Conversion loss output compression", on the
  // analyser readings given (created on first use, kept hidden after Exit).
  void OpenIsolation(MixReadings& readings);
  void OpenCompression(MixReadings& readings);
  // What the mixer file loads send to the analyser.
  MixerFileHost FileHost;

  // The conversion-loss dialog's parts, made on its first opening (null before).
  struct ConversionLossParts;
  ConversionLossParts* ConversionLoss() { return conv_.get(); }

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
  std::unique_ptr<MixReadings> analyserReadings_;  // what isolation and compression read
  MixGraphWidget* isoGraph_ = nullptr;
  std::unique_ptr<IsolationController> isolation_;
  std::unique_ptr<IsolationFiles> isolationFiles_;
  std::unique_ptr<IsolationView> isolationView_;
  std::unique_ptr<IsolationHelpView> isolationHelp_;
  MixGraphWidget* compGraph_ = nullptr;
  std::unique_ptr<CompressionController> compression_;
  std::unique_ptr<CompressionFiles> compressionFiles_;
  std::unique_ptr<CompressionView> compressionView_;
  MixerAnalyser analyser_;
  std::unique_ptr<ConversionLossParts> conv_;
};

struct MixerWindows::ConversionLossParts {
  ConversionLossParts(VnaState& state, ExtInstrumentState& ext, SelectInstrumentController& instruments,
                      const Services& svc, const MixerAnalyser& analyser, QWidget* parent);
  ~ConversionLossParts();
  void OpenHelp(MixerHelp which);
  void OpenGraphScales();

  std::unique_ptr<MixReadings> readings;
  std::unique_ptr<ModuleMixEcal> ecal;
  ConversionLossController dialog;
  MixerCalibration cal;
  MixLevelCal level;
  MixGraphWidget* graph1;  // owned by the view
  MixGraphWidget* graph2;
  ConversionLossMeasurement meas;
  MixerLevelCalibration levelCal;
  GraphScalesController scales;
  std::unique_ptr<ConversionLossFiles> files;  // page 1 of the mixer files
  std::unique_ptr<ConversionLossView> view;
  std::unique_ptr<GraphScalesView> scalesView;
  std::array<std::unique_ptr<MixerHelpWindow>, 3> help;
};

}  // namespace vorn
