/*
 * Builds the program's objects in dependency order, joins them with callbacks, and routes each
 * main-window command to the code that handles it. The constructor goes from the window through
 * the link, settings, graph and measurement to the tool groups, each step using what earlier steps
 * made; callbacks that reach later objects look them up when called. The start-up run is separate
 * and begins with Start. A command passes the launch check, then a hook, then the tool groups, and
 * last a chain of names. Controllers hold the button states, and SyncWindow copies them to the
 * widgets.
 */
#include "app/gui/program.h"

#include "app/gui/mixer_tools.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QUrl>

#include <algorithm>
#include <map>

#include "app/gui/marker_limit_tools.h"
#include "app/gui/calibration_tools.h"
#include "app/gui/dialog_links.h"
#include "controls/gui/scheme_colours.h"
#include "app/gui/setup_output_tools.h"
#include "app/gui/utility_tools.h"
#include "calkit/gui/ecal_box_view.h"
#include "calkit/gui/kit_editor_view.h"
#include "calkit/gui/kit_form_view.h"
#include "controls/gui/scheme_apply.h"
#include "setup/enhancement/enhancement_dialog.h"
#include "app/launchers.h"
#include "app/main_timers.h"
#include "app/window_layout.h"
#include "instrument/eeprom_backup_controller.h"
#include "instrument/factory_terms.h"
#include "instrument/gui/eeprom_backup_view.h"
#include "instrument/gui/select_demo_view.h"
#include "instrument/gui/self_test_view.h"
#include "instrument/self_test_controller.h"
#include "platform/qt/screen_fit.h"

namespace vorn {

namespace {

// The system beep of the program.
class QtBeeper final : public Beeper {
public:
  void Beep() override { QApplication::beep(); }
};

// The static object lives until the process ends, so the pointer to it kept in svc_ cannot dangle.
QtBeeper& ProgramBeeper() {
  static QtBeeper beeper;
  return beeper;
}

// The tool group of type T, if the program has one.
template <class T>
T* ToolOf(const std::vector<std::unique_ptr<ProgramTools>>& tools) {
  // The first match wins. The list stays empty until the end of Program's constructor, so a port
  // that fires earlier gets null, which the caller has to test for.
  for (const auto& t : tools)
    if (auto* found = dynamic_cast<T*>(t.get())) return found;
  return nullptr;
}

}  // namespace

// The dialogs of the colour scheme's walk that are made at each opening (modal, each
// with its own controller run): the walk keeps, for each, the window colours it would
// have given it at its place, and the dialog takes those as it is shown. So it shows
// what a window kept for the run shows: at start-up the defaults even when the last
// run's colours were read afterwards, and after a remade colour dialog the default
// button colours from that dialog's place on.
class SchemeOnShow final : public QObject {
public:
  // A filter on the application object sees the events of every widget, so dialogs need no
  // registration. roles_ refers to the live colours, while given_ keeps copies taken at the moment
  // each caption was reached; later colour changes leave those copies alone.
  explicit SchemeOnShow(const ColourRoles& roles) : roles_(roles) { qApp->installEventFilter(this); }
  // The walk reaching the dialog captioned `title`: it keeps the colours in force.
  void Reached(const QString& title) { given_[title] = roles_; }
  // The filter runs before the dialog handles its own Show event, so the colours are in place
  // first. Dialogs are matched by window title, which means a caption changed in one place only
  // would no longer be found, and a dialog whose caption was not reached keeps its colours.
  // Returning false lets the event travel on to its target.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show) {
      auto* d = qobject_cast<QDialog*>(o);
      if (d != nullptr && d->isWindow()) {
        const auto it = given_.find(d->windowTitle());
        if (it != given_.end()) ApplySchemeToWindow(d, it->second);
      }
    }
    return false;
  }

private:
  const ColourRoles& roles_;
  std::map<QString, ColourRoles> given_;
};

// The key codes the graph's number entry takes (the platform-neutral codes of the keys:
// Backspace 8, Enter 13, Escape 27, Left 37, Up 38, Right 39, Down 40, Delete 46) from
// Qt's; other keys keep Qt's code.
static int GraphKeyCode(int qtKey) {
  // Qt numbers its non-character keys far above the character range: Key_Left is 0x01000012 and
  // becomes 37 here. A digit such as Key_5 is already 53, its character code, and passes through
  // the default. The main Return key and the keypad's Enter both give 13.
  switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Delete: return 46;
    default: return qtKey;
  }
}

void Program::ReportUnexpectedError(const std::string& what) {
  // Logging comes first, so the cause is recorded before the message box waits for the user.
  // prompter_ is tested because an error can arrive before it has been set.
  LogCause(svc_.log, "Unexpected error: " + what);
  if (prompter_)
    prompter_->Message("Unexpected error: " + what + "\nThe operation was stopped; the program goes on.", "VornVNA3",
                       MsgButtons::OK, MsgIcon::Exclamation);
}

