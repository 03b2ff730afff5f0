/*
 * Exercises internal and external FM and AM from the Start functions down to what the simulated
 * synthesizer would put out. Internal modulation writes one cycle as a table of point records from
 * address 1024 and runs it as a list; external FM sends one command with a frequency word and a
 * scale; external AM loads a table of 4096 words. The tests also cover the limits of each call,
 * the forms that switch modulation off, and the status and boxes the panel is left with. Several
 * expected values are worked out anew from the sine, so they do not repeat the code under test.
 */
#include "siggen/synth_modulation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "siggen/synth_panel_controller.h"
#include "siggen/synth_remote_modes.h"
#include "siggen/tests/synth_fixture.h"

namespace vorn::test {
namespace {

struct ModulationFixture : PanelFixture {
  // A second name for the panel, needed where a test has a local p for a simulator point that
  // hides the fixture's p.
  SynthPanelController& panelController = p;
  // The commands after the table writes.
  std::vector<std::string> NonWrites() const {
    std::vector<std::string> out;
    for (const std::string& c : Received())
      if (c.rfind("57", 0) != 0) out.push_back(c);
    return out;
  }
  size_t TableWrites() const {
    size_t n = 0;
    // Counts only 14-byte records with a high address byte of 00, so writes to the area at 01 FC
    // and above are left out. Each comparison adds 0 or 1.
    for (const std::string& c : Received()) n += c.rfind("57 0E 00", 0) == 0;
    return n;
  }
};

TEST_F(ModulationFixture, InternalFmTableAndRunBytes) {
  FindAndLoad();
  // A negative deviation is taken by its size: -100 gives the same table as 100 kHz.
  EXPECT_EQ(StartFM(s, 1000, -100, 0.0f, "400hz", "on"), "OK");
  EXPECT_EQ(TableWrites(), 72u);
  EXPECT_EQ(NonWrites(), (std::vector<std::string>{"59 41 01", "51", "59 54 00",
                                                   "58 00 04 00 00 48 00 09"}));
  for (int i = 0; i < 72; ++i) {
    const SynthSimPoint p = sim.PointAt(1024 + 14 * i);
    // One whole sine cycle is spread over the 72 points: at i = 18 the angle is a quarter turn,
    // and the point lies at 1000.1 MHz.
    EXPECT_NEAR(p.f1Hz, 1e9 + 100e3 * std::sin(i * 6.2832 / 72), 2.5) << i;
    EXPECT_NEAR(p.level1Dbm, 0.0, 0.05) << i;
    EXPECT_EQ(p.code1, 0x30) << i;
  }
  EXPECT_EQ(panelController.Status[1], "Status: FM 400Hz");
  EXPECT_FALSE(panelController.ModulationOn);  // the remote start leaves it alone

  // The bare "400" and an empty rate both give 1 kHz, with 36 points (00 24) where 400 Hz has 72.
  for (const char* rate : {"1KHZ", "400", ""}) {
    Forget();
    EXPECT_EQ(StartFM(s, 1000, 10, 0.0f, rate, "ON"), "OK");
    EXPECT_EQ(TableWrites(), 36u) << rate;
    EXPECT_EQ(NonWrites().back(), "58 00 04 00 00 24 00 03") << rate;
    EXPECT_EQ(panelController.Status[1], "Status: FM 1kHz");
  }
}

TEST_F(ModulationFixture, RemoteRefusalsSendNothing) {
  FindAndLoad();
  struct Case {
    // The calls are wrapped so that each one runs inside the loop, after the logs are emptied.
    std::function<std::string()> call;
    const char* answer;
  };
  // Checks have an order: a deviation of 300 with a level of 40 is answered for the deviation. AM
  // refuses a negative depth, unlike the FM deviation. Answers ending in "Value reset." also send
  // nothing, so the caller has to ask again with a valid value.
  const Case cases[] = {
      {[&] { return StartFM(s, 0.29, 10, 0, "", "ON"); }, "Error. Freq outside valid range."},
      {[&] { return StartFM(s, 8192.1, 10, 0, "", "ON"); }, "Error. Freq outside valid range."},
      {[&] { return StartFM(s, 1000, 200.001, 0, "", "ON"); }, "Error. Deviation exceeds 200kHz."},
      {[&] { return StartFM(s, 1000, 300, 40, "", "ON"); }, "Error. Deviation exceeds 200kHz."},
      {[&] { return StartFM(s, 1000, 10, 17.06f, "", "ON"); }, "Error. Level outside valid range."},
      {[&] { return StartExtFM(s, 0.2, 10, 0, "ON"); }, "Value < 0.3MHz not allowed"},
      {[&] { return StartExtFM(s, 9000, 10, 0, "ON"); }, "Value > 8.192GHz not allowed"},
      {[&] { return StartAM(s, 0.29, 50, 0, "", "ON"); }, "Error. Frequency outside allowed range."},
      {[&] { return StartAM(s, 1000, 4.99f, 0, "", "ON"); }, "Error. Modulation depth is 5-90%."},
      {[&] { return StartAM(s, 1000, -50, 0, "", "ON"); }, "Error. Modulation depth is 5-90%."},
      {[&] { return StartAM(s, 1000, 50, 17.1f, "", "ON"); },
       "Error. Output level outside allowed range."},
      {[&] { return StartExtAM(s, 1000, 95, 0, "ON"); },
       "Maximum modulation depth is 90%. Value reset."},
      {[&] { return StartExtAM(s, 1000, 4, 0, "ON"); },
       "Minimum modulation depth is 5%. Value reset."},
  };
  for (const Case& c : cases) {
    Forget();
    EXPECT_EQ(c.call(), c.answer);
    EXPECT_TRUE(sim.Commands().empty()) << c.answer;
  }
  // The ends are allowed.
  EXPECT_EQ(StartFM(s, 0.3, 200, 17.04f, "", "ON"), "OK");
  // 8192 MHz, 90 % and -25 dBm all sit exactly on their limits.
  EXPECT_EQ(StartAM(s, 8192, 90, -25, "", "on"), "OK");
  EXPECT_EQ(StartAM(s, 0.3, 5, 17, "", "ON"), "OK");
}

TEST_F(ModulationFixture, OffForms) {
  FindAndLoad();
  struct Case {
    std::function<std::string()> call;
  };
  // The first case has a frequency, deviation and level that would each be refused when starting;
  // off must ignore them.
  const Case cases[] = {{[&] { return StartFM(s, -1, 999, 99, "", "off"); }},
                        {[&] { return StartFM(s, 1000, 10, 0, "", ""); }},
                        {[&] { return StartExtFM(s, 1000, 10, 0, "on"); }},  // exactly "ON" only
                        {[&] { return StartAM(s, 1000, 50, 0, "", "OFF"); }},
                        {[&] { return StartExtAM(s, 1000, 50, 0, "On"); }}};
  for (const Case& c : cases) {
    Forget();
    // An earlier stop has already left "Status: CW", so another text is set to show that this call
    // writes it.
    panelController.Status[1] = "Status: FM 1kHz";
    EXPECT_EQ(c.call(), "OK");
    EXPECT_EQ(Received(), (std::vector<std::string>{"59 41 00"}));
    EXPECT_EQ(panelController.Status[1], "Status: CW");
  }
}

TEST(ExternalFm, DeviationSnapAndScale) {
  // Only 10, 20 and 40 kHz exist. The switch points are 15 and 30, and each belongs to the higher
  // step: 14.9 gives 10, 15 gives 20.
  for (auto [asked, snapped] : {std::pair{14.9, 10.0}, {15.0, 20.0}, {29.9, 20.0}, {30.0, 40.0},
                                {-5.0, 10.0}, {200.0, 40.0}})
    EXPECT_EQ(SnapExtDeviation(asked), snapped) << asked;
  struct Case {
    double kHz, fHz;
    int scale;
  };
  // The scale depends on deviation and band. 40 kHz takes 4 at 4 GHz and 8 at 3 GHz, while at 100
  // MHz it takes 800, or 20 per kHz, as does 10 kHz at 0.3 MHz with 200.
  const Case cases[] = {{20, 300e6, 16}, {20, 600e6, 16}, {40, 100e6, 800}, {10, 5e9, 1},
                        {40, 4e9, 4},    {40, 3e9, 8},    {20, 1.5e9, 8},   {10, 200e6, 32},
                        {10, 0.3e6, 200}};
  for (const Case& c : cases) EXPECT_EQ(ExtFmDeviationScale(c.kHz, c.fHz), c.scale) << c.fHz;
}

TEST_F(ModulationFixture, ExternalFmCommand) {
  FindAndLoad();
  EXPECT_EQ(StartExtFM(s, 100, 35, 0, "ON"), "OK");
  const std::vector<std::string> sent = Received();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], "59 41 01");
  EXPECT_EQ(sent[1].substr(0, 2), "5A");
  // The first 15 characters are the command byte and a four-byte frequency word; the scale
  // follows, 03 20 being 800. The requested 35 kHz was snapped to 40, so the word is 100 MHz less
  // 40 kHz, counted in tenths of a hertz.
  EXPECT_EQ(sent[1].substr(15), "00 00 03 20");  // 40 kHz at 100 MHz: 800
  EXPECT_EQ(sim.ExtFmWord(), 999600000u);        // 99.96 MHz in the direct band
  EXPECT_EQ(panelController.Text7, "40.0");
  EXPECT_EQ(panelController.Text1, "100.00000");
  EXPECT_EQ(panelController.Status[1], "Status: Ext FM");
}

