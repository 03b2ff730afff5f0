// The running program (offscreen, demo mode) walked through its menu items and set-up
// buttons: every tool that is wired opens from its launcher and closes again, and a
// contact sheet of their windows is written to test_output/menu_walk_contact_sheet.png.
// A tool newly wired into the program joins the walk with one row in kTools.
//
// Also here: the launchers' checks in front of the tool hooks of the program, the
// "Sweep and Calibration" button during a sweep, and the manual and the log handed to
// the desktop (a URL handler stands in for the viewer).

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QAction>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/gui/main_window.h"
#include "app/gui/program.h"
#include "controls/gui/scheme_colours.h"
#include "app/main_timers.h"
#include "graph/graph_display.h"
#include "app/launchers.h"
#include "base/text_file.h"
#include "utilities/phase_meter_controller.h"
#include "contact_sheet.h"
#include "demo_program_rig.h"
#include "qt_app.h"
#include "startup_rig.h"

namespace vorn::test {

// The desktop's viewer in the tests: records what it was asked to open.
class ViewerSpy : public QObject {
  Q_OBJECT
public:
  std::vector<std::string> opened;
public slots:
  void Open(const QUrl& url) { opened.push_back(url.toLocalFile().toStdString()); }
};

namespace {

// Clicks the button of `window` showing `text`, posted so that a driver timer runs on
// inside the window the click opens.
void PostClick(QWidget* window, const QString& text) {
  for (auto* b : window->findChildren<QPushButton*>())
    if (b->text().trimmed() == text) {
      QTimer::singleShot(0, b, &QPushButton::click);
      return;
    }
  ADD_FAILURE() << "no button " << text.toStdString();
}

struct Tool {
  const char* command;
  // Brings the program where the tool may open (empty: as started).
  std::function<void(VnaState&)> prepare;
};

// The tools wired into the program, in menu order.
const Tool kTools[] = {
    {"SaveMeasurements", {}},
    {"LoadMeasFile", {}},
    {"CalKit", {}},
    {"HardwareID", {}},
    {"Diagnostics", {}},
    {"CompareData", MemoryOfEachChannel},
    {"MixMeas", {}},
    {"SetDisplay", {}},
    {"SetMemory", MemoryOfEachChannel},
    {"Cursors", {}},
    {"LimiLines", {}},
    {"Printgraphics", {}},
    {"UserLabel", {}},
    {"SetColour", {}},
    {"SetEnhancement", {}},
    {"SetDomain", {}},
    {"SetCal", {}},
    {"SigGen", {}},
    {"P1dB", TransmissionCalibrated},
    {"AMtoPMConversion", TransmissionCalibrated},
    {"SaveonTrigSettings", {}},
};

// The items without a window of their own (messages, file prompts, commands): they
// must run without a crash; Exit and Re-Start end the walk and are left out. The Phase
// Meter refuses in demo mode (it opens on an analyser: PhaseMeterLauncher below).
const char* const kCommands[] = {"LoadCal", "SaveCal", "SaveStatus", "SaveGraphics", "SaveEEPROM",
                                 "RestoreEEPROM", "Phasemeter", "About"};

struct MenuWalk : DemoProgramRig {
  ViewerSpy viewer;

  void SetUp() override {
    App();
    QDesktopServices::setUrlHandler("file", &viewer, "Open");
    DemoProgramRig::SetUp();
  }
  void TearDown() override {
    DemoProgramRig::TearDown();
    QDesktopServices::unsetUrlHandler("file");
  }

  // Runs a command; every modal window it shows is pictured and closed from the event
  // loop, every modeless one it leaves open is pictured and closed afterwards.
  std::vector<std::pair<QString, QPixmap>> RunAndClose(const std::string& command) {
    std::vector<std::pair<QString, QPixmap>> shots;
    const std::set<QWidget*> before = VisibleWindows();
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      shots.emplace_back(modal->windowTitle(), modal->grab());
      if (auto* d = qobject_cast<QDialog*>(modal))
        d->reject();
      else
        modal->close();
    });
    closer.start();
    program->OnCommand(command);
    closer.stop();
    QApplication::processEvents();
    for (QWidget* w : VisibleWindows()) {
      if (before.count(w)) continue;
      shots.emplace_back(w->windowTitle(), w->grab());
      w->close();
    }
    QApplication::processEvents();
    return shots;
  }
};