Program::Program(FtDriver& driver, Clock& clock, Prompter* prompter) : clock_(clock) {
  // Every window the program shows fits the screen's available area.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) FitWindowsToScreenWhenShown(*app);
  // The main window comes first because the prompter, the notices and the later dialogs take it as
  // their parent. They are also held by unique_ptr here; a Qt child deleted before its parent
  // takes itself off the parent's list, so it is not deleted twice.
  window_ = std::make_unique<MainWindow>();
  schemeOnShow_ = std::make_unique<SchemeOnShow>(state_.colours);
  qtPrompter_ = std::make_unique<QtPrompter>(window_.get());
  // A prompter passed in replaces the Qt one and stays the property of the caller, so it has to
  // outlive this object.
  prompter_ = prompter ? prompter : qtPrompter_.get();
  initialising_ = std::make_unique<InitialisingView>(window_.get());
  closing_ = std::make_unique<NoticeWindow>("Closing", "Shutting Down. Please Wait.", window_.get());
  updating_ = std::make_unique<NoticeWindow>(kUpdatingTitle, kUpdatingText, window_.get());
  updating2_ = std::make_unique<NoticeWindow>("Enhancement Updating", "Updating, please wait", window_.get());

  // svc_ holds plain pointers to objects this class keeps. It is filled before the link and
  // everything below, since those constructors are handed svc_ and may use it straight away.
  svc_.clock = &clock_;
  svc_.pump = &pump_;
  svc_.prompter = prompter_;
  svc_.status = &window_->Status();
  svc_.beeper = &ProgramBeeper();
  svc_.timers = {&timer1_, &timer2_, &timer3_, &timer4_, &timer6_, &timer5_};
  // The path is given as a callback, worked out when the log asks for it, because DataPath may
  // still be empty at this point. An empty string stands for "no path yet".
  log_ = std::make_unique<ProgramLog>(
      [this] { return state_.folders.DataPath.empty() ? std::string() : SystemLogPath(state_); });
  svc_.log = log_.get();

  fields_.StartupProgress = &initialising_->ProgressBar1();
  fields_.BusyPointer = [this](bool on) { SetBusyPointer(on); };
  // The callbacks that use main_ test it first, because main_ is made much further down while
  // fields_ is handed to objects built before it.
  fields_.UpdateTrigButtons = [this] {
    if (main_) main_->UpdateTrigButtons();
  };
  fields_.AverButtonPlainColour = [this] {
    if (!main_) return;
    main_->AverButton.Colour = SchemeColour::Button;
    SyncWindow();
  };

  // These four follow a chain: the tables need the link, the uploader needs both, and the settings
  // need all three. Changing the order would dereference an empty unique_ptr.
  link_ = std::make_unique<UsbLink>(state_, driver, svc_);
  tables_ = std::make_unique<InstrumentTableReader>(state_, *link_, svc_, fields_);
  uploader_ = std::make_unique<PlanUploader>(state_, *link_, *tables_, svc_, fields_);
  settings_ = std::make_unique<SettingsCommands>(state_, *link_, *tables_, *uploader_, svc_, fields_);
  demo_ = std::make_unique<DemoEmulator>(state_, *prompter_, &clock_);
  demo_->RequestProgramEnd = [this] { EndProgram(); };
  // The emulator is made after the link, so the link learns of it here and not through its
  // constructor.
  link_->SetDemoPort(demo_.get());
  graph_ = std::make_unique<GraphDisplay>(state_, svc_, 1100, 700);
  // The calibration code reaches the rest of the program through these callbacks. Each captures
  // this and reads the member when it runs, so an entry may name an object that is made later,
  // such as main_ or the tool groups.
  calHost_.SetIFBandwidth = [this] { settings_->SetIFBandwidth(); };
  calHost_.RestartAveraging = [this] { settings_->RestartAveraging(); };
  calHost_.SetCWTime = [this](bool on, float ms) { settings_->SetCWTime(on, ms); };
  calHost_.InterpolateFactoryTerms = [this](double start, double step, int points) {
    InterpolateFactoryTerms(state_, *prompter_, start, step, points);
  };
  calHost_.RedrawGraph = [this](bool keepMarkers) { graph_->RedrawGraph(keepMarkers); };
  calHost_.LoadFreqSweep = [this] { uploader_->LoadFreqSweep(); };
  calHost_.SetIdlePoint = [this] { settings_->SetIdlePoint(); };
  calHost_.UpdateDisplayButtons = [this] {
    if (main_) main_->UpdateDisplayButtons();
  };
  calHost_.TemperatureTick = [this] { Timer1_Timer(state_, *settings_, svc_); };
  calHost_.BusyPointer = [this](bool busy) { SetBusyPointer(busy); };
  calHost_.SetDefaultVariables = [this] { SetDefaultVariables(state_, this, svc_); };
  calHost_.Demo_CloseFiles = [this] { demo_->Demo_CloseFiles(); };
  calHost_.EndProgram = [this] { EndProgram(); };
  calHost_.SetDefaultScheme = [this] { SetDefaultScheme(); };
  calHost_.UpdateActiveChannelLabels = [this] { UpdateActiveChannelLabels(); };
  // The kit form is refreshed before the tool groups, and the groups follow in the order they were
  // added. While tools_ is still empty the loop does nothing.
  calHost_.ShowLoadedControls = [this](const LoadedControls& c) {
    ShowKitInForce();  // the kit just read
    for (const auto& tools : tools_) tools->ShowLoadedControls(c);
  };
  calCommands_ = std::make_unique<CalFileCommands>(state_, svc_, calHost_);
  cal_ = std::make_unique<CalFileCommandsPort>(*calCommands_);

  loopLink_ = std::make_unique<UsbLoopLink>(*link_);
  stream_ = std::make_unique<UsbLinkStream>(*link_);
  readers_ = std::make_unique<PointReaders>(state_, *stream_, svc_);
  averagers_ = std::make_unique<LoopMovingAverages>(averages_);
  sweepFrames_ = std::make_unique<SweepFrames>(*graph_, clock_);
  stack_ = std::make_unique<CollectorStack>(state_, svc_, *readers_, LinkQueue(*link_), averages_,
                                            graph_->Formatter(), *graph_, sweepFrames_.get());
  collectors_ = std::make_unique<ContextCollectors>(stack_->Context());
  loopSettings_ = std::make_unique<CommandSettings>(*settings_);
  engineGraph_ = std::make_unique<EngineGraph>(state_, svc_, *graph_, sweepFrames_.get());
  // The measurement works through the small port objects made just above, so they have to exist
  // first. sot_ is handed over here but gets its target further down, once the capture group
  // exists, so no sweep may start before the constructor has finished.
  measurement_ = std::make_unique<MeasurementController>(
      state_, MeasurementPorts{*loopLink_, *collectors_, *averagers_, *loopSettings_, *engineGraph_, sot_}, svc_,
      *this);

  selectDemoController_ = std::make_unique<SelectDemoController>(state_);
  hardware_ = std::make_unique<HardwareInfoController>(state_, *link_, svc_);
  hardwareView_ = std::make_unique<HardwareInfoView>(*hardware_, window_.get());

  // This only assembles the sequence. Nothing is run until Start is called, by which time the
  // window, the tool groups and their links are ready.
  startup_ = std::make_unique<StartupSequence>(
      StartupParts{state_, *link_, *tables_, *settings_, *demo_, svc_, fields_, *this, *cal_, LocalDateTime});
  ShellHooks hooks;
  // shell_ and main_ need each other: main_ takes *shell_ in its constructor, so shell_ is made
  // first and reaches main_ through this callback. There is no null test, so the hook must not
  // fire before main_ is made below.
  hooks.stopMeasurement = [this] { main_->StopMeasurement_Click(); };
  hooks.showClosing = [this](bool on) { closing_->SetShown(on); };
  hooks.hideUpdating = [this] { measurement_->HideUpdating(); };
  // A restart uses the same Start as the first run. Start only reports that the program should
  // end, so the hook has to act on that outcome itself.
  hooks.rerunStartup = [this] {
    if (Start() == StartupOutcome::EndProgram) EndProgram();
  };
  hooks.endProgram = [this] { EndProgram(); };
  shell_ = std::make_unique<ShellCommands>(state_, *link_, *cal_, svc_, hooks);

  MainWindowPorts ports;
  ports.redrawGraph = [this](int16_t keep) { graph_->Redraw(keep); };
  ports.syncView = [this] { SyncWindow(); };
  ports.showUpdating = [this](bool on) { updating_->SetShown(on); };
  ports.showUpdating2 = [this](bool on) { updating2_->SetShown(on); };
  ports.showClosing = [this](bool on) { closing_->SetShown(on); };
  // capture_ and measFiles_ are filled after main_ is built, hence the tests in these ports; a
  // call that comes too early is dropped.
  ports.showSaveonTrigTarget = [this](int n) {
    if (capture_) capture_->ShowTarget(n);
  };
  ports.showSaveonTrigForm = [this] {
    if (capture_) capture_->ShowDialog();
  };
  // The display-mode buttons reach the markers' trace choice and the Save Measurements
  // dialog's "Apply memory math" box.
  ports.resetMarkerTraceButtons = [this] {
    if (auto* markers = ToolOf<MarkerLimitTools>(tools_)) markers->ResetMarkerTraceButtons();
  };
  ports.applyMemoryMathEnabled = [this](bool on) {
    if (measFiles_) measFiles_->Save().CheckMemMath.Enabled = on;
  };
  // Until this line SyncWindow returns at once, as there are no button states to show.
  main_ = std::make_unique<MainWindowController>(state_, *measurement_, *settings_, *link_, *shell_, svc_, ports);

  timer1_.SetTick([this] { Timer1_Timer(state_, *settings_, svc_); });
  timer2_.SetTick([this] { Timer2_Timer(state_, svc_); });
  timer3_.SetTick([this] { Timer3_Timer(state_, svc_); });
  timer4_.SetTick([this] { measurement_->Timer4_Tick(); });
  // The tick only sets a flag, so the recomputation is left to the code that reads it and does not
  // run inside the timer callback.
  timer6_.SetTick([this] { state_.td.TDRecompute = true; });
  timer5_.SetTick([this] {
    graphInput_.CaretTick();
    for (const auto& tools : tools_) tools->Refresh();  // the on-graph entry's caret blinks
  });

  GraphSurface* surface = window_->Graph();
  // The surface asks for the picture through a callback, so it gets the graph's current image even
  // after a resize has replaced the old one.
  surface->picture = [this]() -> const QImage* { return &graph_->Picture(); };
  surface->onResize = [this](int w, int h) {
    // Empty sizes and an unchanged size are ignored. With a canvas of 1100 by 700, a resize event
    // for 1100 by 700 costs nothing, while 1200 by 700 resizes the canvas and then draws the graph
    // anew to fill it.
    if (w <= 0 || h <= 0 || (w == graph_->Canvas().Width() && h == graph_->Canvas().Height())) return;
    graph_->Resize(w, h);
    graph_->Redraw(-1);
  };
  // Only what changed on the picture since it was last shown is painted again.
  graph_->onRefresh = [this, surface] { surface->update(graph_->Canvas().TakeChanged()); };
  // Translates Qt's buttons to the numbers the graph input takes: left 1, right 2, middle 4, and 0
  // for others. The move handler below passes 0 throughout and does not refresh the tool groups,
  // unlike press, release and key input.
  const auto button = [](int qtButton) {
    return qtButton == Qt::LeftButton ? 1 : qtButton == Qt::RightButton ? 2 : qtButton == Qt::MiddleButton ? 4 : 0;
  };
  const auto refresh = [this] {
    for (const auto& tools : tools_) tools->Refresh();
  };
  surface->onMouseDown = [this, button, refresh](int b, float x, float y) {
    graphInput_.MouseDown(button(b), x, y);
    refresh();
  };
  surface->onMouseUp = [this, button, refresh](int b, float x, float y) {
    graphInput_.MouseUp(button(b), x, y);
    refresh();
  };
  surface->onMouseMove = [this](float x, float y) { graphInput_.MouseMove(0, x, y); };
  // One key stroke can make two calls. Typing 5 gives KeyDown(53) and then KeyPress(53), while an
  // arrow key without text gives KeyDown alone. Only the first byte of the text is passed on, and
  // the cast to unsigned char keeps bytes above 127 from turning negative.
  surface->onKey = [this, refresh](int key, const std::string& text) {
    graphInput_.KeyDown(GraphKeyCode(key));
    if (!text.empty()) graphInput_.KeyPress(static_cast<unsigned char>(text[0]));
    refresh();
  };

  EcalBoxLinks ecalLinks;
  // This variant takes the sweep from the plan at the moment of the call, whereas the calibration
  // host's callback of the same name is given its start, step and point count.
  ecalLinks.InterpolateFactoryTerms = [this] {
    InterpolateFactoryTerms(state_, *prompter_, state_.plan.StartFreq, state_.plan.StepFreq, state_.plan.NumPoints);
  };
  kits_ = std::make_unique<KitDialogs>(state_, svc_, KitFormLinks{}, window_.get(), link_.get(), ecalLinks);
  calHost_.CalKitApply = [this] { kits_->KitForm().Remote_CalKitApply(); };
  // Without an Ecal box the result is an empty string, so callers need no test of their own for
  // the box.
  calHost_.LoadEcal = [this](int mode) {
    return kits_->EcalBox() ? kits_->EcalBox()->Load_Ecal(mode) : std::string();
  };
  measFiles_ = std::make_unique<MeasFilesWindows>(state_, *prompter_, *graph_, window_.get());

  // The tool groups (each adds itself here).
  tools_.push_back(std::make_unique<MixerTools>(Parts()));
  // The order of the groups is the order in which OnCommand offers them a command, and the first
  // that accepts it ends the search. It is also their order for refreshes and scheme changes.
  tools_.push_back(std::make_unique<MarkerLimitTools>(Parts()));
  tools_.push_back(std::make_unique<SetupOutputTools>(Parts()));
  tools_.push_back(std::make_unique<CalibrationTools>(Parts(), toolHooks));
  tools_.push_back(std::make_unique<UtilityTools>(Parts()));
  auto capture = std::make_unique<CaptureTools>(Parts());
  // The plain pointer is taken before the move. Moving the unique_ptr changes the owner but not
  // the object's address, so capture_ and the port stay valid as long as the group stays in
  // tools_.
  capture_ = capture.get();
  sot_.target = &capture_->Port();
  tools_.push_back(std::move(capture));
  // This searches tools_, so it has to follow the last push_back.
  LinkDialogsOfGroups();

  window_->onCommand = [this](const std::string& name) { OnCommand(name); };
  // A confirmed close ends the program, whatever other windows are still open.
  window_->onClose = [this] { return shell_->QueryUnload(); };
  SyncWindow();
}