TEST(AmVoltageModel, CarrierAmplitude) {
  struct Case {
    float level, depth;
    double fHz;
    double carrierDbm;
  };
  // The carrier is lowered to leave room for the peak. A depth of 50 % adds 20 * log10(1.5) = 3.52
  // dB, so at 1 GHz 2.48 dBm peaks at 6 dBm, and at 4 GHz 6.48 peaks at 10. With 5 % the peak is
  // only 0.42 dB higher, hence 5.58.
  const Case cases[] = {{0, 50, 1e9, 0.0},   {10, 50, 1e9, 2.48},  {10, 50, 4e9, 6.48},
                        {-25, 90, 1e9, 0.0}, {-25, 90, 5e9, 0.0}, {17, 5, 3e9, 5.58}};
  for (const Case& c : cases)
    EXPECT_NEAR(AmLevel(AmCarrierAmplitude(c.level, c.depth / 100.0f, c.fHz)), c.carrierDbm, 0.01)
        << c.level << " dBm " << c.depth << " %";
  // AmVolts and AmLevel must undo each other.
  EXPECT_NEAR(AmLevel(AmVolts(-7.5f)), -7.5, 1e-4);
}

TEST_F(ModulationFixture, InternalAmEnvelope) {
  FindAndLoad();
  EXPECT_EQ(StartAM(s, 1000, 50, 0, "400hz", "ON"), "OK");
  EXPECT_EQ(TableWrites(), 72u);
  EXPECT_EQ(NonWrites().back(), "58 00 04 00 00 48 00 09");
  for (int i = 0; i < 72; ++i) {
    const SynthSimPoint p = sim.PointAt(1024 + 14 * i);
    // At 50 % depth the envelope runs from +3.52 dB at i = 18 down to -6.02 dB at i = 54, while
    // the frequency stays put.
    const double envelope = 20.0 * std::log10(1.0 + 0.5 * std::sin(i * 6.2832 / 72));
    EXPECT_NEAR(p.f1Hz, 1e9, 2.5);
    EXPECT_NEAR(p.level1Dbm, envelope, 0.05) << i;
  }
  EXPECT_EQ(panelController.Status[1], "Status: AM 400Hz");
}