TEST_F(MenuWalk, EveryWiredToolOpensAndClosesAndIsPictured) {
  std::vector<std::pair<QString, QPixmap>> sheet;
  for (const Tool& t : kTools) {
    SCOPED_TRACE(t.command);
    const Launcher* l = FindLauncher(t.command);
    if (t.prepare) t.prepare(program->State());
    const size_t messages = prompter.shown.size();
    const auto shots = RunAndClose(t.command);
    EXPECT_EQ(prompter.shown.size(), messages) << "refused: " << prompter.shown.back().text;
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FALSE(shots[0].second.isNull());
    EXPECT_FALSE(shots[0].first.isEmpty());
    // Closed again: nothing new is left on the screen.
    for (QWidget* w : VisibleWindows()) EXPECT_TRUE(w == &program->Window() || !w->isModal());
    const QAction* item = program->Window().MenuItem(t.command);
    const QString caption = l ? QString(l->caption) : item ? item->text() : QString(t.command);
    sheet.emplace_back(caption + "  —  " + shots[0].first, shots[0].second);
    // Opened a second time, the tool comes back.
    EXPECT_EQ(RunAndClose(t.command).size(), 1u);
  }
  fs::create_directories("test_output");
  EXPECT_TRUE(ContactSheet(sheet).save("test_output/menu_walk_contact_sheet.png"));
}

// The mixer chooser's first button opens the conversion-loss measurement in the running
// program; its Exit closes it and the chooser.
TEST_F(MenuWalk, MixerChooserOpensTheConversionLossDialog) {
  std::vector<std::pair<QString, QPixmap>> shots;
  bool chosen = false, exited = false;
  QTimer driver;
  driver.setInterval(0);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (modal->windowTitle() == "Mixer measurements selection" && !chosen) {
      chosen = true;
      shots.emplace_back(modal->windowTitle(), modal->grab());
      PostClick(modal, "1. Conversion loss and RF and IF port match");
    } else if (modal->windowTitle() == "Mixer measurements 1 (conversion loss and RF/IF port return loss)" && !exited) {
      exited = true;
      shots.emplace_back(modal->windowTitle(), modal->grab());
      PostClick(modal, "Exit");
    }
  });
  driver.start();
  program->OnCommand("MixMeas");
  driver.stop();
  QApplication::processEvents();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_FALSE(shots[1].second.isNull());
  for (QWidget* w : VisibleWindows()) EXPECT_TRUE(w == &program->Window() || !w->isModal());
  fs::create_directories("test_output");
  EXPECT_TRUE(shots[1].second.save("test_output/program_mixer_conversion_loss.png"));
}

// The chooser's second and third buttons open the isolation and the compression dialogs.
TEST_F(MenuWalk, MixerChooserOpensTheIsolationAndCompressionDialogs) {
  struct Case {
    const char* button;
    const char* title;
  } cases[] = {{"2. Port to port isolation", "Mixer measurements 2 (port to port isolation)"},
               {"3. Conversion loss output compression", "Mixer measurements 3 (output compression)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<QString> seen;
    bool clicked = false;
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!modal) return;
      const QString title = modal->windowTitle();
      if (seen.empty() || seen.back() != title) seen.push_back(title);
      if (title == "Mixer measurements selection") {
        // Clicked from the event loop: the mixer dialog's own loop must see this timer.
        if (!clicked) {
          clicked = true;
          PostClick(modal, c.button);
        }
        return;
      }
      modal->reject();
    });
    driver.start();
    program->OnCommand("MixMeas");
    driver.stop();
    QApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<QString>{"Mixer measurements selection", c.title}));
  }
}

