// The plan upload, the table reads and the settings commands against the simulated
// analyser: what its decoder finds in its plan memory is compared with the records the
// program computed, and what the reader decoded with the tables the simulator wrote.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "instrument/factory_terms.h"
#include "instrument/instrument_tables.h"
#include "instrument_rig.h"

namespace vorn {
namespace {

// The reader decodes the simulator's replies into the state, and each table is then compared with
// the values the simulator was given. Sizes are asserted before indexing, so a short table stops
// the test instead of being read past its end.
TEST(TableReads, DecodeWhatTheAnalyserHolds) {
  InstrumentRig rig(5);
  EXPECT_EQ(rig.reader->ReadVCOTables(), 1);
  for (int t = 0; t < 4; ++t)
    for (int p = 0; p < 128; ++p)
      ASSERT_EQ(rig.state.planUpload.VCOTables[t][p], rig.truth.vco[t][p]) << t << " " << p;
  EXPECT_EQ(rig.recorded.busyOn, 1);
  EXPECT_EQ(rig.recorded.busyOff, 1);

  rig.reader->ReadInstrumentTables();
  const InstrumentTablesState& t = rig.state.tables;
  EXPECT_TRUE(t.LevelTablesRead);
  ASSERT_EQ(t.LevelTableText.size(), 23220u);
  for (int k = 0; k < 129; ++k)
    for (int e = 0; e < 36; ++e) {
      // Each of the 129 records holds 36 entries of 5 bytes, 180 in total, which gives the 23220
      // bytes above.
      const std::size_t o = 180u * k + 5u * e;
      const int b1 = static_cast<unsigned char>(t.LevelTableText[o]);
      const int mag = (b1 & 0x7F) * 256 + static_cast<unsigned char>(t.LevelTableText[o + 1]);
      // The level is sign and magnitude, not two's complement: 0x81 0x2C means -(1 * 256 + 44) =
      // -300, or -3.00 dBm.
      ASSERT_EQ((b1 & 0x80) ? -mag : mag, rig.truth.levelCentiDbm[k][e]);
    }
  ASSERT_EQ(t.RXSensitivityData.size(), 7000u);
  for (int j = 0; j < 1750; ++j) {
    auto be16 = [&](std::size_t o) {
      // The step through 16 bits restores the sign: 0xFF 0x38 is 65336 as an int but -200 as
      // int16_t.
      return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned char>(t.RXSensitivityData[o]) * 256 +
                                                        static_cast<unsigned char>(t.RXSensitivityData[o + 1])));
    };
    ASSERT_EQ(be16(4u * j), rig.truth.sensThousandths[j]);
    ASSERT_EQ(be16(4u * j + 2), rig.truth.sensTenths[j]);
  }
  // The state's elements count from 1 and the simulator's from 0. Comparing bit patterns demands
  // the identical float, with no tolerance and with -0 distinct from 0.
  for (int tab = 0; tab < 6; ++tab)
    for (int k = 1; k <= 201; ++k)
      ASSERT_EQ(std::bit_cast<uint32_t>(t.MiscCorrTable[tab][k]), std::bit_cast<uint32_t>(rig.truth.factory[tab][k - 1]))
          << "table " << tab + 1 << " element " << k;
  ASSERT_EQ(t.P2OffsetTable.size(), 129u);
  for (int i = 0; i < 129; ++i) EXPECT_EQ(static_cast<uint8_t>(t.P2OffsetTable[i]), rig.truth.p2Offsets[i]);
  EXPECT_TRUE(rig.ts.prompter.shown.empty());
  EXPECT_EQ(rig.recorded.startup.values.front(), 0);
  EXPECT_EQ(rig.recorded.startup.Value(), 100);
  // One yield for each of 129 level records, 70 for the sensitivity data and one for each of 201
  // factory elements, 400 in all. The tests that cut a reply at a given yield depend on this count
  // and order.
  EXPECT_EQ(rig.ts.pump.count, 129 + 70 + 201);
  EXPECT_EQ(RefTemperature(rig.state), 25.0f);
}

