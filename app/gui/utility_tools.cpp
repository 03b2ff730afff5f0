/*
 * Creates the controllers of the amplifier tests and the signal generator up front, each from a
 * struct of ports onto the shared state, USB link and services, and opens their dialogs by command
 * name. Work that depends on the finished start-up waits for the first opening: the load steps of
 * the two amplifier tests and the making of the phase meter. The controllers live as long as the
 * group, so reopening a dialog meets the same object.
 */
#include "app/gui/utility_tools.h"

#include <QApplication>
#include <QGuiApplication>

#include "app/gui/main_window.h"
#include "base/date_time_text.h"
#include "instrument/point_stream.h"
#include "state/vna_state.h"
#include "utilities/am_pm_controller.h"
#include "utilities/amp_test_support.h"
#include "utilities/gain_compression_controller.h"
#include "utilities/phase_meter_controller.h"
#include "utilities/gui/amp_test_views.h"
#include "utilities/gui/phase_meter_view.h"
#include "utilities/gui/signal_generator_view.h"
#include "utilities/signal_generator_controller.h"

namespace vorn {

namespace {

// Qt keeps override cursors on a stack, so each call with true needs one matching call with false
// before the normal pointer returns.
void BusyPointer(bool on) {
  if (on)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace

UtilityTools::UtilityTools(const ProgramParts& parts) : parts_(parts) {
  VnaState& state = parts_.state;
  // One stream serves both amplifier tests through a raw pointer. It is declared before them in
  // the class and so outlives them.
  stream_ = std::make_unique<UsbLinkStream>(parts_.link);

  AmpTestPorts amp;
  amp.state = &state;
  amp.link = &parts_.link;
  amp.settings = &parts_.settings;
  amp.stream = stream_.get();
  amp.svc = parts_.services;
  amp.busyPointer = BusyPointer;
  amp.now = LocalDateTime;
  // The graph and the printer come from each dialog's view when it opens.
  gain_ = std::make_unique<GainCompressionController>(amp);
  amPm_ = std::make_unique<AmPmController>(amp);

  SigGenPorts gen;
  gen.state = &state;
  gen.link = &parts_.link;
  gen.plan = &parts_.uploader;
  gen.svc = parts_.services;
  gen.busyPointer = BusyPointer;
  sigGen_ = std::make_unique<SignalGeneratorController>(gen);
}

UtilityTools::~UtilityTools() = default;

bool UtilityTools::OnCommand(const std::string& name) {
  QWidget* parent = &parts_.window;
  if (name == "P1dB") {
    // Loaded at the first opening, when the start-up has set the sweep plan.
    if (!gainLoaded_) gain_->Form_Load(), gainLoaded_ = true;
    ShowGainCompressionDialog(*gain_, parent);
  } else if (name == "AMtoPMConversion") {
    // The same deferral as for the gain test: the load step runs once, and later openings skip it.
    if (!amPmLoaded_) amPm_->Form_Load(), amPmLoaded_ = true;
    ShowAmPmDialog(*amPm_, parent);
  } else if (name == "SigGen") {
    ShowSignalGeneratorDialog(*sigGen_, parent);
  } else if (name == "Phasemeter") {
    if (!phaseMeter_) {
      // Made once the start-up has settled the data folder, where its settings file lives.
      PhaseMeterPorts ports;
      ports.state = &parts_.state;
      ports.link = &parts_.link;
      ports.plan = &parts_.uploader;
      ports.settings = &parts_.settings;
      ports.svc = parts_.services;
      // Read at the first opening only, as later ones reuse the controller made here.
      ports.settingsFolder = parts_.state.folders.DataFolder;
      phaseMeter_ = std::make_unique<PhaseMeterController>(ports);
    }
    ShowPhaseMeterDialog(*phaseMeter_, parent);
  } else {
    return false;
  }
  return true;
}

}  // namespace vorn