// The conversion-loss dialog's File menu reaches the mixer file commands in the running
// program (their file dialogs, answered with cancel), and its close box runs Exit.
TEST_F(MenuWalk, TheConversionLossFileMenuReachesTheMixerFileCommands) {
  prompter.files = {std::nullopt, std::nullopt};
  const std::size_t shownBefore = prompter.shown.size();
  std::vector<QString> seen;
  bool chosen = false;
  int step = 0;
  QTimer driver;
  driver.setInterval(0);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal) return;
    const QString title = modal->windowTitle();
    if (seen.empty() || seen.back() != title) seen.push_back(title);
    if (title == "Mixer measurements selection") {
      if (!chosen) {
        chosen = true;
        PostClick(modal, "1. Conversion loss and RF and IF port match");
      }
      return;
    }
    if (title != "Mixer measurements 1 (conversion loss and RF/IF port return loss)") return;
    const char* items[] = {"Save cal and plan", "Save Measurements"};
    if (step < 2) {
      for (QAction* a : modal->findChildren<QAction*>())
        if (a->text() == items[step]) QTimer::singleShot(0, a, &QAction::trigger);
      ++step;
    } else if (step++ == 2) {
      QTimer::singleShot(0, modal, &QDialog::close);  // the window's close box
    }
  });
  driver.start();
  program->OnCommand("MixMeas");
  driver.stop();
  QApplication::processEvents();
  std::vector<std::string> filters;
  for (std::size_t i = shownBefore; i < prompter.shown.size(); ++i)
    if (prompter.shown[i].kind == ScriptedPrompter::Shown::Kind::SaveFile) filters.push_back(prompter.shown[i].file.filter);
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_NE(filters[0].find("*.cal"), std::string::npos) << filters[0];
  EXPECT_NE(filters[1].find("*.dat"), std::string::npos) << filters[1];
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  for (QWidget* w : VisibleWindows()) EXPECT_TRUE(w == &program->Window() || !w->isModal());
}

TEST_F(MenuWalk, ItemsWithoutAWindowRunWithoutOpeningOne) {
  for (const char* c : kCommands) {
    SCOPED_TRACE(c);
    const auto shots = RunAndClose(c);
    // The tools not wired yet open nothing; the rest show messages or prompts only.
    for (const auto& s : shots) ADD_FAILURE() << "opened " << s.first.toStdString();
  }
  // The Phase Meter in demo mode said so, and nothing asked the analyser for its version.
  EXPECT_NE(std::find(prompter.MessageTexts().begin(), prompter.MessageTexts().end(),
                      "This utility is currently not available in demo mode."),
            prompter.MessageTexts().end());
}

// Save Graphics through the file chooser: the graph as the screen shows it, in the
// format of the name's extension; Cancel writes nothing and says nothing.
TEST_F(MenuWalk, SaveGraphicsWritesTheGraphPicture) {
  const QImage* screen = program->Window().Graph()->picture();
  ASSERT_TRUE(screen && !screen->isNull());
  fs::create_directories(root / "out");
  const fs::path png = root / "out" / "graph.png";
  prompter.files = {png.string()};
  const size_t shown = prompter.shown.size();
  program->OnCommand("SaveGraphics");
  ASSERT_EQ(prompter.shown.size(), shown + 1);
  EXPECT_EQ(prompter.shown.back().kind, ScriptedPrompter::Shown::Kind::SaveFile);
  EXPECT_NE(prompter.shown.back().file.filter.find("PNG_files(*.png)"), std::string::npos);
  QImage saved(QString::fromStdString(png.string()), "PNG");
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), screen->convertToFormat(QImage::Format_RGB32));

  prompter.files = {std::nullopt};
  program->OnCommand("SaveGraphics");
  EXPECT_EQ(prompter.shown.size(), shown + 2);  // the chooser only
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "out"), fs::directory_iterator()), 1);
}

TEST_F(MenuWalk, ToolHooksRunOnlyAfterTheirChecksPass) {
  std::vector<std::string> ran;
  for (const char* n : {"SigGen", "P1dB", "MixMeas", "Phasemeter"})
    program->toolHooks[n] = [&ran, n] { ran.push_back(n); };
  VnaState& s = program->State();
  s.cal = CalFlags{};
  s.cal.CalS21 = true;
  // A loop finishing its sweep: the tools that drive the analyser refuse; the display
  // set-up and the markers open.
  s.run.MeasIdle = false;
  const std::set<QWidget*> before = VisibleWindows();
  for (const char* n : {"SigGen", "P1dB", "MixMeas", "SetDisplay", "Cursors"}) program->OnCommand(n);
  EXPECT_TRUE(ran.empty()) << ::testing::PrintToString(ran);
  std::set<QString> opened;
  for (QWidget* w : VisibleWindows())
    if (!before.count(w)) opened.insert(w->windowTitle());
  EXPECT_EQ(opened, (std::set<QString>{"Display Set Up", "Markers Set Up"}));
  EXPECT_EQ(prompter.shown.back().text, "Stop Sweep First");
  EXPECT_EQ(prompter.shown.back().title, "Mixer measurements");
  s.run.MeasIdle = true;
  ran.clear();
  // The signal generator and the amplifier tests now open their own windows (the walk
  // above); the hooks remain for the tools without one.
  for (const char* n : {"MixMeas", "Phasemeter"}) program->OnCommand(n);
  // In demo mode the Phase Meter refuses.
  EXPECT_EQ(ran, (std::vector<std::string>{"MixMeas"}));
  EXPECT_EQ(prompter.shown.back().text, "This utility is currently not available in demo mode.");
}