TEST(TableReads, LibraryReadsTheReferenceTemperatureAndShowsProgressOnlyForFactoryTables) {
  InstrumentRig rig(5, BuildVariant::Library);
  rig.reader->ReadInstrumentTables();
  // The library takes the temperature from the last sensitivity pair, in tenths of a degree, where
  // the program build above gives a fixed 25.
  EXPECT_FLOAT_EQ(RefTemperature(rig.state), rig.truth.sensTenths[1749] / 10.0f);
  EXPECT_EQ(rig.recorded.startup.values.size(), 201u);
}

TEST(TableReads, ShortPortTwoReplyWarnsAndIsPaddedWithZeros) {
  InstrumentRig rig(6);
  // Cut the reply of the "p" read after 100 bytes: it comes after the 400th yield.
  rig.ts.pump.onYield = [&](long n) {
    if (n == 400) rig.driver.CutNextReply(rig.sim, 100);
  };
  rig.reader->ReadInstrumentTables();
  EXPECT_EQ(rig.ts.prompter.MessageTexts(), std::vector<std::string>{"Warning: P2 offset string not expected length."});
  ASSERT_EQ(rig.state.tables.P2OffsetTable.size(), 129u);
  // Index 99 is the last byte that arrived and index 100 the first one padded, so the two checks
  // pin the boundary.
  EXPECT_EQ(static_cast<uint8_t>(rig.state.tables.P2OffsetTable[99]), rig.truth.p2Offsets[99]);
  EXPECT_EQ(rig.state.tables.P2OffsetTable[100], '\0');
  EXPECT_EQ(P2OffsetAt(rig.state.tables, 8.5e9), 0);
}

TEST(TableReads, ShortLevelReplyCountsMissingBytesAsZero) {
  InstrumentRig rig(6);
  rig.ts.pump.onYield = [&](long n) {
    if (n == 3) rig.driver.CutNextReply(rig.sim, 50);  // record 4's first read
  };
  rig.reader->ReadInstrumentTables();
  const std::string& l = rig.state.tables.LevelTableText;
  ASSERT_EQ(l.size(), 23220u);
  // Record 4 starts at 3 * 180 = 540. Its first read covers 108 bytes, of which 50 arrive, so the
  // other 58 must be zero.
  EXPECT_EQ(l.substr(3 * 180 + 50, 58), std::string(58, '\0'));
  // The second read, 72 bytes, must still land at offset 108 of the record; if the missing bytes
  // were not filled in, everything after them would shift.
  EXPECT_EQ(l.substr(3 * 180 + 108, 72), std::string(reinterpret_cast<const char*>(rig.sim.Eeprom().data()) + 8152 + 3 * 180 + 108, 72));
}

// Demo mode reads the older factory layout from the emulator; what it does not read
// is left at the ideal terms, so the interpolated factors are never zero.
class FixedDemo final : public DemoPort {
public:
  std::string Demo_SendCommand(const std::string& c) override {
    sent.push_back(c);
    return "OK";
  }
  // Answers a read of any length with the same repeating 8 bytes, two floats with the low byte
  // first. Each reply starts again at the first float, so an 8-byte read gives 1.02 and then
  // -0.01.
  std::string Demo_ReadReply(int32_t n) override {
    std::string r;
    const float re = 1.02f, im = -0.01f;
    const uint32_t a = std::bit_cast<uint32_t>(re), b = std::bit_cast<uint32_t>(im);
    for (int i = 0; i < n; ++i) {
      const uint32_t v = (i % 8) < 4 ? a : b;
      r.push_back(static_cast<char>((v >> (8 * (i % 4))) & 0xFF));
    }
    return r;
  }
  int32_t Demo_QueueLength() override { return 0; }
  void Demo_Purge() override {}
  std::vector<std::string> sent;
};

