/*
 * Clicks the handlers of the mixer chooser and IF cable controllers without a window and checks
 * messages, visibility and the state of a simulated generator. Every case builds its own MixerRig,
 * so no connection or stored loss carries over. The chooser works on the rig's selection object,
 * so what was applied or closed there beforehand decides what its button has to reconnect.
 */
#include <gtest/gtest.h>

#include "mixer/tests/mixer_rig.h"

namespace vorn::test {
namespace {

constexpr const char* kNotReconnected =
    "External LO signal generator and power meter not re-connected. Please re-select.";

TEST(MixerChooser, ReconnectsOnlyWhenReady) {
  struct Case {
    const char* name;
    bool apply;
    bool unplug;
    std::vector<std::string> messages;
    int searches;  // generator objects made by the button
  } cases[] = {
      {"not ready: no instrument touched", false, false, {}, 0},
      {"ready: reconnected", true, false, {}, 1},
      {"ready, LO unplugged: one message, window still opens", true, true, {kNotReconnected}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MixerRig rig;
    if (c.apply) rig.Apply(3, kInternalMeter);
    rig.svc.prompter.shown.clear();
    // Taken after Apply, so that generator objects made while applying the selection are not
    // counted as the button's.
    const int made = rig.generatorsMade;
    rig.generator.present = !c.unplug;
    MixerChooserController chooser(*rig.sel, rig.ext, rig.svc.Get());
    chooser.Visible = true;
    std::vector<MixerMeasurement> opened;
    chooser.OpenMeasurement = [&](MixerMeasurement m) { opened.push_back(m); };
    chooser.Button_Click(MixerMeasurement::Isolation);
    EXPECT_EQ(rig.svc.prompter.MessageTexts(), c.messages);
    EXPECT_EQ(rig.generatorsMade - made, c.searches);
    EXPECT_EQ(opened, std::vector<MixerMeasurement>{MixerMeasurement::Isolation});
    EXPECT_FALSE(chooser.Visible);
  }
}

TEST(MixerChooser, ReconnectsAGeneratorThatAMixerWindowClosed) {
  MixerRig rig;
  rig.Apply(3, kInternalMeter);
  // The selection stays applied while its generator is closed. SetLOSigGen returning 1 at the end
  // shows that the click restored a link that takes settings.
  rig.sel->CloseLOSigGen();
  ASSERT_FALSE(rig.generator.connected);
  MixerChooserController chooser(*rig.sel, rig.ext, rig.svc.Get());
  chooser.Button_Click(MixerMeasurement::ConversionLoss);
  EXPECT_TRUE(rig.generator.connected);
  EXPECT_EQ(rig.sel->SetLOSigGen(2e9, 0), 1);
}

TEST(IfCable, ApplyAndClose) {
  // Negative or non-numeric text stores 0, and text after a leading number is dropped. Rounding
  // affects only the box: 0.456 is stored in full but shown as 0.46.
  struct Case {
    const char* typed;
    double stored;
    const char* shown;
  } cases[] = {{"-3", 0, "0"}, {"abc", 0, "0"}, {"0.456", 0.456, "0.46"}, {"1.2dB", 1.2, "1.2"}, {"", 0, "0"}};
  for (const auto& c : cases) {
    MixerRig rig;
    IfCableController cable(*rig.sel);
    cable.Visible = true;
    cable.Text1 = c.typed;
    cable.Apply_Click();
    EXPECT_EQ(rig.sel->Get_P2_CableLoss(), c.stored) << c.typed;
    EXPECT_EQ(cable.Text1, c.shown);
    EXPECT_FALSE(cable.Visible);
  }
}

}  // namespace
}  // namespace vorn::test