TEST_F(MenuWalk, SweepAndCalibrationDuringASweepOpensTheDialogOnceAfterIt) {
  int opened = 0, openedDuringSweep = 0, yields = 0;
  program->toolHooks["SetCal"] = [&] { ++opened; };
  Program* p = program.get();
  p->Pump().onYield = [&, p] {
    if (++yields > 5'000'000) throw std::runtime_error("the demo sweep never ends");
    clock.Advance(1);  // demo sweeps take the analyser's time
    if (yields == 200) {
      p->OnCommand("SetCal");
      EXPECT_FALSE(p->State().run.MeasIdle);  // the loop finishes its sweep
      p->OnCommand("SetCal");                 // pressed again meanwhile
      openedDuringSweep = opened;
    }
  };
  p->Controls().StartMeasurement_Click();
  p->Pump().onYield = nullptr;
  EXPECT_GT(yields, 200);
  EXPECT_EQ(openedDuringSweep, 0);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(p->State().run.Measuring);
  EXPECT_FALSE(p->State().run.OpenCalAfterStop);
  // At rest it opens straight away.
  p->OnCommand("SetCal");
  EXPECT_EQ(opened, 2);
}

TEST_F(MenuWalk, TheLogGoesToTheViewerAndAMissingManualIsReported) {
  VnaState& s = program->State();
  const std::string log = SystemLogPath(s);
  std::ofstream(log, std::ios::app) << "";
  program->OnCommand("ViewLog");
  EXPECT_EQ(viewer.opened, (std::vector<std::string>{log}));
  s.folders.InstallPath = (root / "no_install").string() + "/";
  const size_t messages = prompter.shown.size();
  program->OnCommand("UsersGuide");
  EXPECT_EQ(viewer.opened.size(), 1u);
  ASSERT_EQ(prompter.shown.size(), messages + 1);
  EXPECT_EQ(prompter.shown.back().title, "Users Manual");
  EXPECT_EQ(prompter.shown.back().text, "File not found: " + UsersManualPath(s));
}

// The set-up launchers are lit while their dialogs are open, whatever syncs the window
// meanwhile, and plain again once the dialog is closed (its close box, or Escape for the
// modal calibration dialog).
TEST_F(MenuWalk, SetupLaunchersStayLitWhileTheirDialogsAreOpen) {
  MainWindow& w = program->Window();
  const SchemeColours colours = SchemeColoursOf(program->State().colours);
  ASSERT_NE(colours.buttonOn, colours.button);
  const auto face = [&w](const char* n) { return w.Control(n)->palette().color(QPalette::Button); };
  for (const char* n : Program::kSetupLaunchers) EXPECT_EQ(face(n), colours.button) << n;
  MemoryOfEachChannel(program->State());
  for (const char* n : {"SetDisplay", "SetEnhancement", "SetMemory", "SetDomain", "Cursors", "LimiLines"}) {
    SCOPED_TRACE(n);
    const std::set<QWidget*> before = VisibleWindows();
    program->OnCommand(n);
    program->SyncWindow();
    program->OnCommand("DataButton");  // any other control syncs the window too
    EXPECT_EQ(face(n), colours.buttonOn);
    for (const char* other : Program::kSetupLaunchers)
      if (std::string(other) != n) {
        EXPECT_EQ(face(other), colours.button) << other;
      }
    std::vector<QWidget*> opened;
    for (QWidget* v : VisibleWindows())
      if (!before.count(v)) opened.push_back(v);
    ASSERT_EQ(opened.size(), 1u);
    opened[0]->close();
    QApplication::processEvents();
    program->SyncWindow();
    EXPECT_FALSE(opened[0]->isVisible());
    EXPECT_EQ(face(n), colours.button);
  }
  // The modal calibration dialog: lit while it runs, plain after Escape.
  QColor whileOpen;
  QTimer closer;
  closer.setInterval(0);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal) return;
    program->SyncWindow();
    whileOpen = face("SetCal");
    modal->reject();
  });
  closer.start();
  program->OnCommand("SetCal");
  closer.stop();
  EXPECT_EQ(whileOpen, colours.buttonOn);
  EXPECT_EQ(face("SetCal"), colours.button);
}

