/*
 * Checks the basic settings (CW, phase, RF off, trigger, lock status and hardware information)
 * straight against the session, without the panel controller. Each call is judged by its answer
 * text, by the exact commands the simulated synthesizer received and by what the simulator decodes
 * from them. Find has to connect the session first, except in the hardware information test, which
 * opens the link itself. The phase word arithmetic is tested alone and needs no synthesizer.
 */
#include "siggen/synth_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "siggen/tests/synth_fixture.h"

namespace vorn::test {
namespace {

using SynthSettings = SynthFixture;

TEST_F(SynthSettings, CwChecksRoundsAndRunsTheCwPoint) {
  Find();
  struct Case {
    double fMHz;
    float level;
    const char* answer;
    double fHz;       // what the synthesizer then puts out
    double levelDbm;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The two checks treat rounding differently. The frequency is rounded to whole hertz first, so
  // 299999.6 Hz passes as 300000 while 299999.4 Hz is refused. The level is checked as given and
  // rounded to tenths afterwards, so 17.01 is refused although it would round to 17.0. NaN fails
  // every ordered comparison, so a check that only looks for values beyond the limits would let it
  // through.
  const Case cases[] = {
      {3000, 0.0f, "OK", 3e9, 0.0},
      {1000, 16.96f, "OK", 1e9, 17.0},  // rounded after the check
      {1000, -12.34f, "OK", 1e9, -12.3},
      {1000, 17.01f, "Error. Invalid level.", 0, 0},
      {1000, -25.01f, "Error. Invalid level.", 0, 0},
      {1000, std::numeric_limits<float>::quiet_NaN(), "Error. Invalid level.", 0, 0},
      {0.2999996, 0.0f, "OK", 300000, 0.0},  // rounds to 300 kHz
      {0.2999994, 0.0f, "Error. Invalid frequency.", 0, 0},
      {8192.0000004, 17.0f, "OK", 8192e6, 17.0},
      {8192.000001, 0.0f, "Error. Invalid frequency.", 0, 0},
      {nan, 0.0f, "Error. Invalid frequency.", 0, 0},
      {9000, 30.0f, "Error. Invalid frequency.", 0, 0},  // frequency checked first
  };
  for (const Case& c : cases) {
    Forget();
    EXPECT_EQ(SetCW(s, c.fMHz, c.level), c.answer) << c.fMHz << " " << c.level;
    if (std::string(c.answer) != "OK") {
      // A refused setting must leave the synthesizer alone: not even a query goes out.
      EXPECT_TRUE(sim.Commands().empty()) << c.fMHz;
      continue;
    }
    const std::vector<std::string> sent = Received();
    ASSERT_EQ(sent.size(), 2u);
    // Writes 14 bytes (0E) to the CW point at 01 FC 10; the next command runs the point at that
    // same address. The record itself is checked through the decoded output below.
    EXPECT_EQ(sent[0].substr(0, 14), "57 0E 01 FC 10");
    EXPECT_EQ(sent[1], "59 49 01 FC 10");
    EXPECT_NEAR(sim.Output().f1Hz, c.fHz, 20.0);
    EXPECT_NEAR(sim.Output().level1Dbm, c.levelDbm, 0.05);
  }
  EXPECT_EQ(s.state.CWFrequencyHz, 0.0);  // only SetFrequency sets it
}

// The oracle: every CW record, decoded by the simulated synthesizer through its own
// tables, gives the asked frequency and level.
TEST_F(SynthSettings, CwOutputMatchesAcrossTheBand) {
  Find();
  std::vector<double> freqs = {0.3, 0.35, 0.7, 0.999, 1, 2.05, 3, 4.1, 8.2, 30, 50, 75, 124.9,
                               125, 250, 1000, 2000, 4000, 5600, 7999, 8000, 8100, 8192};
  // The fixed list holds the limits and likely band edges; this adds a little over 220 frequencies
  // evenly spaced on a logarithmic scale, so low bands are covered as densely as high ones.
  for (double f = 0.3; f < 8192; f *= 1.047) freqs.push_back(f);
  for (double fMHz : freqs) {
    // Both ends of the level range and values between, all in whole tenths so that rounding does
    // not shift them.
    for (float level : {-25.0f, -12.3f, 0.0f, 9.9f, 17.0f}) {
      ASSERT_EQ(SetCW(s, fMHz, level), "OK");
      const SynthSimPoint& p = sim.Output();
      // The same rounding to whole hertz that SetCW applies, so the comparison is with the
      // frequency really asked for.
      const double fHz = std::floor(fMHz * 1e6 + 0.5);
      EXPECT_NEAR(p.f1Hz, fHz, fHz >= 4e9 ? 10.0 : 5.0) << fMHz;
      EXPECT_NEAR(p.level1Dbm, level, 0.05) << fMHz << " MHz " << level << " dBm";
      // The second synthesizer stays at 3 dBm whatever level is asked for.
      EXPECT_NEAR(p.level2Dbm, 3.0, 0.05) << fMHz;
      EXPECT_TRUE(p.bandOk) << fMHz;
    }
  }
}

TEST(PhaseWords, WordsAndDivisors) {
  struct Case {
    double phi;
    double fMHz;
    PhaseEdge edge;
    int word;
  };
  // A full turn is 16384, so 90 degrees is 4096. The divisor is 6.25 in the band at 125 MHz and
  // doubles with each octave: 12.5 at 250, 25 at 500, 50 at 1000 and 200 at 4000. For example, 180
  // degrees at 500 MHz gives 8192 / 25 = 327.68, so 328. The edge argument matters only at 125
  // MHz; the other edges belong to the band above even when it is Exclusive.
  const Case cases[] = {
      {90, 1000, PhaseEdge::Exclusive, 82},    // 4096 / 50
      {-90, 100, PhaseEdge::Exclusive, 4096},  // |phi|, no division below the bands
      {90, 125, PhaseEdge::Exclusive, 4096},   // 125 is not above 125
      {90, 125, PhaseEdge::Inclusive, 655},    // SetPhase divides from 125 on
      {400, 100, PhaseEdge::Exclusive, 16384}, // limited to 360
      {360, 4000, PhaseEdge::Exclusive, 82},
      {360, 3999, PhaseEdge::Exclusive, 164},
      {180, 500, PhaseEdge::Exclusive, 328},
      {180, 250, PhaseEdge::Exclusive, 655},
      {0.010986328125, 100, PhaseEdge::Exclusive, 0},  // 0.5: halves to even
      {0.032958984375, 100, PhaseEdge::Exclusive, 2},  // 1.5
  };
  for (const Case& c : cases)
    EXPECT_EQ(DividePhaseWord(PhaseWord(c.phi), c.fMHz, c.edge), c.word) << c.phi << " " << c.fMHz;
  EXPECT_EQ(PhaseWordScale(100e6, 4096), 4096);
  // PhaseWordScale takes hertz, not megahertz, and leaves the word undivided at exactly 125 MHz.
  EXPECT_EQ(PhaseWordScale(125e6, 4096), 4096);
  EXPECT_EQ(PhaseWordScale(125.1e6, 4096), 655);
  EXPECT_EQ(PhaseWordScale(5e9, 16384), 82);
}

TEST_F(SynthSettings, PhaseCommands) {
  Find();
  struct Case {
    double fMHz;
    float phi;
    const char* answer;
    const char* sent;
  };
  // The word follows 59 51 with the high byte first, and no query precedes it. The 125 MHz case
  // shows that SetPhaseDeg uses the exclusive edge: 10 00 is the undivided 4096.
  const Case cases[] = {
      {1000, 90, "OK", "59 51 00 52"},
      {100, -90, "OK", "59 51 10 00"},
      {125, 90, "OK", "59 51 10 00"},
      {100, 400, "OK", "59 51 40 00"},
      {0.3, 10, "OK", "59 51 01 C7"},
      {9000, 10, "Error. Incorrect Freq value.", nullptr},
      {0.29, 10, "Error. Incorrect Freq value.", nullptr},
  };
  for (const Case& c : cases) {
    Forget();
    EXPECT_EQ(SetPhaseDeg(s, c.fMHz, c.phi), c.answer);
    if (c.sent)
      EXPECT_EQ(Received(), (std::vector<std::string>{c.sent}));
    else
      EXPECT_TRUE(sim.Commands().empty());
  }
}

TEST_F(SynthSettings, RfOffParksTheCwPoint) {
  Find();
  ASSERT_EQ(SetCW(s, 1000, 0), "OK");
  Forget();
  EXPECT_EQ(RFOff(s), "OK");
  const std::vector<std::string> sent = Received();
  // RF off has no command of its own: the CW point is rewritten with 193 MHz at the lowest level,
  // -25 dBm, and run.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].substr(0, 14), "57 0E 01 FC 10");
  EXPECT_EQ(sent[1], "59 49 01 FC 10");
  EXPECT_NEAR(sim.Output().f1Hz, 193e6, 1.0);
  EXPECT_NEAR(sim.Output().level1Dbm, -25.0, 0.05);
  EXPECT_EQ(panel.events, (std::vector<std::string>{"RfOff"}));
}

TEST_F(SynthSettings, TriggerModes) {
  Find();
  struct Case {
    int16_t mode;
    int sent;
  };
  // 0 and 1 are sent as they are; the other values tried, negative ones included, become 2. The
  // state and the panel get the mode sent, not the one asked for.
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{7, 2}, Case{-1, 2}, Case{0, 0}}) {
    Forget();
    const uint32_t t0 = clock.NowMs();
    EXPECT_EQ(SetTrigger(s, c.mode), "OK");
    // SetTrigger takes at least 20 ms on the fixture's clock.
    EXPECT_GE(ElapsedMs(t0, clock.NowMs()), 20u);
    EXPECT_EQ(sim.CommandNames(), (std::vector<std::string>{"Q", "YT"}));
    EXPECT_EQ(sim.TriggerMode(), c.sent);
    EXPECT_EQ(s.state.TriggerMode, c.sent);
    EXPECT_EQ(panel.events, (std::vector<std::string>{"Trigger" + std::to_string(c.sent)}));
  }
  // No answer: the message, no command, the mode in force kept.
  ASSERT_EQ(SetTrigger(s, 1), "OK");
  // The Q query now goes unanswered, so SetTrigger gives up before it sends YT.
  sim.SetAliveReply(std::nullopt);
  Forget();
  EXPECT_EQ(SetTrigger(s, 2), "Error. No Response.");
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "No Response");
  EXPECT_EQ(prompter.shown[0].title, "Trigger mode");
  EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Critical);
  EXPECT_EQ(s.state.TriggerMode, 1);
  EXPECT_EQ(sim.TriggerMode(), 1);
}

