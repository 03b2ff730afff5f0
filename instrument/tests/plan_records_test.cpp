/*
 * Checks the bytes that carry a sweep plan to the analyser, from the segment table and 60-byte
 * records to mode commands and framed batches, and also the calibration status text. FillLevels
 * supplies a level table with easily computed DAC values, which EncoderFixture loads before each
 * of its tests. Its Run feeds points in order to a PlanEncoder and empties the encoder whenever a
 * batch is reported ready. Expected bytes are written out or rebuilt from ComputeSynthWords, so
 * framing and packing are checked apart from the word calculation.
 */
#include "instrument/plan_records.h"

#include <gtest/gtest.h>

#include <cmath>

#include "instrument/instrument_tables.h"
#include "instrument/plan_words.h"

namespace vorn {
namespace {

// Appends byte by byte, so zero bytes inside a command survive; a string made from a plain literal
// would end at the first one.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// Level records whose DAC value is 400 at 0 dBm and 15 counts per 0.5 dB below.
void FillLevels(InstrumentTablesState& t) {
  std::string rec(180, '\0');
  for (int k = 1; k <= 36; ++k) {
    const double l = 10 - 0.5 * (k - 1);
    // Hundredths of a dBm, with the sign in bit 7 of the first byte. The last entry, k = 36, is
    // -7.5 dBm: 750 = 0x02EE is stored as 0x82 0xEE, and its DAC value 625 as 0x02 0x71.
    const int mag = static_cast<int>(std::lround(std::fabs(l) * 100));
    const int dac = 100 + 15 * (k - 1);
    const std::size_t o = 5u * (k - 1);
    rec[o] = static_cast<char>(((mag >> 8) & 0x7F) | (l < 0 ? 0x80 : 0));
    rec[o + 1] = static_cast<char>(mag & 0xFF);
    rec[o + 2] = static_cast<char>(dac >> 8);
    rec[o + 3] = static_cast<char>(dac & 0xFF);
  }
  t.LevelTableText.clear();
  for (int k = 0; k < 129; ++k) t.LevelTableText += rec;
  t.LevelTablesRead = true;
  t.P2OffsetTable.assign(129, '\x05');
}

TEST(SegmentTable, OneSegmentOf101PointsAtBandwidth6) {
  PlanUploadState p;
  p.SweepSegmentCount = 1;
  p.SweepSegmentTable[1] = {101, 0, 6};
  // Length 8 is the count byte plus one 7-byte segment: address 0x000100 = 256, 101 points, then 0
  // and bandwidth 6.
  EXPECT_EQ(SegmentTableCommand(p), 'W' + B({8, 0, 0, 0, 1, 0, 1, 0, 0, 101, 0, 6}));
}

TEST(SegmentTable, CountLimitsAndAddresses) {
  PlanUploadState p;
  p.SweepSegmentCount = 0;
  EXPECT_EQ(SegmentTableCommand(p), "");
  for (int e = 1; e <= 20; ++e) p.SweepSegmentTable[e] = {10 * e, 0, e % 11};
  // Seventeen segments are asked for but 16 go out, which makes the length byte 7 * 16 + 1 = 113.
  p.SweepSegmentCount = 17;
  const std::string w = SegmentTableCommand(p);
  ASSERT_EQ(w.size(), 1u + 1 + 3 + 1 + 16 * 7);
  EXPECT_EQ(static_cast<unsigned char>(w[1]), 7 * 16 + 1);
  EXPECT_EQ(static_cast<unsigned char>(w[5]), 16);
  // Segment 2 starts after segment 1's 10 points: 256 + 300 = 556 = 0x00022C.
  EXPECT_EQ(w.substr(13, 3), B({0, 2, 0x2C}));
}

TEST(PackRecord, WordsBigEndianAndShortFormCarriedBytes) {
  PlanWords w;
  for (int n = 1; n <= 14; ++n) w[n] = 0x01020304u * static_cast<uint32_t>(n) % 0xFFFFFFFFu;
  w[7] = 0xCD650020u;
  w[15] = 0x4F40;
  w[16] = 0x9B90;
  // Words 1 to 14 take four bytes each, so word 7 starts at byte 4 * 6 = 24; words 15 and 16 take
  // two each and end the record at byte 59.
  const PlanRecord r = PackPlanRecord(w);
  EXPECT_EQ(r[24], 0xCD);
  EXPECT_EQ(r[25], 0x65);
  EXPECT_EQ(r[26], 0x00);
  EXPECT_EQ(r[27], 0x20);
  EXPECT_EQ(r[56], 0x4F);
  EXPECT_EQ(r[57], 0x40);
  EXPECT_EQ(r[58], 0x9B);
  EXPECT_EQ(r[59], 0x90);
}

TEST(Commands, ListModeReturnToStartGoToPoint) {
  PlanUploadState p;
  EXPECT_EQ(ListModeCommand(p), "YA" + B({0}));
  EXPECT_EQ(ReturnToStartCommand(p), "Y9" + B({0}));
  p.PlanModeFlag = -1;
  p.ReturnToStart = 1;
  EXPECT_EQ(ListModeCommand(p), "YA" + B({1}));
  EXPECT_EQ(ReturnToStartCommand(p), "Y9" + B({1}));
  // The address is sent high byte first: 1 * 65536 + 252 * 256 + 16 = 130064.
  EXPECT_EQ(GoToPointCommand(kSinglePointAddress), "YI" + B({1, 252, 16}));
}

struct EncoderFixture : ::testing::Test {
  void SetUp() override { FillLevels(state.tables); }
  VnaState state;
  // Nothing is flushed after the loop, so the final records are returned only because AddPoint
  // also reports a batch ready at the last point.
  std::vector<std::string> Run(int points, double start, double step, float dBm, int base = 256) {
    PlanEncoder enc(state.planUpload, state.tables, base, points, start, step, kPlanIfOffset, dBm);
    std::vector<std::string> batches;
    for (int i = 0; i < points; ++i) {
      if (enc.AddPoint(i)) {
        batches.push_back(enc.Batch());
        enc.ClearBatch();
      }
    }
    return batches;
  }
};

TEST_F(EncoderFixture, FirstRecordFramedAtPlanStartAndItsBytes) {
  const auto batches = Run(101, 1e9, 1e6, 0.0f);
  ASSERT_FALSE(batches.empty());
  const std::string& b = batches[0];
  EXPECT_EQ(b.substr(0, 5), 'B' + B({60, 0, 1, 0}));
  // Independent: the words of the first point, plus level 400 x 16 and bit 3 in word 16,
  // P2 offset 5 in the low nibble of word 15.
  SynthPlanState s;
  ResetPlanState(s);
  PlanWords w;
  ComputeSynthWords(s, state.planUpload.VCOTables, 1e9, 1e9 + kPlanIfOffset, false, w);
  // Leaves the low nibble free for the P2 offset: 0x4F40 + 15 masks back to 0x4F40, and adding 5
  // gives 0x4F45.
  const uint32_t w15 = (static_cast<uint32_t>(w[15]) + 15) & 0xFFF0u;
  EXPECT_EQ(static_cast<unsigned char>(b[5 + 56]), (w15 + 5) >> 8);
  EXPECT_EQ(static_cast<unsigned char>(b[5 + 57]), (w15 + 5) & 0xFF);
  const uint32_t w16 = static_cast<uint32_t>(w[16]) | 400 * 16 | 8;
  EXPECT_EQ(static_cast<unsigned char>(b[5 + 58]), w16 >> 8);
  EXPECT_EQ(static_cast<unsigned char>(b[5 + 59]), w16 & 0xFF);
  for (int n = 1; n <= 14; ++n) {
    const uint32_t v = static_cast<uint32_t>(w[n]);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(static_cast<unsigned char>(b[5 + 4 * (n - 1) + k]), (v >> (24 - 8 * k)) & 0xFF) << n;
  }
}

TEST_F(EncoderFixture, SecondFullRecordCarriesAddress286AndShortFormsFollow) {
  // Points 1 MHz apart in one band: only the carried bytes change after point 1.
  const auto batches = Run(30, 1e9, 1e6, 0.0f);
  std::string all;
  for (const auto& b : batches) all += b;
  std::size_t pos = 0;
  int full = 0, shorts = 0;
  std::vector<int> addresses;
  // Records follow each other without a separator, so the walk depends on exact sizes: 5 header
  // bytes plus 60 for 'B', 15 in total for 'b'. A wrong size shows up as an unexpected letter.
  while (pos < all.size()) {
    if (all[pos] == 'B') {
      ++full;
      addresses.push_back((static_cast<unsigned char>(all[pos + 2]) << 16) |
                          (static_cast<unsigned char>(all[pos + 3]) << 8) | static_cast<unsigned char>(all[pos + 4]));
      pos += 65;
    } else {
      ASSERT_EQ(all[pos], 'b');
      ++shorts;
      pos += 15;
    }
  }
  EXPECT_EQ(full + shorts, 30);
  EXPECT_GE(shorts, 20);
  EXPECT_EQ(addresses[0], 256);
  // Force point 2 to be full: a band change between points 1 and 2.
  const auto b2 = Run(2, 1.4e9, 0.2e9, 0.0f);
  // 1.4 GHz lies in band 4 and 1.6 GHz in band 3. Two full records make 130 bytes, still under the
  // batch limit, so they leave together at the last point.
  std::string joined = b2[0];
  ASSERT_EQ(joined.size(), 130u);
  EXPECT_EQ(joined.substr(65, 5), 'B' + B({60, 0, 1, 30}));
}

TEST_F(EncoderFixture, BatchesAreSentPastThe139ByteMarkAndAtTheLastPoint) {
  const auto batches = Run(500, 1e9, 1e5, 0.0f);
  std::size_t total = 0;
  for (std::size_t i = 0; i < batches.size(); ++i) {
    total += batches[i].size();
    // A batch is closed by the record that takes it past the limit, so it overshoots by at most
    // one full record. The final batch is exempt because it may be short.
    if (i + 1 < batches.size()) {
      EXPECT_GT(batches[i].size(), kBatchLimit);
      EXPECT_LE(batches[i].size(), kBatchLimit + 65);
    }
  }
  EXPECT_GT(total, 500u * 15 - 1);
}

TEST_F(EncoderFixture, LevelWordsSourceOffAndCaps) {
  // 8 dBm is table entry 5, DAC 100 + 15 * 4 = 160, which holds at 5 GHz. At 7 GHz the level is
  // capped at 6 dBm, entry 9, so 8 and 6 dBm both give 220. For -100 dBm, 1000 << 4 | 8 = 0x3E88
  // becomes 0x3E98 after the OR.
  struct Case {
    float dBm;
    double f;
    int dac;     // expected level DAC bits (word 16 >> 4 & 0x3FF), before the 0x3E90 OR
    bool off;
  } cases[] = {
      {0.0f, 1e9, 400, false},  {8.0f, 5e9, 160, false}, {8.0f, 7e9, 220, false},
      {6.0f, 7e9, 220, false},  {-100.0f, 1e9, 1000, true},
  };
  for (const Case& c : cases) {
    VnaState s;
    FillLevels(s.tables);
    PlanEncoder enc(s.planUpload, s.tables, 256, 1, c.f, 0, kPlanIfOffset, c.dBm);
    enc.AddPoint(0);
    const PlanRecord& r = enc.LastRecord();
    const int w16 = r[58] * 256 + r[59];
    int expected = (c.dac << 4) | 8;
    if (c.off) expected |= 0x3E90;
    EXPECT_EQ(w16 & ~7, expected) << c.dBm << " dBm at " << c.f;
  }
}

TEST_F(EncoderFixture, LowFrequencyPointsAndBit3OfWord16) {
  Run(3, 899000.0, 1000.0, 0.0f);
  EXPECT_EQ(state.planUpload.LowFreqPoint[1], 1);
  EXPECT_EQ(state.planUpload.LowFreqPoint[2], 1);  // exactly 900 kHz
  EXPECT_EQ(state.planUpload.LowFreqPoint[3], 0);

  // Bit 3 is set at the first point and when the LO band changes.
  const auto recs = ComputePlanRecords(state, 256, 3, 92e6, 1e6, kPlanIfOffset, 0.0f);
  EXPECT_EQ(recs[0][59] & 8, 8);
  EXPECT_EQ(recs[1][59] & 8, 8);  // LO 93.3375 -> 94.3375 MHz: band 8 -> 7
  // The RF passes 93.75 MHz here and goes from band 8 to 7, but the LO stays in band 7, so an RF
  // band change alone does not set the bit.
  EXPECT_EQ(recs[2][59] & 8, 0);
}

TEST_F(EncoderFixture, OnePointUploadIsOneFullRecord) {
  const auto batches = Run(1, 2e9, 0, 0.0f, kSinglePointAddress);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].size(), 65u);
  EXPECT_EQ(batches[0].substr(0, 5), 'B' + B({60, 1, 252, 16}));
}