// Defaulted here because destroying schemeOnShow_ needs the full SchemeOnShow class, which is
// defined in this source.
Program::~Program() = default;

void Program::LinkDialogsOfGroups() {
  // The dialogs of the groups that write into each other, and the notice the
  // enhancement dialog shows while it applies a long sweep's settings.
  CalibrationTools* cal = nullptr;
  SetupOutputTools* setup = nullptr;
  MarkerLimitTools* markers = nullptr;
  for (const auto& t : tools_) {
    if (auto* c = dynamic_cast<CalibrationTools*>(t.get())) cal = c;
    if (auto* s = dynamic_cast<SetupOutputTools*>(t.get())) setup = s;
    if (auto* m = dynamic_cast<MarkerLimitTools*>(t.get())) markers = m;
  }
  // The dialogs are linked only when all three groups were found, since the call needs a reference
  // to each. The notice below depends on the set-up group alone and is therefore tested
  // separately.
  if (cal && setup && markers) LinkToolDialogs(*cal, *setup, *markers, *kits_);
  if (setup) setup->Enhancement().Links().ShowUpdating2 = [this](bool on) { updating2_->SetShown(on); };
}

StartupOutcome Program::Start() {
  // The flag is cleared before the sequence runs, so a refusal left from an earlier run does not
  // carry over into a restart.
  main_->SmoothRefused = false;
  const StartupOutcome o = startup_->Run();
  // The shell is told whether this run loaded the last state, whatever the outcome was. The window
  // is synced afterwards so that it shows the states the run left behind.
  shell_->SetStateLoaded(startup_->LastCalLoaded());
  SyncWindow();
  return o;
}

