// "Memory Set Up": Store Data for one channel and for all, the math options, Erase All.

#include <gtest/gtest.h>

#include "platform/services.h"
#include "setup/memory_traces.h"

namespace vorn {
namespace {

// Fills the corrected arrays so that each value tells its origin: the imaginary parts 1 to 4
// identify the parameter, and the real part gives the point. A copy from the wrong parameter or
// shifted by one point therefore fails.
struct MemoryRig {
  VnaState s;
  TestServices ts;
  Services svc = ts.Get();
  MemorySetupController d{s, svc};
  std::vector<std::string> calls;
  MemoryRig() {
    d.links.RedrawGraph = [this] { calls.push_back("redraw"); };
    d.links.UpdateDisplayButtons = [this] { calls.push_back("buttons"); };
    d.links.MemoryButtonOn = [this](bool on) { calls.push_back(on ? "on" : "off"); };
    // Corrected data point i (index i - 1): S11 = i + j, S21 = -i - 2j, ...
    for (int i = 1; i <= 10001; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      s.data.CorrS11Re[k] = i, s.data.CorrS11Im[k] = 1;
      s.data.CorrS21Re[k] = -i, s.data.CorrS21Im[k] = 2;
      s.data.CorrS12Re[k] = 10.0 * i, s.data.CorrS12Im[k] = 3;
      s.data.CorrS22Re[k] = 0.5 * i, s.data.CorrS22Im[k] = 4;
    }
    // Comes after the links are set, so "on" is the first recorded call in each test.
    d.Show();
  }
  // Channel and point both count from 1; part 0 is the real value and part 1 the imaginary one.
  double Mem(int c, int i, int part) const { return s.arrays.MemoryTrace(c, i, part); }
};

TEST(MemoryStore, OneChannelStoresItsParameterAtEveryPoint) {
  MemoryRig rig;
  // Uses every point the rig filled. Point 10001 comes from element 10000, where the S12 real part
  // is 10 * 10001 = 100010.
  rig.s.plan.NumPoints = 10001;
  rig.s.display.DisplayChannels[1].Parameter = "S12";
  // The option index is 0-based, so 1 selects CH2, the channel given S12 above.
  rig.d.SelectChannel(1);
  rig.d.StoreData_Click();
  const DisplayChannel& ch = rig.s.display.DisplayChannels[1];
  EXPECT_TRUE(ch.MemoryStored);
  EXPECT_EQ(ch.MemoryParameter, "S12");
  EXPECT_DOUBLE_EQ(rig.Mem(2, 1, 0), 10.0);
  EXPECT_DOUBLE_EQ(rig.Mem(2, 10001, 0), 100010.0);
  EXPECT_DOUBLE_EQ(rig.Mem(2, 10001, 1), 3.0);
  EXPECT_FALSE(rig.s.display.DisplayChannels[0].MemoryStored);
  EXPECT_TRUE(rig.s.display.MemoryPresent);
  EXPECT_EQ(rig.s.display.TraceDisplayMode, "Data");  // the mode is left alone
  // No math option is ticked, so the store leaves the operation empty.
  EXPECT_EQ(rig.s.display.MemoryMathOp, "");
  EXPECT_EQ(rig.calls, (std::vector<std::string>{"on", "redraw"}));
}

TEST(MemoryStore, AllWithMixedParametersAndTheMathOption) {
  MemoryRig rig;
  auto& ch = rig.s.display.DisplayChannels;
  ch[0].Parameter = "S11";
  ch[1].Parameter = "S22";
  ch[2].Parameter = "S21";
  ch[3].Parameter = "Zin";  // not a parameter: flags only
  // A marker in channel 4's trace. It must survive the store, because an unknown parameter ends
  // the copy before any point is written.
  rig.s.arrays.MemoryTrace(4, 5, 0) = 99;
  // Index 4 is "All", not a fifth channel.
  rig.d.SelectChannel(4);
  rig.d.SelectMath(2);
  rig.d.StoreData_Click();
  EXPECT_EQ(rig.s.display.MemoryMathOp, "Divide");
  EXPECT_DOUBLE_EQ(rig.Mem(1, 7, 0), 7.0);
  EXPECT_DOUBLE_EQ(rig.Mem(2, 7, 1), 4.0);
  EXPECT_DOUBLE_EQ(rig.Mem(3, 7, 0), -7.0);
  EXPECT_DOUBLE_EQ(rig.Mem(4, 5, 0), 99.0);
  for (int c = 0; c < 4; ++c) {
    EXPECT_TRUE(ch[c].MemoryStored);
    EXPECT_EQ(ch[c].MemoryParameter, ch[c].Parameter);
  }
  // The first point past the plan is still zero although the corrected arrays hold data there.
  EXPECT_DOUBLE_EQ(rig.Mem(1, rig.s.plan.NumPoints + 1, 0), 0.0);  // only the plan's points
}

TEST(MemoryStore, NoChannelIsRefusedAndEraseAllClearsTheFlagsOnly) {
  MemoryRig rig;
  // Show() selects a hold but no channel, so this store has nothing to work on.
  rig.d.StoreData_Click();
  EXPECT_EQ(rig.ts.prompter.MessageTexts(), std::vector<std::string>{"No Channel Selected."});
  EXPECT_EQ(rig.ts.prompter.shown[0].icon, MsgIcon::Exclamation);
  EXPECT_FALSE(rig.s.display.MemoryPresent);
  rig.d.SelectChannel(0);
  rig.d.SelectHold(1);
  EXPECT_EQ(rig.s.display.MemoryHold, 1);
  rig.d.StoreData_Click();
  // Allowed because the store has just set MemoryPresent; the same call after the erase falls back
  // to "Data".
  EXPECT_TRUE(SelectMemoryDisplayMode(rig.s.display, &rig.ts.prompter, "Data+"));
  EXPECT_EQ(rig.s.display.TraceDisplayMode, "Data+");
  rig.d.Command2_Click();
  EXPECT_FALSE(rig.s.display.DisplayChannels[0].MemoryStored);
  EXPECT_FALSE(rig.s.display.MemoryPresent);
  EXPECT_EQ(rig.s.display.TraceDisplayMode, "Data");
  EXPECT_EQ(rig.s.display.MemoryHold, 0);
  EXPECT_TRUE(rig.d.Holdoff.Value);
  // 3 is the S11 real part of point 3, copied before the erase.
  EXPECT_DOUBLE_EQ(rig.Mem(1, 3, 0), 3.0);  // the trace values stay
  EXPECT_FALSE(SelectMemoryDisplayMode(rig.s.display, &rig.ts.prompter, "Data+"));
  EXPECT_EQ(rig.ts.prompter.MessageTexts().back(), "No Data in Memory");
  EXPECT_EQ(rig.ts.prompter.shown.back().title, "Display Memory");
  EXPECT_EQ(rig.s.display.TraceDisplayMode, "Data");
  // The erase notifies the buttons last. Neither the hold reset nor the refused mode change adds a
  // call.
  EXPECT_EQ(rig.calls.back(), "buttons");
  rig.d.Command1_Click();
  EXPECT_FALSE(rig.d.Form.Visible);
  EXPECT_EQ(rig.calls.back(), "off");
}

}  // namespace
}  // namespace vorn
