// The running program (offscreen, demo mode) as a user meets it: closing the window
// during a sweep, the dialogs' first texts, the marker placing box, autoscale of a
// group delay, the update notice, the file names of the save commands, the Smith chart
// and the About box.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "app/gui/marker_limit_tools.h"
#include "app/gui/program.h"
#include "app/gui/setup_output_tools.h"
#include "app/identity.h"
#include "base/format_mask.h"
#include "base/text_file.h"
#include "controls/gui/colour_value.h"
#include "graph/graph_display.h"
#include "markers/marker_tables.h"
#include "platform/qt/qt_prompter.h"
#include "setup/display_setup.h"
#include "setup/enhancement/enhancement_dialog.h"
#include "sweep/measurement_controller.h"
#include "demo_program_rig.h"
#include "qt_app.h"
#include "startup_rig.h"

namespace vorn::test {
namespace {

struct UserWalk : DemoProgramRig {
  // The text of the label of `window` that names the active channel (a label, or a
  // read-only box; empty: none).
  static std::string ChannelLabel(const QWidget* window) {
    const auto names = [](const QString& t) { return t.startsWith("Ch ") && t.contains(", measuring "); };
    for (const QLabel* l : window->findChildren<QLabel*>())
      if (names(l->text())) return l->text().toStdString();
    for (const QLineEdit* e : window->findChildren<QLineEdit*>())
      if (e->isReadOnly() && names(e->text())) return e->text().toStdString();
    return {};
  }
  static QLineEdit* BoxWithTip(const QWidget* window, const QString& tip) {
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
      if (e->toolTip() == tip) return e;
    return nullptr;
  }
  template <class T>
  T& Tools() {
    for (const auto& t : program->Tools())
      if (auto* found = dynamic_cast<T*>(t.get())) return *found;
    throw std::runtime_error("no such tool group");
  }
  // A window opened by a command, pictured by the caller and then closed.
  QWidget* Open(const std::string& command) {
    QWidget* w = Opens(command);
    if (!w) ADD_FAILURE() << command << " opened no window";
    return w;
  }
  // Demo mode's Load Cal: the file chosen is ignored, the next demo set is read.
  void LoadNextDemo() {
    prompter.files = {(root / "any.cal").string()};
    program->OnCommand("LoadCal");
  }
};

// START, then the window's close box during the sweep: the sweep stops, the event loop
// the program runs in ends, within a second of the analyser's time, and nothing is
// saved or logged.
TEST_F(UserWalk, ClosingTheWindowDuringASweepEndsTheProgram) {
  Program* p = program.get();
  int ended = 0;
  const fs::path data = p->State().folders.DataFolder;
  const auto filesIn = [](const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(e.path().string());
    return names;
  };
  const std::set<std::string> before = filesIn(data);
  long yields = 0, afterClose = 0;
  bool closed = false, rescued = false;
  uint32_t closedAt = 0, endedAt = 0;
  // The program's loop: what main() runs, ended where the program ends.
  QEventLoop loop;
  p->endProgram = [&] {
    ++ended;
    endedAt = clock.NowMs();
    loop.exit(0);
  };
  p->Pump().onYield = [&] {
    ++yields;
    clock.Advance(1);  // demo sweeps take the analyser's time
    if (!closed && yields == 300) {
      ASSERT_TRUE(p->State().run.Measuring);
      closed = true;
      closedAt = clock.NowMs();
      p->Window().close();
    } else if (closed && ++afterClose > 200'000 && p->State().run.Measuring) {
      rescued = true;  // the sweep went on: stop it so that the test ends
      p->Controls().StopMeasurement_Click();
    }
  };
  QTimer::singleShot(0, [p] { p->OnCommand("StartMeasurement"); });
  const int rc = loop.exec();
  p->Pump().onYield = nullptr;
  EXPECT_EQ(rc, 0);
  ASSERT_TRUE(closed);
  EXPECT_FALSE(rescued) << "the sweep went on after the window closed";
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(p->Window().isVisible());
  EXPECT_TRUE(p->State().run.MeasIdle);
  EXPECT_FALSE(p->State().run.Measuring);
  EXPECT_LT(endedAt - closedAt, 1000u);
  EXPECT_EQ(filesIn(data), before);
}

// The marker and enhancement dialogs name the active channel and its parameter from
// their first opening on: after the start-up, after Display Set Up > Apply and after a
// file read (Load Cal, which in demo mode reads the next demo set).
TEST_F(UserWalk, BothDialogsNameTheActiveChannelFromTheFirstOpeningOn) {
  VnaState& s = program->State();
  DisplaySetupController& display = Tools<MarkerLimitTools>().Display();
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"start-up", {}},
      {"Display Set Up > Apply, channel 2 active measuring S22",
       [&] {
         QWidget* w = Open("SetDisplay");
         display.ActChSel.ListIndex = 1;
         display.SelectChannel(2);
         display.SelectParameter(3);
         display.ApplyDisplay_Click();
         if (w) w->close();
       }},
      {"Load Cal", [&] { LoadNextDemo(); }},
  };
  bool sawOtherThanTheDesignText = false;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.change) step.change();
    QApplication::processEvents();
    const std::string want = ActiveChannelLabel(s.display);
    ASSERT_NE(want.find("measuring S"), std::string::npos) << want;
    sawOtherThanTheDesignText |= want != "Ch 1, measuring S11";
    for (const char* command : {"SetEnhancement", "Cursors"}) {
      SCOPED_TRACE(command);
      QWidget* w = Open(command);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(ChannelLabel(w), want);
      w->close();
      QApplication::processEvents();
    }
  }
  EXPECT_EQ(s.display.ActiveChannel, 1);  // the file read set it back
  EXPECT_TRUE(sawOtherThanTheDesignText);
}