// A hook, when set, replaces the normal exit. QApplication::exit(0) only tells the event loop to
// return; it does not leave this function's callers, whose remaining statements still run.
void Program::EndProgram() {
  if (endProgram)
    endProgram();
  else
    QApplication::exit(0);
}

void Program::ScaleFormToScreen() {
  // The reference size stays in use when there is neither a hook nor a screen. A real screen's
  // size comes in pixels and is converted to twips, the unit of the reference size.
  std::pair<double, double> twips{kReferenceScreenWidth, kReferenceScreenHeight};
  if (screenTwips) {
    twips = screenTwips();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize size = screen->size();
    twips = {size.width() * kTwipsPerPixel, size.height() * kTwipsPerPixel};
  }
  WindowLayout layout = window_->Layout();
  // The vorn:: prefix is needed: inside this method the bare name would find the member function,
  // which takes no arguments, and the call would not compile.
  vorn::ScaleFormToScreen(twips.first, twips.second, layout, state_.display.ScreenScale);
  window_->ApplyLayout(layout);
}

void Program::SetBusyPointer(bool busy) {
  // Qt keeps override cursors on a stack. This test makes repeated calls harmless: busy, busy,
  // idle pushes one cursor and pops one. Without it the second push would remain and the wait
  // cursor would stay on. Calls are therefore not counted, and the first "idle" ends the busy
  // state.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void Program::SetDefaultScheme() {
  // The program's windows in the walk's order (the groups make the ones they keep for
  // the run if not made yet); each takes the window colours as it is reached, so the
  // colour dialog, when made again, resets the button colours for the windows after it.
  std::vector<SchemeWindow> walk;
  walk.push_back({SchemeOrder::MainWindow, window_.get(), [this] { PlainMainButtons(); }, {}});
  walk.push_back({SchemeOrder::CalKitForm, &kits_->KitFormView(), {}, {}});
  walk.push_back({SchemeOrder::CalKitEditor, &kits_->KitEditorView(), {}, {}});
  walk.push_back({SchemeOrder::EcalBox, nullptr, [this] { kits_->SchemeEcalBox(state_.colours); }, {}});
  walk.push_back({SchemeOrder::CompareData, &measFiles_->CompareView(), [this] { measFiles_->SetDefaultScheme(); }, {}});
  // The load dialog in two steps: its option buttons right after the compare dialog,
  // its window, frame and buttons after the label dialog.
  walk.push_back({SchemeOrder::LoadMeas, nullptr,
                  [this] { ApplySchemeToWindow(&measFiles_->LoadView(), state_.colours, SchemeControls::OptionButtons); },
                  {}});
  walk.push_back({SchemeOrder::LoadMeasWindow, nullptr,
                  [this] {
                    ApplySchemeToWindow(&measFiles_->LoadView(), state_.colours, SchemeControls::AllButOptionButtons);
                  },
                  {}});
  // These dialogs do not exist yet, so their entries only record the colours when their turn
  // comes. The caption is copied into each callback because the callbacks run after this loop has
  // ended.
  for (const auto& [order, title] :
       std::initializer_list<std::pair<SchemeOrder, const char*>>{{SchemeOrder::AmToPm, "AM to PM Utility"},
                                                                  {SchemeOrder::EepromBk, "EEPROM Back Up"},
                                                                  {SchemeOrder::EepromRest, "Restore EEPROM"},
                                                                  {SchemeOrder::SignalGenerator, "Signal Generator"},
                                                                  {SchemeOrder::IsoInfo, "Enhanced isolation cal information"},
                                                                  {SchemeOrder::P1dB, "P1dB Utility"},
                                                                  {SchemeOrder::PhaseMeter, "Phase meter utility"}})
    walk.push_back({order, nullptr, [this, t = QString(title)] { schemeOnShow_->Reached(t); }, {}});
  walk.push_back({SchemeOrder::SaveMeas, nullptr, [this] { measFiles_->SchemeSaveView(state_.colours); }, {}});
  // This is null until the diagnostics have been opened once, and the loop below skips null
  // windows.
  walk.push_back({SchemeOrder::Diagnostics, diagnosticsView_.get(), {}, {}});
  walk.push_back({SchemeOrder::HardwareInfo, hardwareView_.get(), {}, {}});
  walk.push_back({SchemeOrder::Closing, closing_.get(), {}, {}});
  walk.push_back({SchemeOrder::Updating, updating_.get(), {}, {}});
  walk.push_back({SchemeOrder::Updating2, updating2_.get(), {}, {}});
  for (const auto& tools : tools_) tools->SchemeWindows(walk);
  // A stable sort keeps entries of equal order in the sequence they were added, so the result is
  // the same on each run.
  std::stable_sort(walk.begin(), walk.end(),
                   [](const SchemeWindow& a, const SchemeWindow& b) { return a.order < b.order; });
  // state_.colours is read afresh for each window and must not be copied ahead of the loop, as a
  // callback may change it for the windows that follow.
  for (const SchemeWindow& w : walk) {
    if (w.before) w.before();
    if (w.window) ApplySchemeToWindow(w.window, state_.colours);
    if (w.after) w.after();
  }
  for (const auto& tools : tools_) tools->ApplyScheme();
  // Last the display-mode and trigger-mode buttons of the modes in force light again.
  main_->UpdateDisplayButtons();
  main_->UpdateTrigButtons();
  SyncWindow();
}