TEST(TableReads, DemoModeLeavesUnreadFactoryEntriesIdeal) {
  InstrumentRig rig(7);
  FixedDemo demo;
  rig.link->SetDemoPort(&demo);
  rig.state.run.InDemoMode = true;
  rig.reader->ReadInstrumentTables();
  const auto& m = rig.state.tables.MiscCorrTable;
  EXPECT_FLOAT_EQ(m[0][101], 1.02f);
  EXPECT_FLOAT_EQ(m[1][101], -0.01f);
  // Element 101 was read and element 102 was not, so it keeps the ideal real part of 1; the unread
  // imaginary parts stay 0.
  EXPECT_EQ(m[0][102], 1.0f);
  EXPECT_EQ(m[1][201], 0.0f);
  for (int t = 2; t < 6; ++t) EXPECT_EQ(m[t][50], 0.0f);
  EXPECT_EQ(rig.state.tables.P2OffsetTable, std::string(129, '\0'));
  for (const auto& c : demo.sent) EXPECT_NE(c[0], 'p');
  // Two reads for each level record, 70 for the sensitivity data and 101 for the factory elements,
  // 429 commands in all.
  EXPECT_EQ(demo.sent.size(), 129u * 2 + 70 + 101);
  HeadlessPrompter p;
  InterpolateFactoryTerms(rig.state, p, 300000.0, (8.5e9 - 300000.0) / 10000, 10001);
  // The 10001 points span 300 kHz to 8.5 GHz, so the interpolation crosses from elements that were
  // read to ones left ideal. A zero on either side would pull a factor below 0.5.
  for (int i = 0; i < 10001; ++i) ASSERT_GT(std::fabs(rig.state.factory.MiscCorr1Re[i]), 0.5) << i;
}

struct PlanCase {
  int points;
  double start, stop;
  float level;
  int bandwidth;
};

// GoogleTest finds this overload through the argument's namespace and uses it to name a failing
// case; without it the struct would be printed as raw bytes.
void PrintTo(const PlanCase& c, std::ostream* os) {
  *os << c.points << " points " << c.start << " to " << c.stop << " Hz at " << c.level << " dBm, bandwidth "
      << c.bandwidth;
}

class EndToEndPlan : public ::testing::TestWithParam<PlanCase> {};