// The enhancement dialog's system-impedance box shows the impedance in force, at its
// first opening and after a file read.
TEST_F(UserWalk, TheSystemImpedanceBoxShowsTheImpedance) {
  VnaState& s = program->State();
  for (const char* when : {"first opening", "after Load Cal"}) {
    SCOPED_TRACE(when);
    if (std::string(when) == "after Load Cal") LoadNextDemo();
    QWidget* w = Open("SetEnhancement");
    ASSERT_NE(w, nullptr);
    const QLineEdit* box = BoxWithTip(w, "System impedance (real, 10 to 200) to convert to");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), FormatMask(s.enh.SystemZo, "##0"));
    EXPECT_EQ(box->text().toStdString(), "50");
    w->close();
    QApplication::processEvents();
  }
}

// Markers: with no marker active the "Place Active Marker" box shows the sweep's first
// point (demo 1, then demo 2 read by Load Cal), a frequency the plan has.
TEST_F(UserWalk, ThePlaceActiveMarkerBoxShowsAFrequencyOfThePlan) {
  VnaState& s = program->State();
  for (int demo : {1, 2}) {
    SCOPED_TRACE("demo " + std::to_string(demo));
    if (demo == 2) LoadNextDemo();
    ASSERT_EQ(s.demo.DemoNumber, demo);
    bool anyActive = false;
    for (const auto& e : s.markers.MarkerSetup) anyActive |= e.Active;
    ASSERT_FALSE(anyActive);
    QWidget* w = Open("Cursors");
    ASSERT_NE(w, nullptr);
    const QLineEdit* box = BoxWithTip(w, "Enter freq (or time) where active marker will be placed");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), PointStimulusText(s, 1, false));
    const double mhz = box->text().toDouble();
    EXPECT_GE(mhz * 1e6, s.plan.StartFreq - 1.0);
    EXPECT_LE(mhz * 1e6, s.plan.StopFreq + 1.0);
    w->close();
    QApplication::processEvents();
  }
}

