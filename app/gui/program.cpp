#include "app/gui/program.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>

#include "app/main_timers.h"
#include "app/window_layout.h"
#include "instrument/gui/select_demo_view.h"

namespace vorn {

namespace {

// The system beep of the program.
class QtBeeper final : public Beeper {
public:
  void Beep() override { QApplication::beep(); }
};

QtBeeper& ProgramBeeper() {
  static QtBeeper beeper;
  return beeper;
}

}  // namespace

Program::Program(FtDriver& driver, Clock& clock, Prompter* prompter) : clock_(clock) {
  window_ = std::make_unique<MainWindow>();
  qtPrompter_ = std::make_unique<QtPrompter>(window_.get());
  prompter_ = prompter ? prompter : qtPrompter_.get();
  initialising_ = std::make_unique<InitialisingView>(window_.get());

  svc_.clock = &clock_;
  svc_.pump = &pump_;
  svc_.prompter = prompter_;
  svc_.status = &window_->Status();
  svc_.beeper = &ProgramBeeper();
  svc_.timers = {&timer1_, &timer2_, &timer3_, &timer4_, &timer6_};

  fields_.StartupProgress = &initialising_->ProgressBar1();
  fields_.BusyPointer = [this](bool on) { SetBusyPointer(on); };

  link_ = std::make_unique<UsbLink>(state_, driver, svc_);
  tables_ = std::make_unique<InstrumentTableReader>(state_, *link_, svc_, fields_);
  uploader_ = std::make_unique<PlanUploader>(state_, *link_, *tables_, svc_, fields_);
  settings_ = std::make_unique<SettingsCommands>(state_, *link_, *tables_, *uploader_, svc_, fields_);
  demo_ = std::make_unique<DemoEmulator>(state_, *prompter_);
  link_->SetDemoPort(demo_.get());
  cal_ = std::make_unique<NoCalFiles>(this, svc_);
  selectDemoController_ = std::make_unique<SelectDemoController>(state_);
  hardware_ = std::make_unique<HardwareInfoController>(state_, *link_, svc_);
  hardwareView_ = std::make_unique<HardwareInfoView>(*hardware_, window_.get());

  timer1_.SetTick([this] { Timer1_Timer(state_, *settings_, svc_); });
  timer2_.SetTick([this] { Timer2_Timer(state_, svc_); });
  timer3_.SetTick([this] { Timer3_Timer(state_, svc_); });
  timer4_.SetTick([this] { Timer4_Timer(state_); });
  timer6_.SetTick([this] { state_.td.TDRecompute = true; });

  window_->onCommand = [this](const std::string& name) { OnCommand(name); };
  window_->onClose = [this] { return shell_->QueryUnload(); };

  startup_ = std::make_unique<StartupSequence>(
      StartupParts{state_, *link_, *tables_, *settings_, *demo_, svc_, fields_, *this, *cal_, LocalDateTime});
  ShellHooks hooks;
  hooks.rerunStartup = [this] {
    if (Start() == StartupOutcome::EndProgram) EndProgram();
  };
  hooks.endProgram = [this] { EndProgram(); };
  shell_ = std::make_unique<ShellCommands>(state_, *link_, *cal_, svc_, hooks);
}

Program::~Program() = default;

StartupOutcome Program::Start() {
  const StartupOutcome o = startup_->Run();
  shell_->SetStateLoaded(startup_->LastCalLoaded());
  return o;
}

void Program::ScaleFormToScreen() {
  std::pair<double, double> twips{kReferenceScreenWidth, kReferenceScreenHeight};
  if (screenTwips) {
    twips = screenTwips();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize size = screen->size();
    twips = {size.width() * kTwipsPerPixel, size.height() * kTwipsPerPixel};
  }
  WindowLayout layout = window_->Layout();
  vorn::ScaleFormToScreen(twips.first, twips.second, layout, state_.display.ScreenScale);
  window_->ApplyLayout(layout);
}

void Program::SetBusyPointer(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void Program::ShowMainWindow() { window_->show(); }

void Program::ShowInitialising(bool shown) {
  if (shown)
    initialising_->show();
  else
    initialising_->hide();
}

void Program::ShowSelectDemo() {
  if (selectDemo) {
    selectDemoController_->Form_Load();
    selectDemo(*selectDemoController_);
    return;
  }
  SelectDemoView view(*selectDemoController_, SchemeColours{}, window_.get());
  view.RunModal();
}

void Program::ShowHardwareInfoText(const std::string& text) {
  hardware_->ShowText(text);
  hardwareView_->Sync();
}

void Program::Timer1Tick() { Timer1_Timer(state_, *settings_, svc_); }

void Program::ClearSaveonTrigBox() {
  if (auto* box = qobject_cast<QCheckBox*>(window_->Control("SaveonTrig"))) box->setChecked(false);
}

void Program::EndProgram() {
  if (endProgram)
    endProgram();
  else
    QApplication::exit(0);
}

void Program::OnCommand(const std::string& name) {
  if (name == "Exit") {
    shell_->Exit_Click();
  } else if (name == "ReStart") {
    shell_->ReStart_Click();
  } else if (name == "HardwareID") {
    hardwareView_->ShowWindow();
  } else if (name == "About") {
    prompter_->Message(AboutText(state_), kAboutTitle, MsgButtons::OK, MsgIcon::Information);
  }
}

}  // namespace vorn