void Program::PlainMainButtons() {
  // START or STOP by the measurement; every other button plain, whatever its state.
  MainWindowController& m = *main_;
  const bool measuring = state_.run.Measuring;
  // The two buttons are opposites: while measuring, START has the lit colour and STOP the plain
  // one, and at rest the reverse.
  m.StartMeasurement.Colour = measuring ? SchemeColour::ButtonOn : SchemeColour::Button;
  m.StopMeasurement.Colour = measuring ? SchemeColour::Button : SchemeColour::ButtonOn;
  for (DialogControl* c : {&m.DataButton, &m.DataMemButton, &m.MemMathButton, &m.AverButton, &m.SmoothButton,
                           &m.AutoTrigButon, &m.PosExtTrigButton, &m.NegExtTrigButton, &m.ManTriggerButton,
                           &m.TrigButton})
    c->Colour = SchemeColour::Button;
  // Launcher lights are kept in this set and not in the controller, so they have to be cleared
  // separately; LightButton fills it again.
  litButtons_.clear();
  SyncWindow();
}

void Program::ShowMainWindow() { window_->show(); }

void Program::ShowInitialising(bool shown) {
  if (shown)
    initialising_->show();
  else
    initialising_->hide();
}

void Program::ShowSelectDemo() {
  // With the hook set no view is made: the controller is loaded here and handed over, and the hook
  // makes the choice in place of the user.
  if (selectDemo) {
    selectDemoController_->Form_Load();
    selectDemo(*selectDemoController_);
    return;
  }
  SelectDemoView view(*selectDemoController_, SchemeColoursOf(state_.colours), window_.get());
  view.RunModal();
}