// "Enhancement Update" ("Updating at end of sweep") is up only while a change waits for
// the end of a sweep: not after an Apply at rest, which sent the change at once, and
// during a sweep from the change (the Average button, or an Apply with a new level)
// until that sweep has ended and the change has been made.
TEST_F(UserWalk, TheUpdateNoticeGoesWhenTheUpdateHasBeenApplied) {
  Program* p = program.get();
  VnaState& s = p->State();
  EnhancementController& enh = Tools<SetupOutputTools>().Enhancement();
  const auto noticeUp = [] {
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowTitle() == kUpdatingTitle && w->isVisible()) return true;
    return false;
  };
  ASSERT_NE(Open("SetEnhancement"), nullptr);
  // At rest: four averages and a new level, sent at once.
  enh.InputAverages = "4";
  enh.Text2 = "-5";
  enh.ApplyEnhance_Click();
  EXPECT_FLOAT_EQ(s.plan.Port1Level, -5.0f);
  EXPECT_FALSE(s.settings.LevelChangePending);
  EXPECT_FALSE(noticeUp()) << "shown after an Apply at rest";

  struct Case {
    const char* change;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"Average button", [&] { p->OnCommand("AverButton"); }},
      {"Apply with a new level",
       [&] {
         enh.Text2 = s.plan.Port1Level == -7.0f ? "-6" : "-7";
         enh.ApplyEnhance_Click();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    int sweepsDone = 0, last = 0, upBeforeChange = 0, upInLaterSweeps = 0;
    long yields = 0;
    bool changed = false, upAfterChange = false;
    p->Pump().onYield = [&] {
      if (++yields > 5'000'000) throw std::runtime_error("the demo sweep never ends");
      clock.Advance(1);  // demo sweeps take the analyser's time
      const int n = s.run.PointCountAll;
      if (n < last) ++sweepsDone;
      last = n;
      if (n <= 10) return;
      if (sweepsDone == 0) {
        upBeforeChange += noticeUp();
      } else if (sweepsDone == 1 && !changed) {
        changed = true;
        c.make();
        upAfterChange = noticeUp();
      } else if (sweepsDone >= 2) {
        upInLaterSweeps += noticeUp();
        if (sweepsDone >= 3 && s.run.Measuring) p->Controls().StopMeasurement_Click();
      }
    };
    p->Controls().StartMeasurement_Click();
    p->Pump().onYield = nullptr;
    ASSERT_TRUE(changed);
    EXPECT_EQ(upBeforeChange, 0);
    EXPECT_TRUE(upAfterChange);
    EXPECT_EQ(upInLaterSweeps, 0) << "still up after the sweep that took the change";
    EXPECT_FALSE(s.settings.LevelChangePending);
    EXPECT_FALSE(noticeUp());
  }
}

// The program's save dialogs as a user meets them: file dialogs are the program's own Qt
// dialogs, in which the test types a name and presses Save; every other prompt is
// scripted.
struct UserWalkFileDialog : UserWalk {
  struct Prompts final : Prompter {
    ScriptedPrompter& scripted;
    QtPrompter dialogs;
    std::string typed;     // what the user types into the save dialog's name box
    int saveDialogs = 0;
    bool overwriteAsked = false;  // the dialog asked before replacing a file

    explicit Prompts(ScriptedPrompter& s) : scripted(s) {
      dialogs.runDialog = [this](QDialog& d) {
        ++saveDialogs;
        auto& f = static_cast<QFileDialog&>(d);
        auto* name = f.findChild<QLineEdit*>("fileNameEdit");
        if (!name) return;
        name->setText(QString::fromStdString(typed));
        // A question from the dialog is answered No: the name is not taken.
        QTimer::singleShot(0, [this] {
          if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            overwriteAsked = true;
            box->done(QMessageBox::No);
          }
        });
        if (auto* buttons = f.findChild<QDialogButtonBox*>("buttonBox"))
          for (QAbstractButton* b : buttons->buttons())
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) b->click();  // Save
        if (f.result() != QDialog::Accepted) f.reject();
      };
    }
    MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons,
                      MsgIcon icon) override {
      return scripted.Message(text, title, buttons, icon);
    }
    std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override {
      return scripted.Input(prompt, title, defaultText);
    }
    std::optional<std::string> OpenFile(const FileDialogSpec& spec) override { return scripted.OpenFile(spec); }
    std::optional<std::string> SaveFile(const FileDialogSpec& spec) override { return dialogs.SaveFile(spec); }
  } prompts{prompter};

  Prompter& ProgramPrompter() override { return prompts; }
};