TEST_F(SynthSettings, LockStatusTexts) {
  Find();
  struct Case {
    std::optional<uint8_t> status;
    const char* text;
  };
  // Only bits 0 and 2 count: FA has both clear and reads as locked, 07 has both set. Without a
  // status byte the answer is Unknown, whereas the panel keeps its old text.
  const Case cases[] = {{0x00, "Locked"},        {0x01, "Unlocked!"},
                        {0x04, "AGC unlocked!"}, {0x05, "PLL and AGC Unlocked!"},
                        {0xFA, "Locked"},        {0x07, "PLL and AGC Unlocked!"},
                        {std::nullopt, "Unknown"}};
  for (const Case& c : cases) {
    sim.SetStatusByte(c.status);
    EXPECT_EQ(synth.LockStatus(), c.text);
  }
}

TEST_F(SynthSettings, HardwareInfo) {
  ASSERT_EQ(s.link.OpenSynth(kSynthDescription), "OK");
  IdentityRecords r;
  ASSERT_TRUE(ReadSynthHardwareInfo(s, r));
  EXPECT_EQ(r[1], "VornSource ");
  EXPECT_EQ(r[2], "1234 B0007 ");
  EXPECT_EQ(r[10], "2.1");  // the firmware version in place of record 10
  EXPECT_EQ(r[15], sim.IdentityRecord(15));
  const std::vector<std::string> sent = Received();
  // One command to begin with, two for each of the 15 records, and the version query at the end.
  ASSERT_EQ(sent.size(), 1u + 15 * 2 + 1);
  EXPECT_EQ(sent[1], "50 0B 00 00");
  // Records lie 11 bytes (0B) apart, so record 15 starts at 14 * 11 = 154, or 9A.
  EXPECT_EQ(sent[29], "50 0B 00 9A");
  EXPECT_EQ(sent.back(), "56");

  // The synthesizer is lost after the second record: the reading stops there.
  IdentityRecords partial;
  drv.UnplugAfterReading(sim, 1 + 12 + 11);
  EXPECT_FALSE(ReadSynthHardwareInfo(s, partial));
  EXPECT_EQ(partial[2], "1234 B0007 ");
  EXPECT_EQ(partial[3], "");
  // The version is read last, so a reading that breaks off leaves this entry empty.
  EXPECT_EQ(partial[10], "");
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].title, "Hardware Info");
}

}  // namespace
}  // namespace vorn::test
