/*
 * Drives a SignalGeneratorController against a simulated instrument and checks what each click
 * leaves behind: corrected box texts, prompter messages and the command bytes logged by the
 * simulator. The tests set the controller's public fields as a user would fill in the form, call
 * the click handlers, then read the log through SigGenRig::Tail(). State carries over from click
 * to click and Tail() empties the log, so the order of calls within a test matters. The last test
 * puts the Qt view on top of the same controller.
 */
#include "utilities/signal_generator_controller.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>

#include <QRadioButton>

#include "utilities/gui/signal_generator_view.h"

#include "instrument/tests/instrument_rig.h"
#include "sim/signal_source_commands.h"

namespace vorn {
namespace {

using Strings = std::vector<std::string>;

// Members are destroyed in reverse order, so gen goes before the rig and the busy list that its
// ports point into. The busyPointer lambda captures this, so the object has to stay where it was
// built.
struct SigGenRig {
  explicit SigGenRig(BuildVariant v = BuildVariant::Program) : rig(21, v) {
    InstallSignalSourceCommands(rig.sim);
    rig.StartUp();
    SigGenPorts p;
    p.state = &rig.state;
    p.link = rig.link.get();
    p.plan = rig.uploader.get();
    p.svc = rig.svc;
    p.busyPointer = [this](bool on) { busy.push_back(on); };
    gen = std::make_unique<SignalGeneratorController>(p);
    gen->Form_Load();
    // Switched on after Form_Load so that a test can see Apply switch it off.
    rig.ts.timer1.SetEnabled(true);
    // Drops the start-up traffic; the first Tail() then holds only what the test itself caused.
    rig.sim.ClearCommands();
  }
  // Commands since the last call, after the last plan upload's tail ("Y9") if there was
  // one, with their argument bytes.
  Strings Tail() {
    // With several uploads in the log, each "Y9" empties the list again, so only commands after
    // the last one remain. Anything sent before an upload is lost here.
    Strings out;
    for (const auto& c : rig.sim.Commands()) {
      if (c.command == "Y9") {
        out.clear();
        continue;
      }
      out.push_back(c.command + c.args);
    }
    rig.sim.ClearCommands();
    return out;
  }
  std::vector<std::string> Messages() const { return rig.ts.prompter.MessageTexts(); }