void Program::ShowHardwareInfoText(const std::string& text) {
  hardware_->ShowText(text);
  hardwareView_->Sync();
}

void Program::Timer1Tick() { Timer1_Timer(state_, *settings_, svc_); }

void Program::ClearSaveonTrigBox() {
  // Only the value changes. SaveonTrig_Click is not called, so none of the handling tied to a
  // user's click takes place.
  if (main_) main_->SaveonTrig.Value = false;
  SyncWindow();
}

void Program::FillMarkerDialog() {
  if (calHost_.MarkersFormLoad) calHost_.MarkersFormLoad();
}

void Program::SetUpGraphPicture() { window_->Graph()->setCursor(Qt::CrossCursor); }

void Program::ShowCalKitForm(const CalKitFormTexts& /*texts*/) {
  // The same values the texts hold, each in the box that shows it.
  ShowKitInForce();
}

void Program::ShowKitInForce() {
  // The controller is loaded and the names are passed on before the view is synced, so the view
  // shows the finished values.
  kits_->KitForm().Form_Load();
  kits_->KitForm().ShowKitNamesElsewhere();
  kits_->KitFormView().Sync();
}

void Program::UpdateActiveChannelLabels() {
  for (const auto& tools : tools_) tools->ActiveChannelChanged();
}