// Runs a whole upload through the link and compares the records the simulated analyser decoded,
// byte for byte, with those computed directly from the same state.
TEST_P(EndToEndPlan, DecodedPlanMemoryEqualsComputedRecords) {
  const PlanCase c = GetParam();
  InstrumentRig rig(11);
  rig.StartUp();
  SweepPlan& p = rig.state.plan;
  p.NumPoints = c.points;
  p.StartFreq = c.start;
  p.StopFreq = c.stop;
  // Dividing by points - 1 puts the last point on the stop frequency, so a case needs at least two
  // points.
  p.StepFreq = (c.stop - c.start) / (c.points - 1);
  p.Port1Level = c.level;
  p.BandwidthIndex = c.bandwidth;
  // Start-up has traffic of its own; the logs are cleared so that the read counts below cover only
  // this upload.
  rig.driver.ClearCalls();
  rig.sim.ClearCommands();

  rig.uploader->LoadFreqSweep();

  const auto expected = ComputePlanRecords(rig.state, 256, c.points, c.start, p.StepFreq, kPlanIfOffset, c.level);
  const PlanDecoder& d = *rig.side.plan;
  ASSERT_EQ(d.RecordCount(), static_cast<std::size_t>(c.points));
  for (int i = 0; i < c.points; ++i) {
    // Plan addresses advance by 30 for each point although a record is 60 bytes long: point index
    // 10 is at 256 + 300 = 556.
    const PlanRecordBytes* r = d.RecordAt(256 + 30 * i);
    ASSERT_NE(r, nullptr) << i;
    ASSERT_TRUE(std::equal(r->begin(), r->end(), expected[i].begin())) << "point " << i;
  }
  ASSERT_EQ(d.Segments().size(), 1u);
  EXPECT_EQ(d.Segments()[0].address, 256u);
  EXPECT_EQ(d.Segments()[0].points, c.points);
  EXPECT_EQ(d.Segments()[0].cwByte, 0);
  EXPECT_EQ(d.Segments()[0].bandwidthIndex, c.bandwidth);
  EXPECT_EQ(d.listMode, 0);
  EXPECT_EQ(d.returnToStart, 0);
  if (c.points >= 1001) {
    EXPECT_GT(d.shortRecords, 0);  // close points share most bytes
  }

  // Every acknowledgement the analyser sent was read, none was waited for in vain.
  EXPECT_EQ(rig.OneByteReads() - 1, d.acksSent);  // less the alive reply
  // Each full record is acknowledged and a short one is not; two further acknowledgements belong
  // to the upload as a whole.
  EXPECT_EQ(d.acksSent, 1 + d.fullRecords + 1);
  EXPECT_EQ(rig.EmptyReads(), 0);
  EXPECT_EQ(rig.link->USBQueueCount(), 0);

  bool anyLow = false;
  for (int i = 1; i <= c.points; ++i) {
    const double f = (i - 1) * p.StepFreq + c.start;
    ASSERT_EQ(rig.state.planUpload.LowFreqPoint[i], f <= 900000.0 ? 1 : 0) << i;
    anyLow |= f <= 900000.0;
  }
  // The start is the lowest frequency of the sweep, so some point is low exactly when the start
  // is.
  EXPECT_EQ(anyLow, c.start <= 900000.0);
  EXPECT_TRUE(rig.state.run.SweepSet);
  // Only a sweep that starts below 100 MHz is required to have a first factor of exactly 1.
  EXPECT_EQ(rig.state.factory.MiscCorr1Re[0], c.start < 100e6 ? 1.0 : rig.state.factory.MiscCorr1Re[0]);
  EXPECT_NE(rig.state.factory.MiscCorr1Re[c.points - 1], 1.0);
  EXPECT_EQ(rig.recorded.calibration.values.front(), 0);
  // Progress is reported before the work on each point, so it ends just short of 100: for 101
  // points, 100 * 100 / 101 = 99.
  EXPECT_EQ(rig.recorded.calibration.Value(), (c.points - 1) * 100 / c.points);
}

// The cases include starts on both sides of 900 kHz, a level that turns the source off, and 10001
// points, whose last address, 256 + 30 * 10000 = 300256, needs the third address byte.
INSTANTIATE_TEST_SUITE_P(Plans, EndToEndPlan,
                         ::testing::Values(PlanCase{101, 300000.0, 8.5e9, 0.0f, 6},
                                           PlanCase{101, 10e6, 8.5e9, 8.0f, 0},
                                           PlanCase{1001, 300000.0, 1.3e9, -100.0f, 3},
                                           PlanCase{1001, 1e9, 3.1e9, -5.0f, 10},
                                           PlanCase{10001, 300000.0, 8.5e9, 0.0f, 6},
                                           PlanCase{10001, 2e6, 6.5e9, 7.0f, 2}));

TEST(PlanUpload, NoResponseSendsNothing) {
  InstrumentRig rig;
  rig.StartUp();
  // Changed only after start-up has succeeded, so the failure falls on the upload's own check.
  // That check may repeat "Q", but nothing else may be sent.
  rig.sim.SetAliveReply('X');
  rig.sim.ClearCommands();
  rig.uploader->LoadFreqSweep();
  EXPECT_EQ(rig.ts.prompter.MessageTexts(), std::vector<std::string>{"No Response"});
  EXPECT_EQ(rig.ts.prompter.shown[0].title, "Load Freq Sweep.");
  EXPECT_EQ(rig.ts.prompter.shown[0].icon, MsgIcon::Critical);
  for (const auto& n : rig.TakeCommands()) EXPECT_EQ(n, "Q");
  EXPECT_FALSE(rig.state.run.SweepSet);
  EXPECT_EQ(rig.side.plan->RecordCount(), 0u);
}