// CalLevel keeps its default, which a Port1Level of 0 matches. A question mark is expected when
// the levels differ or the calibration is interpolated.
TEST(PlanStatus, TextsByCalibrationFlags) {
  struct Case {
    bool s11, s21, twelve, ut, trl, s11s21, interp;
    double level;
    const char* text;
  } cases[] = {
      {true, false, false, false, false, false, false, 0, "S11 Cal"},
      {true, false, false, false, false, false, false, 1, "S11 Cal ?"},
      {false, true, false, false, false, false, true, 0, "S21 Cal ?"},
      {false, false, true, true, false, false, false, 5, "12 Term Cal (U/T)?"},
      {false, false, true, false, true, false, false, 0, "12 Term Cal (TRL)"},
      {false, false, true, false, false, false, false, 0.6, "12 Term Cal ?"},
      // The calibration's level is held in whole dBm: another level, even one that rounds to
      // it, is not the level it holds.
      {false, false, true, false, false, false, false, 0.5, "12 Term Cal ?"},
      {false, false, true, false, false, false, false, -0.4, "12 Term Cal ?"},
      {false, false, false, false, false, true, false, 0, "S11+S21 Cal"},
      // Flags of several calibrations: the one in force (S11 before S11+S21).
      {true, false, false, false, false, true, false, 0, "S11 Cal"},
  };
  for (const Case& c : cases) {
    VnaState s;
    s.cal.CalS11 = c.s11;
    s.cal.CalS21 = c.s21;
    s.cal.Cal12Term = c.twelve;
    s.cal.CalUT = c.ut;
    s.cal.CalTRL = c.trl;
    s.cal.CalS11S21 = c.s11s21;
    s.cal.InterpolateCal = c.interp;
    s.plan.Port1Level = c.level;
    EXPECT_EQ(PlanStatusText(s).value_or("none"), c.text);
  }
  VnaState none;
  EXPECT_FALSE(PlanStatusText(none).has_value());
}

}  // namespace
}  // namespace vorn