TEST_F(ModulationFixture, ExternalAmTable) {
  FindAndLoad();
  panelController.SetCheck(1, true);
  EXPECT_EQ(StartExtAM(s, 9000, 50, 0, "ON"), "OK");  // the carrier limited to 8192 MHz
  EXPECT_EQ(panelController.Text1, "8192.00000");
  EXPECT_EQ(panelController.Text24, "50.0");
  EXPECT_FALSE(panelController.CheckValue(1));
  // "YS" alone, then 32 writes of 256 bytes.
  std::vector<size_t> sizes;
  bool afterYs = false;
  for (const SimDriverCall& c : drv.Calls()) {
    if (c.call != SimCall::Write) continue;
    // The flag is set before the size is stored, so "YS" itself is the first of the 33 sizes.
    if (c.text == "YS") afterYs = true;
    if (afterYs) sizes.push_back(c.text.size());
  }
  ASSERT_EQ(sizes.size(), 33u);
  EXPECT_EQ(sizes[0], 2u);
  for (size_t i = 1; i < sizes.size(); ++i) EXPECT_EQ(sizes[i], 256u);

  // 32 * 256 = 8192 bytes make 4096 two-byte words.
  ASSERT_EQ(sim.ExtAmWords().size(), 4096u);
  EXPECT_NEAR(sim.ExtAmLevel(0, 8192e6), 20.0 * std::log10(0.5), 0.05);     // trough
  EXPECT_NEAR(sim.ExtAmLevel(4095, 8192e6), 20.0 * std::log10(1.5), 0.05);  // peak
  // The carrier level is crossed in the middle, between words 2047 and 2048.
  EXPECT_LT(sim.ExtAmLevel(2047, 8192e6), 0.0);
  EXPECT_GT(sim.ExtAmLevel(2048, 8192e6), -0.01);
  // A larger word means less output, so the words may only fall or stay equal from trough to peak.
  for (size_t i = 1; i < 4096; ++i) EXPECT_LE(sim.ExtAmWords()[i], sim.ExtAmWords()[i - 1]);
  EXPECT_EQ(panelController.Status[1], "Status: AM Ext");
  EXPECT_FALSE(panelController.OptionValue(PanelOption::FmOff));
}

}  // namespace
}  // namespace vorn::test
