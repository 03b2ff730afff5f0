/*
 * Checks the look-ups that turn a frequency and a level into a DAC word, and the smaller tables
 * read beside them. MakeRecord builds synthetic 180-byte level records, which are tested alone
 * through LevelWordInRecord and then joined into a 129-record table for LevelWordAt, which picks
 * records by grid index and interpolates between them. Other tests cover the grid and sensitivity
 * indices, the P2 offsets, the reference temperature and the memory read commands. Short tables,
 * empty tables and wild frequencies must still give results in range.
 */
#include "instrument/instrument_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

// A 180-byte level record: entry k (1..36) with level(k) dBm and DAC value dac(k).
template <class L, class D>
std::string MakeRecord(L level, D dac) {
  // Starting from zeros matters because the fifth byte of each entry is not written below.
  std::string r(180, '\0');
  for (int k = 1; k <= 36; ++k) {
    const double l = level(k);
    const int mag = static_cast<int>(std::lround(std::fabs(l) * 100));
    const std::size_t o = 5u * (k - 1);
    // The level is sign and magnitude in hundredths of a dB, high byte first, not two's
    // complement: -7.5 dBm is 750 = 0x02EE, stored as 0x82 0xEE.
    r[o] = static_cast<char>(((mag >> 8) & 0x7F) | (l < 0 ? 0x80 : 0));
    r[o + 1] = static_cast<char>(mag & 0xFF);
    r[o + 2] = static_cast<char>((dac(k) >> 8) & 0xFF);
    r[o + 3] = static_cast<char>(dac(k) & 0xFF);
  }
  return r;
}

// Levels fall from 10 to -7.5 dBm in 0.5 dB steps while the DAC value rises from 100 to 625, so
// the slope is 30 counts per dB throughout.
std::string ExampleRecord() {
  return MakeRecord([](int k) { return 10 - 0.5 * (k - 1); }, [](int k) { return 100 + 15 * (k - 1); });
}

TEST(LevelWordInRecord, ExampleRecordCases) {
  const std::string r = ExampleRecord();
  // Between entries the word is interpolated and rounded: 0.25 dBm lies midway between 385 and
  // 400, and 392.5 gives 393. Outside them the end slope continues: 12 dBm gives 100 - 60 = 40 and
  // -20 dBm gives 625 + 375 = 1000. At 40 dBm the line reaches -800, which is held at 0.
  struct Case {
    float dBm;
    int word;
  } cases[] = {{0.0f, 400}, {0.25f, 393}, {10.0f, 100}, {-7.5f, 625}, {12.0f, 40}, {-20.0f, 1000},
               {9.5f, 115}, {-7.0f, 610}, {40.0f, 0}};
  for (const Case& c : cases) EXPECT_EQ(LevelWordInRecord(r, c.dBm), c.word) << c.dBm;
}

TEST(LevelWordInRecord, EveryEntryLevelGivesItsOwnDac) {
  // Unevenly spaced levels, DAC still rising by 15 per entry.
  const std::string r = MakeRecord([](int k) { return 12 - 0.4 * (k - 1) - 0.01 * (k - 1) * (k - 1); },
                                   [](int k) { return 200 + 15 * (k - 1); });
  for (int k = 1; k <= 36; ++k) {
    // The level is rounded to hundredths just as MakeRecord stores it; the unrounded value could
    // fall slightly off the entry.
    const float l = static_cast<float>(std::lround((12 - 0.4 * (k - 1) - 0.01 * (k - 1) * (k - 1)) * 100)) / 100.0f;
    EXPECT_NEAR(LevelWordInRecord(r, l), 200 + 15 * (k - 1), 1) << k;
  }
}

TEST(LevelWordInRecord, ShortOrEmptyRecordStaysInside) {
  // 37 bytes hold seven whole entries and only the level bytes of the eighth, so the cut falls
  // inside an entry.
  const std::string r = ExampleRecord().substr(0, 37);
  const int w = LevelWordInRecord(r, 0.0f);
  EXPECT_GE(w, 0);
  EXPECT_LE(w, 1000);
  EXPECT_GE(LevelWordInRecord("", 5.0f), 0);
}

