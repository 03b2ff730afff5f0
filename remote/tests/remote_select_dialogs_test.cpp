#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <string>
#include <vector>

#include "remote/gui/remote_dialog_windows.h"
#include "remote/gui/remote_utility_windows.h"
#include "remote/remote_capture.h"
#include "remote/remote_connection.h"
#include "remote/remote_dialogs.h"
#include "remote/remote_phase_meter.h"
#include "remote/remote_power_tests.h"
#include "remote/remote_sot.h"
#include "remote/tests/remote_rig.h"

namespace vorn::remote::test {
namespace {

bool Yes() { return true; }

// A Qt application in the client's process, the library's windows installed; every
// dialog that opens is noted by its title and closed again.
struct WithUserInterface {
  WithUserInterface() {
    if (!QApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
    SetUserInterfaceProbe(&Yes);
    InstallUtilityWindows();
    closer = std::make_unique<QTimer>();
    closer->setInterval(20);
    QObject::connect(closer.get(), &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QDialog*>(w);
        if (d && d->isVisible()) {
          shown.push_back(d->windowTitle().toStdString());
          d->done(0);
        }
      }
    });
    closer->start();
  }
  ~WithUserInterface() {
    SetUserInterfaceProbe(nullptr);
    SetSotDialogHook(nullptr);
    SetPowerTestDialogHooks({});
    SetPhaseMeterDialogHook(nullptr);
  }
  static inline int argc = 1;
  static inline char arg0[] = "remote_tests";
  static inline char* argv[] = {arg0, nullptr};
  std::unique_ptr<QApplication> app;
  std::unique_ptr<QTimer> closer;  // made once the application exists
  std::vector<std::string> shown;
};

TEST(RemoteSelectDialogs, TheDialogsShowWithAUserInterfaceAndAnswerWithoutOne) {
  {
    RemoteRig none;
    EXPECT_EQ(Call(*none.session, "SelectSOT", {}), kNoUserInterface);
  }
  WithUserInterface ui;
  RemoteRig r;
  Session& s = *r.session;
  // Without an analyser only the save-on-trigger and measurement-file dialogs show.
  Call(s, "SelectP1dB", {});
  Call(s, "SelectAMPM", {});
  Call(s, "SelectMixerFrm", {});
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(Call(s, "SelectSOT", {}), "OK");
  Call(s, "SelectSaveMeas", {});
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_FALSE(s.capture().Dialog().Form.Visible);

  ASSERT_NE(FND(s), 0);
  Call(s, "SelectP1dB", {});
  Call(s, "SelectAMPM", {});
  EXPECT_EQ(Call(s, "SelectPhaseMeter", {}), "OK");
  const ColourRoles before = s.state().colours;
  Call(s, "SelectMixerFrm", {});
  Call(s, "SelectMixerFrm", {});  // the same window again
  ASSERT_EQ(ui.shown.size(), 7u);
  EXPECT_EQ(ui.shown[5], "Mixer measurements selection");
  EXPECT_EQ(ui.shown[6], "Mixer measurements selection");
  // The library's chooser takes the system's button face and shadow as its colours.
  EXPECT_EQ(s.state().colours.ButtonColour, kSystemColourButtonFace);
  EXPECT_EQ(s.state().colours.ButtonOnColour, SystemColour(16));
  EXPECT_NE(before.ButtonOnColour, s.state().colours.ButtonOnColour);
  // The dialogs' graphs went with their views: the remote tests still run on them.
  EXPECT_EQ(Call(s, "DoP1dBMeas", {}), "No cal");
}

// SelectSigGen: the signal-generator dialog with an analyser, nothing without one.
TEST(RemoteSelectDialogs, SelectSigGenShowsTheSignalGeneratorWithAnAnalyser) {
  WithUserInterface ui;
  InstallDialogWindows();
  struct Restore {
    ~Restore() { SetDialogHooks({}); }
  } restore;
  RemoteRig r;
  Session& s = *r.session;
  Call(s, "SelectSigGen", {});
  EXPECT_TRUE(ui.shown.empty());
  ASSERT_NE(FND(s), 0);
  Call(s, "SelectSigGen", {});
  Call(s, "SelectSigGen", {});  // the same dialog again
  EXPECT_EQ(ui.shown, (std::vector<std::string>{"Signal Generator", "Signal Generator"}));
}

}  // namespace
}  // namespace vorn::remote::test