// The Phase Meter on an analyser: the version reply decides, read while Timer1 rests.
// When it opens, the modal "Phase meter utility" is pictured and closed from the event
// loop (as Escape would), and closing it takes the analyser out of phase-meter mode.
TEST(PhaseMeterLauncher, OpensOnlyForFirmwareFourEightOrLater) {
  App();
  struct Case {
    std::string version;
    bool opens;
  };
  bool pictured = false;
  for (const Case& c : {Case{"4.8", true}, Case{"5.2", true}, Case{"4.7", false}, Case{"", false},
                        Case{"x.y", false}}) {
    SCOPED_TRACE("version \"" + c.version + "\"");
    ScopedEnv env;
    const fs::path root = ProgramHome(env, "vorn_phase");
    ManualClock clock;
    SimDriver driver{clock};
    SimAnalyser a;
    driver.Attach(a.sim);
    ScriptedPrompter prompter;
    {
      Program program(driver, clock, &prompter);
      program.screenTwips = [] { return std::make_pair(1280.0 * 15, 1024.0 * 15); };
      program.endProgram = [] {};
      ASSERT_EQ(program.Start(), StartupOutcome::Ready);
      a.sim.SetVersion(c.version);
      // Its settings file lives in the program's data folder: 25 MHz at 100 Hz.
      PhaseMeterSettings saved;
      saved.freqMHz = 25.0;
      saved.listIndex = saved.bandwidthIndex = 8;
      ASSERT_TRUE(WriteFileReplacing(fs::path(program.State().folders.DataFolder) / kPhaseMeterSettingsName,
                                     PhaseMeterSettingsText(saved))
                      .ok);
      std::vector<QString> opened;
      QString frequency;
      QTimer closer;
      closer.setInterval(0);
      QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal) return;
        opened.push_back(modal->windowTitle());
        for (const QLineEdit* e : modal->findChildren<QLineEdit*>())
          if (e->toolTip() == "Receiver frequency") frequency = e->text();
        if (!pictured) {
          fs::create_directories("test_output");
          pictured = modal->grab().save("test_output/phase_meter_from_program.png");
        }
        modal->reject();
      });
      const size_t before = a.sim.Commands().size(), messages = prompter.shown.size();
      const bool timer1 = program.Svc().timers.Timer1->Enabled();
      closer.start();
      program.OnCommand("Phasemeter");
      closer.stop();
      EXPECT_EQ(opened, c.opens ? std::vector<QString>{"Phase meter utility"} : std::vector<QString>{});
      ASSERT_GT(a.sim.Commands().size(), before);
      EXPECT_EQ(a.sim.Commands()[before].command, "V");
      EXPECT_EQ(program.Svc().timers.Timer1->Enabled(), timer1);
      if (c.opens) {
        EXPECT_EQ(prompter.shown.size(), messages);
        EXPECT_EQ(frequency, "25");
        // Closed: phase-meter mode off ("Yk" 0) after the meter tuned the receivers.
        std::vector<std::string> sent;
        for (size_t i = before; i < a.sim.Commands().size(); ++i)
          sent.push_back(a.sim.Commands()[i].command + a.sim.Commands()[i].args);
        ASSERT_FALSE(sent.empty());
        EXPECT_NE(std::find(sent.begin(), sent.end(), std::string("Yk\0", 3)), sent.end())
            << ::testing::PrintToString(sent);
      } else {
        ASSERT_EQ(prompter.shown.size(), messages + 1);
        EXPECT_EQ(prompter.shown.back().text, kPhaseMeterFirmwareText);
      }
    }
    fs::remove_all(root);
  }
  EXPECT_TRUE(pictured);
}

