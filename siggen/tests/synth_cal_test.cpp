#include "siggen/synth_cal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "siggen/tests/synth_fixture.h"
#include "sim/synth_level_model.h"

namespace vorn::test {
namespace {

// A 70-byte record of level(j) for j = 1..35, in 0.1 dB sign and magnitude.
std::string MakeRecord(const std::function<double(int)>& level) {
  std::string r;
  for (int j = 1; j <= 35; ++j) {
    const double v = level(j);
    const int m = static_cast<int>(std::lround(std::fabs(v) * 10.0));
    r.push_back(static_cast<char>(((m >> 8) & 127) | (v < 0 ? 128 : 0)));
    r.push_back(static_cast<char>(m & 255));
  }
  return r;
}

TEST(SynthLevelWord, InOneRecord) {
  const std::string fallingA = MakeRecord([](int j) { return 11.0 - j; });
  const std::string risingB = MakeRecord([](int j) { return -24.0 + (j - 1); });
  const std::string flat =
      MakeRecord([](int j) { return j <= 7 ? 13.0 - j : j <= 12 ? 5.0 : 17.0 - j; });
  struct Case {
    const std::string* record;
    float level;
    int direction;
    int word;
  };
  const Case cases[] = {
      {&fallingA, 0.0f, 1, 5120},    // best 11, c0 = 2, c1 = -1, u = 11
      {&fallingA, -3.5f, 1, 6240},   // u = 14.5
      {&fallingA, 20.0f, 1, 0},      // u = -9, below the words
      {&fallingA, -40.0f, 1, 16383}, // u = 51, clamped
      {&risingB, 0.0f, -1, 11600},   // best 25, u = 25 x 464
      {&risingB, -24.0f, -1, 464},   // the first step
      // Three equal values around the best step: slope 0.001 instead; a level on them
      // gives u = best - 2, 0.1 dB off them a word at an end.
      {&flat, 5.0f, 1, (9 - 2) * 320 + 1600},
      {&flat, 5.1f, 1, 16383},
      {&flat, 4.9f, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SynthLevelWordInRecord(*c.record, c.level, c.direction), c.word) << c.level;
  EXPECT_FLOAT_EQ(CalRecordLevel(fallingA, 1), 10.0f);
  EXPECT_FLOAT_EQ(CalRecordLevel(risingB, 1), -24.0f);
  // A short or missing record reads as 0 dBm everywhere instead of past its end.
  EXPECT_FLOAT_EQ(CalRecordLevel(fallingA.substr(0, 3), 2), 0.0f);
  EXPECT_EQ(SynthLevelWordInRecord({}, 0.0f, 1), (17 - 2) * 320 + 1600);
}

TEST(SynthLevelWord, InterpolationBetweenRecordsRoundsDown) {
  EXPECT_EQ(InterpolateLevelWords(5120, 5441, 0.5f), 5280);
  EXPECT_EQ(InterpolateLevelWords(5441, 5120, 0.5f), 5280);  // floor(-160.5) = -161
  EXPECT_EQ(InterpolateLevelWords(0, 100, -0.01f), 0);
  EXPECT_EQ(InterpolateLevelWords(16383, 16383, 1.0f), 16383);
}

TEST(SynthLevelWord, GridAndRecordChoice) {
  struct Grid {
    int32_t k;
    double f;
  };
  for (const Grid g : {Grid{0, 200e3}, Grid{1, 300e3}, Grid{4, 600e3}, Grid{5, 1e6}, Grid{7, 4e6},
                       Grid{9, 16e6}, Grid{10, 50e6}, Grid{11, 100e6}, Grid{169, 8000e6}}) {
    EXPECT_DOUBLE_EQ(SynthLevelIndexToFreq(g.k), g.f);
    EXPECT_EQ(SynthFreqToLevelIndex(g.f), g.k) << g.f;
  }
  EXPECT_EQ(SynthFreqToLevelIndex(700e3), 4);
  EXPECT_EQ(SynthFreqToLevelIndex(30e6), 9);
  EXPECT_EQ(SynthFreqToLevelIndex(8100e6), 171);

  // Record r answers level 0 with the word 5120 + 32 r, so the word tells which records
  // were used and how they were mixed.
  SynthCalTables t;
  for (int r = 1; r <= kCalRecords; ++r) {
    t.CalTableA += MakeRecord([r](int j) { return 10.0 + 0.1 * r - (j - 1); });
    t.CalTableB += MakeRecord([r](int j) { return -24.0 - 0.1 * r + (j - 1); });
  }
  auto word = [](int r) { return 5120 + 32 * r; };
  struct Case {
    double f;
    int expected;
  };
  const Case cases[] = {
      {1e6, word(5)},   {4e6, word(7)},      {100e6, word(11)},   {8000e6, word(169)},
      {8100e6, word(169)},                    // beyond the grid: record 169 alone
      {700e3, word(4) + 8},                   // records 4 and 5, frac 0.25
      {30e6, word(9) + 13},                   // records 9 and 10, frac 14/34
      {75e6, word(10) + 16},                  // half way between 50 and 100 MHz
      {250e3, word(1)},  {0.0, word(1)},  {-5.0, word(1)},  // below the grid: record 1
  };
  for (const Case& c : cases) EXPECT_EQ(SynthLevelWordAt(t, c.f, 0.0f, 1), c.expected) << c.f;
  // Output 2 (and any output but 1) reads table B in the other direction.
  EXPECT_EQ(SynthLevelWordAt(t, 100e6, 0.0f, 2), static_cast<int>(std::lround((25 + 1.1) * 464)));
  EXPECT_EQ(SynthLevelWordAt(t, 100e6, 0.0f, 7), SynthLevelWordAt(t, 100e6, 0.0f, 2));
}

using SynthCalLoad = SynthFixture;

TEST_F(SynthCalLoad, ReadsTheFourBlocks) {
  ASSERT_EQ(s.link.OpenSynth(kSynthDescription), "OK");
  SynthCalTables t;
  ASSERT_TRUE(LoadCalEEPROM(s.link, t, &progress, &pump));
  EXPECT_EQ(t.CalTableA, sim.CalTable(1));
  EXPECT_EQ(t.CalTableB, sim.CalTable(2));
  ASSERT_EQ(t.CalTableC.size(), 7002u);
  ASSERT_EQ(t.CalTableD.size(), 7002u);
  EXPECT_EQ(static_cast<uint8_t>(t.CalTableC[7001]), sim.CalMemory()[8151]);
  EXPECT_EQ(static_cast<uint8_t>(t.CalTableD[7001]), sim.CalMemory()[39257]);
  EXPECT_EQ(pump.count, 169 * 2 + 70 * 2);
  EXPECT_EQ(progress.values.front(), 0);
  EXPECT_EQ(progress.values.back(), 100);
  EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));
  const std::vector<std::string> sent = Received();
  EXPECT_EQ(sent.front(), "50 46 1F D8");   // 70 bytes at 8152
  EXPECT_EQ(sent[169], "50 46 4F 00");      // table B at 20224
  EXPECT_EQ(sent[338], "50 64 04 7E");      // block C at 1150
  EXPECT_EQ(sent[408], "50 02 1F D6");      // its last 2 bytes at 8150
  EXPECT_EQ(sent.back(), "50 02 99 58");    // block D's last 2 bytes at 39256
}

TEST_F(SynthCalLoad, ShortRepliesAreAskedAgainOrKeptShort) {
  ASSERT_EQ(s.link.OpenSynth(kSynthDescription), "OK");
  SynthCalTables t;
  drv.CutNextReply(sim, 30);  // the first record arrives short
  ASSERT_TRUE(LoadCalEEPROM(s.link, t, &progress, &pump));
  EXPECT_EQ(t.CalTableA, sim.CalTable(1));
  const std::vector<std::string> sent = Received();
  EXPECT_EQ(sent[0], sent[1]);  // the same address asked again
  EXPECT_EQ(sent.size(), 169u * 2 + 142 + 1);
}

TEST_F(SynthCalLoad, ARecordThatNeverArrivesFailsWithoutChangingTheTables) {
  ASSERT_EQ(s.link.OpenSynth(kSynthDescription), "OK");
  SynthCalTables t;
  t.CalTableA = "old";
  drv.SetSilent(sim, true);
  const uint32_t t0 = clock.NowMs();
  EXPECT_FALSE(LoadCalEEPROM(s.link, t, &progress, &pump));
  EXPECT_EQ(t.CalTableA, "old");
  EXPECT_EQ(sim.CommandNames().size(), static_cast<size_t>(kCalRecordAttempts));
  EXPECT_EQ(ElapsedMs(t0, clock.NowMs()), kCalRecordAttempts * 4000u);
}

TEST_F(SynthCalLoad, ShortBlockCReplyIsAppendedAsItIs) {
  ASSERT_EQ(s.link.OpenSynth(kSynthDescription), "OK");
  SynthCalTables t;
  // Let tables A and B through, then cut the first block C reply to 40 bytes.
  drv.ClearCalls();
  pump.onYield = [&](long n) {
    if (n == 2 * kCalRecords) drv.CutNextReply(sim, 40);
  };
  ASSERT_TRUE(LoadCalEEPROM(s.link, t, &progress, &pump));
  EXPECT_EQ(t.CalTableC.size(), 7002u - 60u);
  EXPECT_EQ(t.CalTableD.size(), 7002u);
}

}  // namespace
}  // namespace vorn::test
