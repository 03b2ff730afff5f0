/*
 * Creates the mixer windows on demand and wires them to one shared set of objects: the selection
 * state, the instrument controller and the file commands. An opening method builds its controller
 * and view on the first call, connects the callbacks that lead to other windows, and then runs the
 * view modally; later calls just show it again. The measurement windows also need the analyser,
 * which UseAnalyser must supply before the first of them opens. Lifetimes matter throughout,
 * because views refer to controllers and Qt parents delete their children.
 */
#include "mixer/gui/mixer_windows.h"

#include "mixer/analyser_mix_readings.h"
#include "mixer/gui/conversion_loss_view.h"
#include "mixer/gui/graph_scales_view.h"
#include "mixer/gui/mixer_help.h"
#include "mixer/synth_library.h"
#include "platform/visa_system.h"

namespace vorn {

// links ends up holding pointers to this object's own serial and gpib members. The object must
// therefore stay where it is and outlive whoever received a copy of links, including MixerWindows.
ProgramInstrumentLinks::ProgramInstrumentLinks(InternalReceiver* receiver) : serial(ConfiguredComPorts()) {
  links.makeGenerator = []() -> std::unique_ptr<VendorGenerator> {
    throw std::runtime_error("the USB generators' control object is not available on this system");
  };
  links.makeSynth = []() -> std::unique_ptr<SynthObject> {
    // Shared by later calls and kept until the program ends, so the library is loaded when a
    // synthesiser is first wanted. A load that throws leaves lib empty, and the next call tries
    // again.
    static std::shared_ptr<SynthLibrary> lib;
    if (!lib) lib = SynthLibrary::Load();
    return lib->CreateObject();
  };
  links.serial = &serial;
  links.gpib = &gpib;
  // The locations are looked up at each call, not when the links are set up.
  links.makeVisa = []() { return OpenVisa(SystemVisaLocations()); };
  links.receiver = receiver;
}

MixerWindows::MixerWindows(VnaState& state, const Services& services, InstrumentLinks links, QWidget* parent)
    : state_(state), svc_(services), links_(std::move(links)), parent_(parent) {
  // This is the default action, held in a public member that can be replaced. The chooser looks it
  // up at the moment of the click, so a replacement takes effect even after the chooser was made.
  OpenMeasurement = [this](MixerMeasurement m) {
    switch (m) {
      case MixerMeasurement::ConversionLoss: OpenConversionLoss(); break;
      case MixerMeasurement::Isolation:
        // Without a complete analyser there are no readings, and the choice does nothing.
        // OpenConversionLoss makes its own check.
        if (analyserReadings_) OpenIsolation(*analyserReadings_);
        break;
      case MixerMeasurement::Compression:
        if (analyserReadings_) OpenCompression(*analyserReadings_);
        break;
    }
  };
}

void MixerWindows::UseAnalyser(const MixerAnalyser& analyser) {
  // The isolation and compression controllers were given a reference to analyserReadings_, so
  // resetting it under them would leave them with a dead object.
  if (conv_ || isolation_ || compression_) return;  // made on the analyser already given
  analyser_ = analyser;
  analyserReadings_.reset();
  // All three are dereferenced, so a partly filled analyser gives no readings. link is optional
  // and matters only for the calibration module.
  if (analyser.uploader && analyser.stream && analyser.readers)
    analyserReadings_ = std::make_unique<AnalyserMixReadings>(*analyser.uploader, *analyser.stream, *analyser.readers);
}

// Destroy this object before the parent widget: the windows are children of parent_ as well as
// held by unique_ptr, and a parent that went first would delete them a second time.
MixerWindows::~MixerWindows() {
  // The views own the graphs and hold the controllers: they go first.
  isolationHelp_.reset();
  // Goes after the help window, which is its child: the view would otherwise delete the help and
  // leave isolationHelp_ pointing at it.
  isolationView_.reset();
  compressionView_.reset();
}

// Creates the one instrument controller the other windows share. Form_Load runs just once, so
// reopening a window does not reload it over the user's selection.
SelectInstrumentController& MixerWindows::Instruments() {
  if (!instruments_) {
    instruments_ = std::make_unique<SelectInstrumentController>(state_, ext_, links_, svc_);
    instruments_->Form_Load();
  }
  return *instruments_;
}

void MixerWindows::OpenSelectInstrument() {
  SelectInstrumentController& c = Instruments();
  if (!instrumentsView_) instrumentsView_ = std::make_unique<SelectInstrumentView>(c, SchemeColours{}, parent_);
  instrumentsView_->RunModal();
}

void MixerWindows::OpenMixerChooser() {
  if (!chooser_) {
    chooser_ = std::make_unique<MixerChooserController>(Instruments(), ext_, svc_);
    chooser_->OpenMeasurement = [this](MixerMeasurement m) {
      if (OpenMeasurement) OpenMeasurement(m);
    };
    chooserView_ = std::make_unique<MixerChooserView>(*chooser_, parent_);
  }
  chooserView_->RunModal();
}

// The caller must have checked uploader, stream and readers, which are dereferenced here; a null
// link just means no calibration module. Members are built in declaration order, and later ones
// take references to earlier ones (cal needs readings and ecal, meas needs the graphs), so
// reordering them in the struct would break this.
MixerWindows::ConversionLossParts::ConversionLossParts(VnaState& state, ExtInstrumentState& ext,
                                                       SelectInstrumentController& instruments, const Services& svc,
                                                       const MixerAnalyser& a, QWidget* parent)
    : readings(std::make_unique<AnalyserMixReadings>(*a.uploader, *a.stream, *a.readers)),
      ecal(a.link ? std::make_unique<ModuleMixEcal>(state, *a.link, svc) : nullptr),
      dialog(state, ext, instruments, svc),
      cal(state, dialog, *readings, ecal.get(), svc),
      graph1(new MixGraphWidget),
      graph2(new MixGraphWidget),
      meas(state, ext, dialog, cal, level, instruments, *readings, *graph1, *graph2, svc),
      levelCal(state, ext, dialog, cal, level, meas, instruments, *readings, *graph1, *graph2, svc),
      scales(meas) {
  // The dialog's load, once before its first showing.
  dialog.Form_Load();
  // The graphs are prepared before the view is built on them; from then on the view owns both.
  meas.LoadGraphs();
  view = std::make_unique<ConversionLossView>(dialog, cal, levelCal, meas, graph1, graph2, SchemeColours{}, parent);
  view->OpenHelp = [this](MixerHelp which) { OpenHelp(which); };
  view->OpenGraphScales = [this] { OpenGraphScales(); };
}

// Defined here because the header only forward-declares two of the view classes, and unique_ptr
// needs the complete type to delete them.
MixerWindows::ConversionLossParts::~ConversionLossParts() = default;

void MixerWindows::ConversionLossParts::OpenHelp(MixerHelp which) {
  // The enumerator is the array index: Overview is 0, Mismatch 1 and LevelCal 2, filling the three
  // slots. A new help kind needs a larger array.
  auto& w = help[static_cast<std::size_t>(which)];
  if (!w) w = std::make_unique<MixerHelpWindow>(which, view.get());
  w->RunModal();
}

void MixerWindows::ConversionLossParts::OpenGraphScales() {
  if (!scalesView) {
    scalesView = std::make_unique<GraphScalesView>(scales, view.get());
    // New scales change what the main window shows, so it is refreshed at once, while the scales
    // dialog may still be open.
    scalesView->Applied = [this] { view->Sync(); };
  }
  scalesView->RunModal();
}

void MixerWindows::OpenConversionLoss() {
  if (!analyser_.uploader || !analyser_.stream || !analyser_.readers) return;
  if (!conv_) {
    conv_ = std::make_unique<ConversionLossParts>(state_, ext_, Instruments(), svc_, analyser_, parent_);
    conv_->view->OpenInstruments = [this] { OpenSelectInstrument(); };
    conv_->view->OpenIfCable = [this] { OpenIfCable(); };
    // Made after the parts because it works on their dialog, calibration, measurement and level
    // objects. It must be handed to the view before the first showing.
    conv_->files =
        std::make_unique<ConversionLossFiles>(Files(), conv_->dialog, conv_->cal, conv_->meas, conv_->level);
    conv_->view->UseFiles(*conv_->files, svc_.prompter);
  }
  conv_->view->RunModal();
}

void MixerWindows::OpenIfCable() {
  if (!cable_) {
    cable_ = std::make_unique<IfCableController>(Instruments());
    cableView_ = std::make_unique<IfCableView>(*cable_, parent_);
  }
  cableView_->RunModal();
}

// One object serves all three measurement windows, so they go through the same file commands.
MixerFileCommands& MixerWindows::Files() {
  if (!files_) files_ = std::make_unique<MixerFileCommands>(state_, ext_, Instruments(), FileHost, svc_);
  return *files_;
}

void MixerWindows::OpenIsolation(MixReadings& readings) {
  // The readings argument counts only on the first call; later calls show the window made on the
  // earlier readings. The same holds for OpenCompression.
  if (!isolation_) {
    // A plain pointer, since the view takes ownership; the controller gets a reference to the same
    // graph.
    isoGraph_ = new MixGraphWidget;
    isolation_ = std::make_unique<IsolationController>(state_, ext_, Instruments(), readings, *isoGraph_, svc_);
    isolation_->Form_Load();
    isolationFiles_ = std::make_unique<IsolationFiles>(Files(), *isolation_);
    isolationView_ =
        std::make_unique<IsolationView>(*isolation_, *isolationFiles_, isoGraph_, svc_.prompter, SchemeColours{}, parent_);
    isolationView_->OpenInstruments = [this] { OpenSelectInstrument(); };
    // The controller asks for help and the window is made here, on the first request, as a child
    // of the isolation view, so it appears above that modal dialog.
    isolation_->ShowHelp = [this] {
      if (!isolationHelp_) isolationHelp_ = std::make_unique<IsolationHelpView>(isolationView_.get());
      isolationHelp_->exec();
    };
  }
  isolationView_->RunModal();
}

void MixerWindows::OpenCompression(MixReadings& readings) {
  if (!compression_) {
    compGraph_ = new MixGraphWidget;
    compression_ = std::make_unique<CompressionController>(state_, ext_, Instruments(), readings, *compGraph_, svc_);
    compression_->Form_Load();
    compressionFiles_ = std::make_unique<CompressionFiles>(Files(), *compression_);
    compressionView_ = std::make_unique<CompressionView>(*compression_, *compressionFiles_, compGraph_, svc_.prompter,
                                                         SchemeColours{}, parent_);
    compressionView_->OpenInstruments = [this] { OpenSelectInstrument(); };
    compressionView_->OpenIfCable = [this] { OpenIfCable(); };
  }
  compressionView_->RunModal();
}

}  // namespace vorn