// The graph's mouse reaches the marker code: a left press on a marker's label picks
// it, a move drags it along the trace, and a right press on it opens "Trace Markers".
TEST_F(MenuWalk, TheGraphMouseDragsAMarkerAndOpensItsTraceMarkers) {
  VnaState& s = program->State();
  s.display.ChannelLayout = "one";
  s.display.DisplayChannels[0].IsActive = true;
  for (int i = 1; i <= s.plan.NumPoints; ++i) s.data.CorrS11Re[i] = 0.1 + 0.5 * i / s.plan.NumPoints;
  s.markers.MarkersOn = true;
  s.markers.MarkerSetup[0] = {true, false, true, 20};
  GraphDisplay& graph = program->Parts().graph;
  graph.Redraw(0);
  const MarkerRecord& r = s.markers.MarkerTable[0][0];
  ASSERT_EQ(r.State, 2);
  ASSERT_EQ(r.Point, 20);
  const int32_t x60 = s.graph.TraceScreenXY(0, 0, 60, 0);
  ASSERT_NE(s.graph.TraceScreenXY(0, 0, 20, 0), x60);

  GraphInput& in = program->GraphEvents();
  in.MouseDown(1, static_cast<float>(r.ScreenX), static_cast<float>(r.LabelY));
  in.MouseMove(1, static_cast<float>(x60), static_cast<float>(r.LabelY));
  in.MouseUp(1, static_cast<float>(x60), static_cast<float>(r.LabelY));
  EXPECT_EQ(r.Point, 60);
  EXPECT_EQ(s.markers.MarkerSetup[0].Point, 60);

  // A press far from every marker moves nothing.
  in.MouseDown(1, 2.0f, 2.0f);
  in.MouseMove(1, static_cast<float>(s.graph.TraceScreenXY(0, 0, 90, 0)), 2.0f);
  in.MouseUp(1, 2.0f, 2.0f);
  EXPECT_EQ(r.Point, 60);

  graph.Redraw(-1);
  const std::set<QWidget*> before = VisibleWindows();
  in.MouseDown(2, static_cast<float>(r.ScreenX), static_cast<float>(r.LabelY));
  QApplication::processEvents();
  std::vector<QString> opened;
  for (QWidget* w : VisibleWindows())
    if (!before.count(w)) opened.push_back(w->windowTitle());
  EXPECT_EQ(opened, std::vector<QString>{"Trace Markers"});
}

// The graph picture's keys reach the on-graph entry: a right press on the scale text
// starts it, "5" and Enter typed on the picture set the scale per division.
TEST_F(MenuWalk, TheScaleTypedOnTheGraphPictureIsTaken) {
  VnaState& s = program->State();
  s.display.ChannelLayout = "one";
  DisplayChannel& d = s.display.DisplayChannels[0];
  d.IsActive = true;
  d.GraphType = "LogMag";
  d.ScalePerDiv = 10;
  program->Parts().graph.Redraw(0);
  ASSERT_EQ(s.graph.PaneFormats[0].InUse, -1);
  GraphSurface* surface = program->Window().Graph();
  surface->onMouseDown(Qt::RightButton, static_cast<float>(d.ScaleHitX), static_cast<float>(d.ScaleHitY));
  surface->onKey(Qt::Key_5, "5");
  surface->onKey(Qt::Key_Return, "\r");
  EXPECT_DOUBLE_EQ(d.ScalePerDiv, 50.0);

  // The arrow and Delete keys of the keyboard reach the entry too: on "-20.0 dB",
  // Right, Right, Delete leaves -2.
  d.RefValue = -20;
  program->Parts().graph.Redraw(0);
  surface->onMouseDown(Qt::RightButton, static_cast<float>(d.RefHitX), static_cast<float>(d.RefHitY));
  surface->onKey(Qt::Key_Right, "");
  surface->onKey(Qt::Key_Right, "");
  surface->onKey(Qt::Key_Delete, "");
  surface->onKey(Qt::Key_Return, "\r");
  EXPECT_DOUBLE_EQ(d.RefValue, -2.0);
}

}  // namespace
}  // namespace vorn::test

#include "menu_walk_test.moc"