void Program::SyncWindow() {
  if (!main_) return;
  MainWindowController& m = *main_;
  const SchemeColours colours = SchemeColoursOf(state_.colours);
  // The names are spelled exactly as OnCommand compares them, "AutoTrigButon" included. Changing
  // one here alone would part a button's appearance from its command.
  const std::pair<const char*, const DialogControl*> controls[] = {
      {"StartMeasurement", &m.StartMeasurement}, {"StopMeasurement", &m.StopMeasurement},
      {"AutoTrigButon", &m.AutoTrigButon},       {"PosExtTrigButton", &m.PosExtTrigButton},
      {"NegExtTrigButton", &m.NegExtTrigButton}, {"ManTriggerButton", &m.ManTriggerButton},
      {"TrigButton", &m.TrigButton},             {"DataButton", &m.DataButton},
      {"DataMemButton", &m.DataMemButton},       {"MemMathButton", &m.MemMathButton},
      {"AverButton", &m.AverButton},             {"SmoothButton", &m.SmoothButton},
      {"SaveonTrig", &m.SaveonTrig}};
  for (const auto& [name, control] : controls) window_->Mirror(name, *control, colours);
  // The set-up launchers are lit while their dialogs are open.
  for (const char* n : kSetupLaunchers) window_->Paint(n, litButtons_.count(n) ? colours.buttonOn : colours.button);
  window_->PaintBackground(colours.back);
}

// The set holds each name once, so lighting a button twice and then switching it off once leaves
// it plain. Openings are not counted.
void Program::LightButton(const std::string& control, bool on) {
  if (on)
    litButtons_.insert(control);
  else
    litButtons_.erase(control);
  SyncWindow();
}

void Program::ControlsChanged() {
  if (!main_) return;
  main_->SyncMeasurementControls();
  SyncWindow();
}