TEST(PlanUpload, StatusPanelAfterUploadAndNotInTheLibrary) {
  for (BuildVariant v : {BuildVariant::Program, BuildVariant::Library}) {
    InstrumentRig rig(3, v);
    rig.StartUp();
    rig.state.cal.Cal12Term = true;
    rig.state.cal.CalUT = true;
    rig.state.cal.CalLevel = 0;
    // Differs from the calibration's level of 0, which is what puts the question mark in the
    // expected text.
    rig.state.plan.Port1Level = -3;
    rig.uploader->LoadFreqSweep();
    EXPECT_EQ(rig.ts.status.Panel(3), v == BuildVariant::Program ? "12 Term Cal (U/T)?" : "");
  }
}

TEST(PlanUpload, SinglePointAtItsAddressKeepsTheMainPlan) {
  InstrumentRig rig;
  rig.StartUp();
  // A start below 900 kHz sets the flag of point 1. The later single point at 2 GHz is not low, so
  // the flag would be cleared if that upload wrote to it.
  rig.state.plan.StartFreq = 500000.0;
  rig.uploader->LoadFreqSweep();
  // Held as a copy, so the comparison at the end still has the old bytes if the decoder's memory
  // is overwritten.
  const PlanRecordBytes first = *rig.side.plan->RecordAt(256);
  ASSERT_EQ(rig.state.planUpload.LowFreqPoint[1], 1);
  rig.TakeCommands();
  rig.uploader->SetSinglePoint(2e9, 2e9 + 5e6, 0.0f);
  EXPECT_EQ(rig.TakeCommands(), (std::vector<std::string>{"B", "YA", "Y9", "YI"}));
  EXPECT_EQ(rig.side.plan->goToAddress, 130064);
  // The offset is 5 MHz, the LO minus the RF passed above, and not kPlanIfOffset. With a single
  // point the step does not affect the frequency.
  const auto expected = ComputePlanRecords(rig.state, 130064, 1, 2e9, 1000, 5e6, 0.0f);
  ASSERT_NE(rig.side.plan->RecordAt(130064), nullptr);
  EXPECT_TRUE(std::equal(expected[0].begin(), expected[0].end(), rig.side.plan->RecordAt(130064)->begin()));
  EXPECT_EQ(*rig.side.plan->RecordAt(256), first);
  EXPECT_EQ(rig.state.planUpload.LowFreqPoint[1], 1);
}

TEST(PlanUpload, ReturnToStartAndListModeBytes) {
  InstrumentRig rig;
  rig.StartUp();
  rig.state.planUpload.ReturnToStart = 1;
  // Any nonzero flag has to reach the analyser as 1, so 2 must not be sent as it stands.
  rig.state.planUpload.PlanModeFlag = 2;
  rig.uploader->UploadSweepPlan(256, 3, 1e9, 1e6, kPlanIfOffset, 0.0f);
  EXPECT_EQ(rig.side.plan->returnToStart, 1);
  EXPECT_EQ(rig.side.plan->listMode, 1);
}

TEST(PlanUpload, LevelTablesReadOnFirstUseWhenNotYetRead) {
  InstrumentRig rig;
  // Only the VCO tables are read in advance, so the upload itself has to fetch the level tables
  // before it encodes the first point.
  rig.reader->ReadVCOTables();
  rig.uploader->UploadSweepPlan(256, 11, 1e9, 1e6, kPlanIfOffset, 0.0f);
  EXPECT_TRUE(rig.state.tables.LevelTablesRead);
  const auto expected = ComputePlanRecords(rig.state, 256, 11, 1e9, 1e6, kPlanIfOffset, 0.0f);
  EXPECT_TRUE(std::equal(expected[10].begin(), expected[10].end(), rig.side.plan->RecordAt(256 + 300)->begin()));
}

}  // namespace
}  // namespace vorn