TEST(LevelGrid, IndexAndFrequency) {
  // The grid is uneven up to 50 MHz and then rises by 71 MHz per index, so index 129 is 50 + 119 x
  // 71 = 8499 MHz.
  EXPECT_EQ(LevelIndexToFreq(0), 200000.0);
  EXPECT_EQ(LevelIndexToFreq(1), 300000.0);
  EXPECT_EQ(LevelIndexToFreq(4), 600000.0);
  EXPECT_EQ(LevelIndexToFreq(5), 1e6);
  EXPECT_EQ(LevelIndexToFreq(9), 16e6);
  EXPECT_EQ(LevelIndexToFreq(10), 50e6);
  EXPECT_EQ(LevelIndexToFreq(11), 121e6);
  EXPECT_EQ(LevelIndexToFreq(129), 8499e6);
  // Frequencies off the grid still get an index: 33 MHz, midway between 16 and 50 MHz, goes to the
  // lower one, while 40 MHz goes to 10 although it lies below that grid frequency. Values outside
  // the grid are held at 0 or 129.
  struct Case {
    double f;
    int index;
  } cases[] = {{300000.0, 1}, {600000.0, 4}, {650000.0, 4}, {1e6, 5},   {2e6, 6},     {16e6, 9},
               {33e6, 9},     {40e6, 10},    {50e6, 10},    {121e6, 11}, {1.5e9, 30}, {8.5e9, 129},
               {9.5e9, 129},  {250000.0, 0}, {100000.0, 0}, {0.0, 0},    {-1e6, 0}};
  for (const Case& c : cases) EXPECT_EQ(FreqToLevelIndex(c.f), c.index) << c.f;
  // Above 50 MHz every grid frequency maps to itself.
  for (int i = 10; i <= 129; ++i) EXPECT_EQ(FreqToLevelIndex(LevelIndexToFreq(i)), i);
}

TEST(SensitivityIndex, Cases) {
  // The index does not rise steadily with frequency. The band edges belong to the lower band, and
  // one hertz more jumps from 68 to 70 at 2.05 MHz and back from 219 to 199 at 17 MHz.
  struct Case {
    double f;
    int index;
  } cases[] = {{300000.0, 1}, {2.05e6, 68}, {2.05e6 + 1, 70}, {17e6, 219}, {17e6 + 1, 199},
               {20e6, 200},   {6e9, 1749},  {8.5e9, 1749},    {0.0, 0},    {100000.0, 0}};
  for (const Case& c : cases) EXPECT_EQ(FreqToSensIndex(c.f), c.index) << c.f;
}

// Level tables where record k holds the example record shifted by k DAC counts, so the
// record each look-up used shows in its result.
InstrumentTablesState ShiftedTables() {
  // At 0 dBm record k gives 400 + 2k, so a result of 422 points to record 11.
  InstrumentTablesState t;
  for (int k = 1; k <= 129; ++k)
    t.LevelTableText += MakeRecord([](int e) { return 10 - 0.5 * (e - 1); },
                                   [k](int e) { return 100 + 2 * k + 15 * (e - 1); });
  t.LevelTablesRead = true;
  return t;
}

TEST(LevelWordAt, RecordsAndInterpolation) {
  const InstrumentTablesState t = ShiftedTables();
  EXPECT_EQ(LevelWordAt(t, 8.5e9, 0.0f), 400 + 2 * 129);  // record 129 alone
  EXPECT_EQ(LevelWordAt(t, 1.5e9, 0.0f), 400 + 2 * 30);   // record 30 alone, no interpolation across 1.5 GHz
  EXPECT_EQ(LevelWordAt(t, 121e6, 0.0f), 400 + 2 * 11);
  // Half-way between 121 and 192 MHz: records 11 and 12.
  EXPECT_EQ(LevelWordAt(t, 156.5e6, 0.0f), 400 + 22 + 1);
  // 40 MHz: index 10, g = -10/71, so Int(-0.14 x 2) = -1 below record 10.
  EXPECT_EQ(LevelWordAt(t, 40e6, 0.0f), 400 + 20 - 1);
  // Below the first record's frequency the look-up stays on record 1.
  EXPECT_EQ(LevelWordAt(t, 200000.0, 0.0f), 400 + 2);
  // 250 kHz has grid index 0, but the records start at 1, so the index must be raised before it is
  // used as a position.
  EXPECT_EQ(LevelWordAt(t, 250000.0, 0.0f), 400 + 2);
  EXPECT_EQ(LevelWordAt(t, 100000.0, 0.0f), 400 + 2);
}

TEST(LevelWordAt, UnreadOrShortTablesStayInside) {
  InstrumentTablesState t;
  EXPECT_GE(LevelWordAt(t, 1e9, 0.0f), 0);
  // Forty whole records and 17 bytes of the next: record 11 for 121 MHz is intact, while 8 GHz
  // needs records far past the end.
  t.LevelTableText = ShiftedTables().LevelTableText.substr(0, 180 * 40 + 17);
  EXPECT_EQ(LevelWordAt(t, 121e6, 0.0f), 422);
  EXPECT_GE(LevelWordAt(t, 8e9, 0.0f), 0);
}