bool Program::OpenFile(const std::string& path) {
  // fromLocalFile turns a plain path into a proper file URL, escaping characters such as spaces or
  // "#" where needed. The result says whether the desktop took the request, not whether the
  // document was displayed.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

ProgramParts Program::Parts() {
  // The values are matched by position, so their order has to follow the declaration of
  // ProgramParts. The pointers are dereferenced here, which means this may be called only once
  // main_ and everything before it exist.
  return ProgramParts{state_,      svc_,          *prompter_,  *window_, *link_,           *tables_,
                      *uploader_,  *settings_,    *graph_,     *measurement_, *main_,     graphInput_,
                      calHost_,    fields_,       [this] { SyncWindow(); },
                      [this](const std::string& control, bool on) { LightButton(control, on); },
                      [this] { SetDefaultScheme(); }, [this] { UpdateActiveChannelLabels(); }};
}

void Program::OnCommand(const std::string& name) {
  MainWindowController& m = *main_;
  // The launchers' checks come first; a refusal has been shown and nothing opens.
  // "SetCal" has none: during a sweep it stops the sweep and opens the dialog after it.
  const VersionReader readVersion = [this] {
    // The temperature request must not interleave with the exchange.
    const bool timer1 = timer1_.Enabled();
    timer1_.SetEnabled(false);
    std::string reply = ReadVersionReply(*link_);
    timer1_.SetEnabled(timer1);
    return reply;
  };
  if (!MayLaunch(name, state_, *prompter_, readVersion)) {
    // Syncing after a refusal also puts the widgets back to the states the controllers hold.
    SyncWindow();
    return;
  }
  // A tool hook set for the command comes first, then the tool groups' windows.
  // "Sweep and Calibration" runs its hook through the measurement's own order below.
  if (auto hook = toolHooks.find(name);
      name != "SetCal" && hook != toolHooks.end() && hook->second && FindLauncher(name)) {
    if (name == "SetDisplay") timer1_.SetEnabled(false);  // the Display dialog starts it again when it closes
    hook->second();
    SyncWindow();
    return;
  }
  // "MixMeas", for example, gets here after the launch check if it has no hook; the mixer group
  // opens its chooser and returns true, and the chain below is not reached. A name no group
  // accepts goes on to the chain.
  for (const auto& tools : tools_) {
    if (tools->OnCommand(name)) {
      SyncWindow();
      return;
    }
  }
  if (name == "StartMeasurement") {
    m.StartMeasurement_Click();
  } else if (name == "StopMeasurement") {
    m.StopMeasurement_Click();
  } else if (name == "AutoTrigButon") {
    m.AutoTrigButon_Click();
  } else if (name == "PosExtTrigButton") {
    m.PosExtTrigButton_Click();
  } else if (name == "NegExtTrigButton") {
    m.NegExtTrigButton_Click();
  } else if (name == "ManTriggerButton") {
    m.ManTriggerButton_Click();
  } else if (name == "TrigButton") {
    m.TrigButton_Click();
  } else if (name == "DataButton") {
    m.DataButton_Click();
  } else if (name == "DataMemButton") {
    m.DataMemButton_Click();
  } else if (name == "MemMathButton") {
    m.MemMathButton_Click();
  } else if (name == "AverButton") {
    m.AverButton_Click();
  } else if (name == "SmoothButton") {
    m.SmoothButton_Click();
  } else if (name == "SaveonTrig") {
    // The check box's state is copied into the controller before the click is handled. Otherwise
    // the handler would work with the old value, and the SyncWindow at the end would set the box
    // back to it.
    if (auto* box = qobject_cast<QCheckBox*>(window_->Control("SaveonTrig"))) m.SaveonTrig.Value = box->isChecked();
    m.SaveonTrig_Click();
  } else if (name == "SetCal") {
    measurement_->SetCal_Click();
  } else if (name == "SaveonTrigSettings") {
    m.SaveonTrigSettings_Click();
  } else if (name == "Exit") {
    shell_->Exit_Click();
  } else if (name == "ReStart") {
    shell_->ReStart_Click();
  } else if (name == "HardwareID") {
    if (MayOpenHardwareInfo(state_, *prompter_)) hardwareView_->ShowWindow();
  } else if (name == "Diagnostics") {
    if (MayOpenDiagnostics(state_, *prompter_)) {
      DiagnosticsHooks hooks = MakeDiagnosticsHooks(state_, *uploader_, *stream_, *prompter_);
      // The diagnostics want one block of 16 values, while the reader fills 16 separate
      // references, so the hook spreads the array over them in index order.
      hooks.readPointRaw8 = [this](RawPoint16& v, int bw, int lowFreq, int point) {
        return readers_->ReadPointRaw8(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11],
                                       v[12], v[13], v[14], v[15], bw, lowFreq, point);
      };
      hooks.dateTime = LocalDateTime;
      // Created once; later openings show it again.
      if (!diagnostics_) {
        diagnostics_ = std::make_unique<DiagnosticsTestsController>(state_, *link_, svc_, hooks);
        diagnosticsView_ = std::make_unique<DiagnosticsTestsView>(*diagnostics_, window_.get());
      }
      diagnosticsView_->RunModal();
    }
  } else if (name == "SaveEEPROM") {
    if (MayOpenEepromDialog(state_, *prompter_, false)) {
      // The controller is declared before the view and so is destroyed after it, which the view's
      // reference to it requires. Both can live on the stack because RunModal returns only when
      // the dialog is closed. The restore branch follows the same pattern.
      EepromBkController dialog(state_, *link_, svc_);
      EepromBkView view(dialog, window_.get());
      dialog.Show();
      view.RunModal();
    }
  } else if (name == "RestoreEEPROM") {
    if (MayOpenEepromDialog(state_, *prompter_, true)) {
      EepromRestController dialog(state_, *link_, svc_);
      EepromRestView view(dialog, window_.get());
      dialog.Show();
      view.RunModal();
    }
  } else if (name == "LoadCal") {
    calCommands_->LoadCal_Click();
  } else if (name == "SaveCal") {
    calCommands_->SaveCal_Click();
  } else if (name == "SaveStatus") {
    calCommands_->SaveStatus_Click();
  } else if (name == "CalKit") {
    kits_->ShowKitForm();
  } else if (name == "SaveMeasurements") {
    measFiles_->ShowSaveMeasurements();
  } else if (name == "LoadMeasFile") {
    measFiles_->ShowLoadMeasurements();
  } else if (name == "CompareData") {
    measFiles_->ShowCompareData();
  } else if (name == "ViewLog") {
    OpenSystemLog(state_, *prompter_, [this](const std::string& path) { return OpenFile(path); });
  } else if (name == "UsersGuide") {
    OpenUsersGuide(state_, *prompter_, [this](const std::string& path) { return OpenFile(path); });
  } else if (name == "About") {
    prompter_->Message(AboutText(state_), kAboutTitle, MsgButtons::OK, MsgIcon::Information);
  }
  // Reached after each branch of the chain, and also for a name that none of them knows, which
  // then has no other effect.
  SyncWindow();
}

}  // namespace vorn