  InstrumentRig rig;
  std::vector<bool> busy;
  std::unique_ptr<SignalGeneratorController> gen;
};

// Frequencies are held to 0.3..8500 and shown with four decimals, levels to -20..10 with one
// decimal: 1000.00005 becomes 1000.0001 and 3.25 becomes 3.2. Level 8 stays at 5000 but drops to 6
// at 7000, with a message; the cuts to 10 and -20 are silent.
TEST(SignalGenerator, CwApplyClampsAndRoundsFrequencyAndLevel) {
  struct Case {
    std::string freq, level;
    std::string freqBox;
    double port1Level;
    Strings messages;
    std::string band;
  } cases[] = {
      {"1000.00005", "0", "1000.0001", 0.0, {}, "j\x01"},
      {"0.1", "0", "0.3000", 0.0, {"Value < 0.3MHz not allowed"}, std::string("j\x00", 2)},
      {"9000", "0", "8500.0000", 0.0, {"Value > maximum allowed"}, "j\x01"},
      {"7000", "8", "7000.0000", 6.0, {"Maximum level is +6 dBm above 6 GHz"}, "j\x01"},
      {"5000", "8", "5000.0000", 8.0, {}, "j\x01"},
      {"100", "12", "100.0000", 10.0, {}, "j\x01"},
      {"50", "-30", "50.0000", -20.0, {}, std::string("j\x00", 2)},
      {"93.75", "3.25", "93.7500", 3.2, {}, std::string("j\x00", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freq);
    SigGenRig r;
    r.gen->Text1 = c.freq;
    r.gen->Text2 = c.level;
    r.gen->Apply_Click();
    EXPECT_EQ(r.gen->Text1, c.freqBox);
    EXPECT_DOUBLE_EQ(r.rig.state.plan.Port1Level, c.port1Level);
    EXPECT_EQ(r.Messages(), c.messages);
    EXPECT_EQ(r.Tail(), (Strings{c.band, "Q", "YI\x04\x94\xFF", "YL"}));
    EXPECT_EQ(r.gen->Command3Caption, "ON");
    EXPECT_FALSE(r.rig.ts.timer1.Enabled());
  }
  SigGenRig r;
  r.gen->Text2 = "-12.5";
  // Option1 and Option2 are set as a pair here; choosing Option2 makes the last command "Ym"
  // instead of "YL".
  r.gen->Option1 = false;
  r.gen->Option2 = true;
  r.gen->Apply_Click();
  EXPECT_EQ(r.gen->Text2, "-12.5");
  EXPECT_EQ(r.Tail().back(), "Ym");
}

TEST(SignalGenerator, ToggleSwitchesTheSourceOffAndApplyOnAgain) {
  SigGenRig r;
  r.gen->Toggle_Click();  // before any Apply: the output counts as on
  EXPECT_EQ(r.gen->Command3Caption, "Off");
  EXPECT_EQ(r.gen->CwOutputOn, 0);
  EXPECT_EQ(r.Tail(), (Strings{"Q", "YI\x04\x94\xFF", "YL"}));  // no "j"
  r.gen->Toggle_Click();
  EXPECT_EQ(r.gen->Command3Caption, "ON");
  EXPECT_EQ(r.gen->CwOutputOn, 1);
  EXPECT_EQ(r.Tail(), (Strings{"j\x01", "Q", "YI\x04\x94\xFF", "YL"}));
  // Silent analyser: reported, nothing more sent.
  r.rig.sim.SetAliveReply('x');
  r.gen->Toggle_Click();
  EXPECT_EQ(r.Messages().back(), "No Response");
  // Tail() joins command and arguments, so only the first two characters are compared.
  for (const std::string& c : r.Tail()) EXPECT_NE(c.substr(0, 2), "YI");
}

TEST(SignalGenerator, SweepLoadRunAndStop) {
  SigGenRig r;
  r.gen->Sweep_Click();
  EXPECT_EQ(r.Messages(), (Strings{"Please set a sweep plan first."}));
  EXPECT_EQ(r.gen->Command5Caption, "Sweep  off");

  // The main plan's low-frequency flags survive the upload of the list.
  r.rig.state.plan.NumPoints = 10001;
  // A mixed pattern of -1 and 0 makes an overwrite with one uniform value show up in the
  // comparison below.
  for (int i = 0; i < 10001; ++i) r.rig.state.planUpload.LowFreqPoint[static_cast<std::size_t>(i)] = i % 3 == 0 ? -1 : 0;
  const std::vector<int> flags = r.rig.state.planUpload.LowFreqPoint;
  r.gen->Load_Click();
  EXPECT_EQ(r.rig.state.planUpload.LowFreqPoint, flags);
  EXPECT_TRUE(r.gen->SweepPlanLoaded);
  EXPECT_EQ(r.busy, (std::vector<bool>{true, false}));
  r.Tail();
  r.gen->Sweep_Click();
  // The frame carries the default list: 0x0065 is 101 points and 0x01F4 is a dwell of 500, high
  // byte first.
  EXPECT_EQ(r.Tail(), (Strings{std::string("Yc\x00", 3), std::string("YB\x04\x96\x00\x00\x65\x01\xF4", 9)}));
  EXPECT_TRUE(r.gen->SweepRunning);
  EXPECT_EQ(r.gen->Command5Caption, "Sweep on");
  EXPECT_EQ(r.gen->Command3Caption, "Off");
  EXPECT_FALSE(r.gen->SweepPortEnabled);

  // Loading while it runs stops it first.
  r.gen->Load_Click();
  // Reads the raw log because Tail() would discard the leading "Q" along with everything else
  // ahead of the upload's "Y9".
  const auto& log = r.rig.sim.Commands();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front().command, "Q");
  EXPECT_FALSE(r.gen->SweepRunning);
  r.rig.sim.ClearCommands();

  // Stop with port 2 in the sweep frame selects port 2 for the CW output.
  r.gen->Option3 = false;
  r.gen->Option4 = true;
  r.gen->Sweep_Click();
  const Strings started = r.Tail();
  ASSERT_FALSE(started.empty());
  EXPECT_EQ(started[0], std::string("Yc\x01", 3));
  // The same handler stops a running sweep, and sends nothing but "Q" to do so.
  r.gen->Sweep_Click();
  EXPECT_EQ(r.Tail(), (Strings{"Q"}));
  EXPECT_TRUE(r.gen->Option2);
  EXPECT_FALSE(r.gen->Option1);
  EXPECT_EQ(r.gen->Command5Caption, "Sweep  off");
  EXPECT_EQ(r.gen->Command3Caption, "On");
  EXPECT_TRUE(r.gen->SweepPortEnabled);
}

// Points are held to 3..1001 and dwell to 250..60000; a stop below the start is raised to it, as
// 500 becomes 1000. Fractions differ: 101.5 points round to 102, while a dwell of 333.9 is cut to
// 333.
TEST(SignalGenerator, SweepLoadCorrectsItsBoxes) {
  struct Case {
    std::string start, stop, points, dwell, level;
    std::string startBox, stopBox, pointsBox, dwellBox, levelBox;
    int sentPoints, sentDwell;
  } cases[] = {
      {"1000", "2000", "5000", "100", "9", "1000", "2000", "1001", "250", "6.0", 1001, 250},
      {"1000", "500", "101", "70000", "0", "1000", "1000", "101", "60000", "0.0", 101, 60000},
      {"1", "5", "11", "500", "9", "1", "5", "11", "500", "9.0", 11, 500},
      {"0.1", "9000", "2", "500", "12", "0.3", "8500", "3", "500", "6.0", 3, 500},
      {"1", "5", "1", "500", "15", "1", "5", "3", "500", "10.0", 3, 500},
      {"100", "200", "101.5", "333.9", "-25", "100", "200", "102", "333", "-20.0", 102, 333},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start + " " + c.points);
    SigGenRig r;
    r.gen->Text3 = c.start;
    r.gen->Text4 = c.stop;
    r.gen->Text5 = c.points;
    r.gen->Text6 = c.dwell;
    r.gen->Text7 = c.level;
    r.gen->Load_Click();
    EXPECT_EQ(r.gen->Text3, c.startBox);
    EXPECT_EQ(r.gen->Text4, c.stopBox);
    EXPECT_EQ(r.gen->Text5, c.pointsBox);
    EXPECT_EQ(r.gen->Text6, c.dwellBox);
    EXPECT_EQ(r.gen->Text7, c.levelBox);
    // Discards the upload, leaving just the two sweep start commands to inspect.
    r.Tail();
    r.gen->Sweep_Click();
    const Strings t = r.Tail();
    ASSERT_EQ(t.size(), 2u);
    const std::string& yb = t[1];
    ASSERT_EQ(yb.size(), 9u);
    // The casts keep bytes above 0x7F from being sign-extended where char is signed; 1001 arrives
    // as 0x03 and 0xE9, giving 3 * 256 + 233.
    EXPECT_EQ((static_cast<uint8_t>(yb[5]) << 8) | static_cast<uint8_t>(yb[6]), c.sentPoints);
    EXPECT_EQ((static_cast<uint8_t>(yb[7]) << 8) | static_cast<uint8_t>(yb[8]), c.sentDwell);
  }
}

TEST(SignalGenerator, DemoModeAndClosing) {
  SigGenRig r;
  EXPECT_TRUE(r.rig.state.run.SigGenActive);
  r.rig.state.run.InDemoMode = true;
  r.gen->Text5 = "5000";
  r.gen->Apply_Click();
  r.gen->Toggle_Click();
  r.gen->Load_Click();
  r.gen->Sweep_Click();
  EXPECT_EQ(r.Messages(), Strings(4, "This function is not available in demo mode."));
  EXPECT_EQ(r.gen->Text5, "1001");  // corrected before the refusal
  EXPECT_TRUE(r.rig.sim.Commands().empty());
  // Demo mode must end first, because closing is expected to send commands.
  r.rig.state.run.InDemoMode = false;
  r.gen->Close_Click();
  EXPECT_EQ(r.Tail(), (Strings{std::string("j\x00", 2), "Q"}));
  EXPECT_FALSE(r.rig.state.run.SigGenActive);
  EXPECT_TRUE(r.rig.ts.timer1.Enabled());
  // Closing and unloading are separate steps: Loaded stays true until QueryUnload.
  EXPECT_TRUE(r.gen->Loaded);
  r.gen->QueryUnload();
  EXPECT_FALSE(r.gen->Loaded);
}

TEST(SignalGenerator, DialogShowsTheRunningSweep) {
  // QApplication keeps references to argc and argv, so they are static. The application is created
  // only if none exists and is never deleted, which lets it outlive this test.
  static int argc = 1;
  static char name[] = "utilities_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  SigGenRig r;
  SignalGeneratorView view(*r.gen);
  r.gen->Load_Click();
  r.gen->Option3 = false;
  r.gen->Option4 = true;
  r.gen->Sweep_Click();
  // Called after the clicks so the view picks up the controller's current state before it is
  // drawn.
  view.Sync();
  view.show();
  QApplication::processEvents();
  const auto path = std::filesystem::temp_directory_path() / "vorn_signal_generator.png";
  EXPECT_TRUE(view.grab().toImage().save(QString::fromStdString(path.string())));
  // Picks the last radio button in findChildren order, so adding or reordering buttons in the view
  // can change which one is checked.
  EXPECT_FALSE(view.findChildren<QRadioButton*>().back()->isEnabled());
}

}  // namespace
}  // namespace vorn