// Save Measurements, Save Cal, Save Status and the diagnostics' Cal Terms write the name
// exactly as typed in the file dialog: typed without an extension, an existing file of
// the type's extension is neither replaced nor touched. Typed as an existing file's
// name, the dialog asks first.
TEST_F(UserWalkFileDialog, TheSaveCommandsWriteTheNameAsTyped) {
  struct Case {
    const char* command;
    const char* button;  // the button of the modal dialog that saves; null: none
    const char* typed;
    const char* existing;  // a file in the folder before the save
  } cases[] = {
      {"SaveMeasurements", "Save", "atten", "atten.s2p"},
      {"SaveMeasurements", "Save", "atten.txt", "atten.s2p"},
      {"SaveCal", nullptr, "mycal", "mycal.cal"},
      {"SaveStatus", nullptr, "mystate", "mystate.sta"},
      {"Diagnostics", "Cal Terms", "terms", "terms.dat"},
      {"SaveCal", nullptr, "mycal.cal", "mycal.cal"},  // the dialog asks; No keeps the file
  };
  const fs::path out = root / "out";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.typed);
    fs::remove_all(out);
    fs::create_directories(out);
    std::ofstream(out / c.existing, std::ios::binary) << "old";
    prompts.typed = (out / c.typed).string();
    prompts.saveDialogs = 0;
    prompts.overwriteAsked = false;
    bool clicked = false;
    // The saving button is clicked from the event loop, then the dialog is closed.
    RunDrivingModals(c.command, [&](QDialog& modal) {
      if (clicked || !c.button) {
        modal.reject();
        return;
      }
      for (QPushButton* b : modal.findChildren<QPushButton*>())
        if (b->text().trimmed() == c.button) {
          clicked = true;
          QTimer::singleShot(0, b, &QPushButton::click);
          return;
        }
    });
    if (c.button) {
      EXPECT_TRUE(clicked);
    }
    EXPECT_EQ(prompts.saveDialogs, 1);
    const bool replacing = std::string(c.typed) == c.existing;
    EXPECT_EQ(prompts.overwriteAsked, replacing);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(out)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{c.typed, c.existing}));
    std::string old;
    ASSERT_TRUE(ReadWholeFile(out / c.existing, old).ok);
    EXPECT_TRUE(old == "old") << c.existing << " was replaced";
    if (!replacing) {
      std::string written;
      ASSERT_TRUE(ReadWholeFile(out / c.typed, written).ok);
      EXPECT_GT(written.size(), 100u);
    }
  }
}

// Help > About names the program's version, the one the build was made with.
TEST_F(UserWalk, AboutShowsTheProgramsVersion) {
  const size_t shown = prompter.shown.size();
  program->OnCommand("About");
  ASSERT_EQ(prompter.shown.size(), shown + 1);
  EXPECT_EQ(prompter.shown.back().title, kAboutTitle);
  EXPECT_NE(std::string(VORN_EXPECTED_PROGRAM_VERSION), "");
  EXPECT_NE(prompter.shown.back().text.find(std::string("\r\nVersion ") + VORN_EXPECTED_PROGRAM_VERSION + "\r\n"),
            std::string::npos)
      << prompter.shown.back().text;
}

