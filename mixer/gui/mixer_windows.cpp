#include "mixer/gui/mixer_windows.h"

#include "mixer/synth_library.h"

namespace vorn {

ProgramInstrumentLinks::ProgramInstrumentLinks(InternalReceiver* receiver) : serial(ConfiguredComPorts()) {
  links.makeGenerator = []() -> std::unique_ptr<VendorGenerator> {
    throw std::runtime_error("the USB generators' control object is not available on this system");
  };
  links.makeSynth = []() -> std::unique_ptr<SynthObject> {
    static std::shared_ptr<SynthLibrary> lib;
    if (!lib) lib = SynthLibrary::Load();
    return lib->CreateObject();
  };
  links.serial = &serial;
  links.gpib = &gpib;
  links.makeVisa = []() -> std::unique_ptr<VisaResourceManager> { return std::make_unique<MissingVisa>(); };
  links.receiver = receiver;
}

MixerWindows::MixerWindows(VnaState& state, const Services& services, InstrumentLinks links, QWidget* parent)
    : state_(state), svc_(services), links_(std::move(links)), parent_(parent) {}

MixerWindows::~MixerWindows() {
  // The views own the graphs and hold the controllers: they go first.
  isolationHelp_.reset();
  isolationView_.reset();
  compressionView_.reset();
}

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

void MixerWindows::OpenIfCable() {
  if (!cable_) {
    cable_ = std::make_unique<IfCableController>(Instruments());
    cableView_ = std::make_unique<IfCableView>(*cable_, parent_);
  }
  cableView_->RunModal();
}

MixerFileCommands& MixerWindows::Files() {
  if (!files_) files_ = std::make_unique<MixerFileCommands>(state_, ext_, Instruments(), FileHost, svc_);
  return *files_;
}

void MixerWindows::OpenIsolation(MixReadings& readings) {
  if (!isolation_) {
    isoGraph_ = new MixGraphWidget;
    isolation_ = std::make_unique<IsolationController>(state_, ext_, Instruments(), readings, *isoGraph_, svc_);
    isolation_->Form_Load();
    isolationFiles_ = std::make_unique<IsolationFiles>(Files(), *isolation_);
    isolationView_ =
        std::make_unique<IsolationView>(*isolation_, *isolationFiles_, isoGraph_, svc_.prompter, SchemeColours{}, parent_);
    isolationView_->OpenInstruments = [this] { OpenSelectInstrument(); };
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
