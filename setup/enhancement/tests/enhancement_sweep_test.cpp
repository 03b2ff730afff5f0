// Apply pressed while a measurement runs against the simulated analyser: the settings
// wait for the end of the sweep and the loop sends them then.

#include <gtest/gtest.h>

#include <algorithm>

#include "instrument/plan_upload.h"
#include "instrument/settings_commands.h"
#include "instrument/table_reader.h"
#include "instrument/usb_link.h"
#include "platform/usb/sim_driver.h"
#include "setup/enhancement/enhancement_dialog.h"
#include "sim/analyser_sim.h"
#include "sim/analyser_sweep_timing.h"
#include "sweep/loop_adapters.h"
#include "sweep/tests/loop_fakes.h"
#include "sweep/tests/sim_measurement_rig.h"

namespace vorn {
namespace {

using Strings = std::vector<std::string>;

// Presses Apply from inside a running measurement and follows the settings until the loop sends
// them. The rig's onYield hook is called while StartMeasurement_Click runs, so the test body acts
// mid-sweep without a second thread. The Apply leaves pending flags in the shared state, and the
// loop clears them and sends the commands once the sweep has ended. The hook also stops the
// measurement; otherwise the start call would not return.
struct EnhanceWhileMeasuring : ::testing::Test, testing::SimMeasurementRig {
  EnhancementController dlg{state, svc};

  void SetUp() override {
    ASSERT_TRUE(Connect());
    LinkSettingsCommands(dlg.Links(), commands, state);
    // Only the switching on is passed along, because the loop takes the notice down itself.
    dlg.Links().ShowUpdating = [this](bool on) {
      if (on) controller.ShowUpdating();
    };
    dlg.Show();
    dlg.Text1 = "50";
  }

  // Returns the whole history and removes nothing, so callers pick out their part by position.
  Strings Commands() const {
    Strings out;
    for (const auto& c : analyser.Commands())
      if (c.command != "Q" && c.command != "V") out.push_back(c.command);
    return out;
  }
};

TEST_F(EnhanceWhileMeasuring, PendingLevelBandwidthAndAveragesAreSentAfterTheSweep) {
  state.settings.AveragingOn = true;
  bool applied = false;
  bool updatingDuringSweep = false;
  Strings sentByApply;
  onYield = [&] {
    // Point 40 is well inside the first sweep of 101 points. The flag keeps a repeated yield at
    // the same count from applying twice.
    if (!applied && collectors.pointsTaken == 40) {
      applied = true;
      // The length of the history before the Apply; whatever lies beyond it afterwards was sent by
      // the Apply itself.
      const size_t before = Commands().size();
      dlg.InputAverages = "6";
      dlg.Text2 = "-7";
      dlg.ListDwell = 8;
      dlg.ApplyEnhance_Click();
      const Strings now = Commands();
      sentByApply.assign(now.begin() + static_cast<std::ptrdiff_t>(before), now.end());
      updatingDuringSweep = controller.UpdatingVisible;
      EXPECT_TRUE(state.settings.AverChangePending);
      EXPECT_TRUE(state.settings.LevelChangePending);
      EXPECT_TRUE(state.settings.BandwidthChangePending);
    }
    // Two sweeps' worth of points, 202, so that the end of the first sweep, where the settings go
    // out, is certainly passed before the stop.
    if (collectors.pointsTaken >= 2 * 101 && state.run.Measuring) controller.StopMeasurement_Click();
  };
  controller.StartMeasurement_Click();

  // Without this, a hook that never reached point 40 would leave sentByApply empty and let the
  // next check succeed for no reason.
  ASSERT_TRUE(applied);
  EXPECT_TRUE(sentByApply.empty()) << "nothing goes to the analyser mid-sweep";
  EXPECT_TRUE(updatingDuringSweep);
  EXPECT_FALSE(controller.UpdatingVisible) << "the loop hides the notice after the sweep";
  EXPECT_FALSE(state.settings.AverChangePending || state.settings.LevelChangePending ||
               state.settings.BandwidthChangePending);
  EXPECT_EQ(state.plan.NumAverages, 6);
  EXPECT_EQ(state.plan.BandwidthIndex, 8);
  EXPECT_EQ(state.plan.Port1Level, -7.0);
  // After the first sweep's "A": the bandwidth, then the level plan.
  const Strings all = Commands();
  // The search starts at the first "A" because the same commands may also have gone out during the
  // connection.
  const auto firstSweep = std::find(all.begin(), all.end(), "A");
  const auto yw = std::find(firstSweep, all.end(), "YW");
  const auto n = std::find(firstSweep, all.end(), "N");
  // Both must be found before their order is compared, since a missing "N" would count as later
  // than any "YW".
  ASSERT_NE(yw, all.end());
  ASSERT_NE(n, all.end());
  EXPECT_LT(yw, n);
  EXPECT_EQ(ts.status.Panel(8), "BW: 100Hz");
}

}  // namespace
}  // namespace vorn