// A Smith chart of a trace that leaves the unit circle (|S11| = 3 over half the sweep,
// as memory maths can give): nothing of the trace is drawn outside the chart.
TEST_F(UserWalk, TheSmithChartKeepsItsTraceInsideTheChart) {
  VnaState& s = program->State();
  s.display.ChannelLayout = "one";
  for (auto& c : s.display.DisplayChannels) c.IsActive = false;
  DisplayChannel& d = s.display.DisplayChannels[0];
  d.IsActive = true;
  d.Parameter = "S11";
  d.GraphType = "Smith";
  s.display.ActiveChannel = 1;
  const int n = s.plan.NumPoints;
  for (int i = 1; i <= n; ++i) {
    const double r = i <= n / 2 ? 0.5 : 3.0, a = 6.283185307 * i / n;
    s.data.CorrS11Re[i] = r * std::cos(a);
    s.data.CorrS11Im[i] = r * std::sin(a);
  }
  GraphDisplay& graph = program->Parts().graph;
  graph.Redraw(0);
  const PaneFormat& f = s.graph.PaneFormats[0];
  ASSERT_EQ(f.IsSmith, -1);
  const QImage picture = graph.Picture().convertToFormat(QImage::Format_RGB32);
  const QRgb trace = ColourValueToQColor(s.graph.TracePens[0][0].PenColour).rgb();
  const double cx = (static_cast<double>(f.Right) - f.Left) / 2 + f.Left;
  const double cy = (static_cast<double>(f.Bottom) - f.Top) / 2 + f.Top;
  const double R = (static_cast<double>(f.Bottom) - f.Top) / 2;
  int inside = 0, outside = 0;
  for (int y = std::max(0, f.Top); y < std::min(picture.height(), f.Bottom + 1); ++y)
    for (int x = std::max(0, f.Left); x < std::min(picture.width(), f.Right + 1); ++x) {
      if (picture.pixel(x, y) != trace) continue;
      (std::hypot(x - cx, y - cy) > R + 2.0 ? outside : inside)++;
    }
  EXPECT_GT(inside, 50) << "the trace inside the circle is drawn";
  EXPECT_EQ(outside, 0);
  fs::create_directories("test_output");
  picture.save("test_output/smith_clipped.png");
}

// Autoscale of a measured trace (S21 of the demo attenuator as group delay, of the demo
// filter as log magnitude, phase and group delay): after Autoscale and Apply every point
// of the trace lies on the graticule.
TEST_F(UserWalk, AutoscaleFitsTheTraceShown) {
  VnaState& s = program->State();
  DisplaySetupController& display = Tools<MarkerLimitTools>().Display();
  struct Case {
    int demo;
    int graphIndex;
    const char* graph;
  } cases[] = {{1, 4, "Group Delay"}, {2, 0, "LogMag"}, {2, 1, "Phase"}, {2, 4, "Group Delay"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.demo) + " " + c.graph);
    if (s.demo.DemoNumber != c.demo) LoadNextDemo();
    ASSERT_EQ(s.demo.DemoNumber, c.demo);
    QWidget* w = Open("SetDisplay");
    ASSERT_NE(w, nullptr);
    display.SelectChannel(1);
    display.ActChSel.ListIndex = 0;
    display.SelectGraphType(c.graphIndex);
    display.SelectParameter(1);  // S21
    display.ApplyDisplay_Click();
    const DisplayChannel& d = s.display.DisplayChannels[0];
    ASSERT_EQ(d.GraphType, c.graph);
    ASSERT_GE(MeasureSweeps(*program, 1), 1);
    display.SelectAutoscale_Click();
    display.ApplyDisplay_Click();
    MeasureSweeps(*program, 1);
    w->close();
    double lo = 1e300, hi = -1e300;
    for (int n = 1; n <= s.plan.NumPoints; ++n) {
      lo = std::min(lo, s.arrays.PlottedValues(1, n, 0));
      hi = std::max(hi, s.arrays.PlottedValues(1, n, 0));
    }
    const double bottom = d.RefValue - d.RefPosition * d.ScalePerDiv;
    const double top = bottom + s.graph.GridDivisions * d.ScalePerDiv;
    RecordProperty(std::to_string(c.demo) + " " + c.graph,
                   std::to_string(lo) + " .. " + std::to_string(hi) + " " + d.Units + ", scale " +
                       std::to_string(d.ScalePerDiv) + " ref " + std::to_string(d.RefValue));
    EXPECT_LE(bottom, lo);
    EXPECT_GE(top, hi);
  }
}

}  // namespace
}  // namespace vorn::test