TEST(P2Offset, PositionsFromTheGridAndShortTables) {
  InstrumentTablesState t;
  // Grid index i is stored at string position i - 1, and its value is i modulo 16.
  for (int i = 1; i <= 129; ++i) t.P2OffsetTable.push_back(static_cast<char>(i % 16));
  EXPECT_EQ(P2OffsetAt(t, 300000.0), 1);
  EXPECT_EQ(P2OffsetAt(t, 121e6), 11);
  EXPECT_EQ(P2OffsetAt(t, 8.5e9), 129 % 16);
  EXPECT_EQ(P2OffsetAt(t, 100000.0), 1);  // below the grid: position 1
  // Only positions 1 to 5 remain, so position 129 is missing and the offset falls back to 0.
  t.P2OffsetTable.resize(5);
  EXPECT_EQ(P2OffsetAt(t, 8.5e9), 0);
}

TEST(RefTemperatureTest, ProgramAndLibrary) {
  VnaState s;
  // The Program variant returns a fixed 25 degrees whatever the data holds; the Library variant
  // reads the stored word.
  s.tables.RXSensitivityData = std::string(6998, '\0') + std::string("\xFF\x06", 2);  // -250
  EXPECT_EQ(RefTemperature(s), 25.0f);
  s.Variant = BuildVariant::Library;
  EXPECT_FLOAT_EQ(RefTemperature(s), -25.0f);
  // The word is the last two bytes, signed, high byte first, in tenths of a degree: 0x0105 = 261
  // gives 26.1.
  s.tables.RXSensitivityData = std::string("\x01\x05", 2);
  EXPECT_FLOAT_EQ(RefTemperature(s), 26.1f);
  s.tables.RXSensitivityData.clear();
  EXPECT_FLOAT_EQ(RefTemperature(s), 0.0f);
}

TEST(MemoryReads, CommandBytes) {
  EXPECT_EQ(ReadEepromCmd(3, 63999), std::string("P\x03\xF9\xFF", 4));
  // The flash address takes three bytes, 36196 being 0x008D64. The explicit length is needed
  // because the zero byte would otherwise end the literal.
  EXPECT_EQ(ReadFlashCmd(129, 36196), std::string("p\x81\x00\x8D\x64", 5));
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

TEST(LevelWordAt, CacheGivesTheSameWordsAcrossLevelsAndFrequencies) {
  const InstrumentTablesState t = ShiftedTables();
  LevelWordCache cache;
  // One cache serves the whole run, and the return to 0 dBm after other levels would expose
  // entries kept from an earlier level.
  for (float dBm : {0.0f, 6.0f, -20.0f, 0.0f})
    for (double f = 300000.0; f <= 8.5e9; f += 8.5e9 / 997)
      ASSERT_EQ(LevelWordAt(t, f, dBm, &cache), LevelWordAt(t, f, dBm)) << f << " " << dBm;
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

TEST(LevelGrid, WildFrequenciesClampToTheTables) {
  // NaN makes ordered comparisons false, so a clamp built on them can let it through, and
  // converting it to an integer is undefined.
  for (double f : {-1e30, 1e30, std::nan("")}) {
    EXPECT_GE(FreqToLevelIndex(f), 0);
    EXPECT_LE(FreqToLevelIndex(f), 129);
    EXPECT_GE(FreqToSensIndex(f), 0);
    EXPECT_LE(FreqToSensIndex(f), 1749);
  }
  EXPECT_EQ(FreqToLevelIndex(1e30), 129);
  EXPECT_EQ(FreqToSensIndex(1e30), 1749);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// Extrapolating below a grid frequency never gives a negative DAC value.
TEST(LevelWordAt, ExtrapolationStaysADacValue) {
  InstrumentTablesState t = ShiftedTables();
  // At 10 dBm record 10 (all DAC values 0) gives 0 and record 11 gives 122: at 40 MHz
  // the line through them lies below 0.
  const std::string low = MakeRecord([](int e) { return 10 - 0.5 * (e - 1); }, [](int) { return 0; });
  // Record 10 starts at byte 180 x 9. At 40 MHz the fraction is -10/71, so the line gives about
  // -0.14 x 122 = -17, which must come out as 0.
  t.LevelTableText.replace(180 * 9, 180, low);
  ASSERT_EQ(LevelWordInRecord(low, 10.0f), 0);
  ASSERT_EQ(LevelWordAt(t, 121e6, 10.0f), 122);
  EXPECT_EQ(LevelWordAt(t, 40e6, 10.0f), 0);
  EXPECT_GE(LevelWordAt(t, std::nan(""), 10.0f), 0);
}

}  // namespace
}  // namespace vorn
