/*
 * Tests how a raw reading becomes a power level, along two paths. Internally, a receiver magnitude
 * is scaled by a table entry picked by frequency, then offset and cable loss are added.
 * Externally, a simulated sensor sits behind a simulated VISA, and the exact commands written are
 * compared as well as the number parsed back. Applying a selection on the rig runs the meter
 * search that sets up either path. An internal search also zeroes the stored cable loss, so a loss
 * has to be set after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "instrument/instrument_tables.h"
#include "mixer/tests/mixer_rig.h"

namespace vorn::test {
namespace {

using Strings = std::vector<std::string>;

Strings Texts(const std::vector<sim::PowerSensorSim::Write>& w) {
  Strings s;
  for (const auto& x : w) s.push_back(x.text);
  return s;
}

// The level the generated table gives at entry i for a magnitude m, worked out from the
// table's construction rather than from the decoded block.
double ExpectedLevel(int i, double m, double f, double cableLoss) {
  // Entry 0 has sensitivity 100 and offset 0, entry 1749 has 274.9 and -1.749. Neighbouring
  // entries differ by at least 0.004 dB in level, so with a tolerance of 1e-4 an index that is off
  // by one fails.
  const double sens = (1000 + i) / 10.0;
  const double off = -i / 1000.0;
  return 20.0 * std::log10(m * 1000.0 / sens) + off + cableLoss * std::sqrt(f / 1e9);
}

TEST(InternalLevel, ReadingFromTheSensitivityTable) {
  struct Case {
    double f;       // asked
    // The limits are 300 kHz below and, above, 8.5 GHz for Program or 6.01 GHz for Library. The
    // limited frequency feeds the cable loss as well as the table index: 9 GHz with loss 1.0 adds
    // sqrt(8.5) = 2.92 dB, not 3.
    double fUsed;   // after the limits
    double loss;
    BuildVariant variant;
  } cases[] = {
      {1e9, 1e9, 0.0, BuildVariant::Program},
      {4e9, 4e9, 1.0, BuildVariant::Program},
      {100e3, 300e3, 1.0, BuildVariant::Program},
      {9e9, 8.5e9, 1.0, BuildVariant::Program},
      {9e9, 6.01e9, 1.0, BuildVariant::Library},
      {7e9, 6.01e9, 0.5, BuildVariant::Library},
      {1.2e6, 1.2e6, 0.0, BuildVariant::Program},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.f);
    MixerRig rig(c.variant);
    // The internal meter is taken as the last entry of the variant's own table, so the same line
    // serves both variants.
    rig.Apply(3, static_cast<int>(rig.sel->MeterTable().size()) - 1);
    ASSERT_EQ(rig.ext.ExtInstrReady, -1);
    // Must follow Apply: the internal search resets the loss to 0, and the cases with a loss would
    // then fail.
    rig.sel->Set_P2_CableLoss(c.loss);
    rig.state.plan.BandwidthIndex = 4;
    rig.receiver.magnitude = 0.0123;
    const float got = rig.sel->GetPowerLev(c.f, -1);
    EXPECT_NEAR(got, ExpectedLevel(FreqToSensIndex(c.fUsed), 0.0123, c.fUsed, c.loss), 1e-4);
    EXPECT_EQ(rig.receiver.lastBw, 4);
    EXPECT_EQ(rig.receiver.lastLowFreq, -1);
    // Exact equality holds because both calls must run the same calculation; the differing second
    // argument does not enter the level.
    EXPECT_EQ(rig.sel->GetPowerLev_Int(c.f, 0), got);
  }
}

TEST(InternalLevel, CableLossAddsItsSquareRootLaw) {
  MixerRig rig;
  rig.Apply(3, kInternalMeter);
  const float none = rig.sel->GetPowerLev_Int(4e9, 0);
  rig.sel->Set_P2_CableLoss(1.0);
  // The loss scales with the root of the frequency in GHz: 1.0 * sqrt(4) = 2 dB.
  EXPECT_NEAR(rig.sel->GetPowerLev_Int(4e9, 0) - none, 2.0, 1e-5);
}

TEST(InternalLevel, FloorsAndFailures) {
  IntLevelTable t{};
  const auto at300k = static_cast<std::size_t>(FreqToSensIndex(300e3));
  t[at300k] = {0.0f, 0.0f};  // no sensitivity: the floor, not a division by zero
  EXPECT_FLOAT_EQ(InternalLevel(t, 300e3, 8.5e9, 0.5, 0.0), -220.0f);
  t[at300k] = {100.0f, 1.5f};
  // A zero magnitude takes the same floor, since its logarithm has no finite value. The offset
  // still counts: -220 + 1.5 = -218.5.
  EXPECT_FLOAT_EQ(InternalLevel(t, 300e3, 8.5e9, 0.0, 0.0), -218.5f);
  // 1750 entries of 4 bytes need 7000 bytes, so one byte less yields no table at all.
  EXPECT_FALSE(DecodeSensitivityTable(std::string(6999, '\0')).has_value());
  // A short block during the search: not found, no message, table kept.
  MixerRig rig;
  rig.sel->Init_Int_PwrMeter();
  // A copy taken after a good decode, so that the failed search below has a table it could have
  // damaged.
  const IntLevelTable before = rig.sel->IntLevel;
  rig.state.tables.RXSensitivityData.resize(100);
  rig.Apply(3, kInternalMeter);
  EXPECT_EQ(rig.ext.ExtInstrFound[1], 0);
  EXPECT_EQ(rig.sel->IntLevel[1749].Sensitivity, before[1749].Sensitivity);
  EXPECT_EQ(rig.svc.prompter.MessageTexts(),
            Strings{"No power meter found. Check selection / connection. Ensure correct driver software is installed."});
  // A lost analyser reading is flagged and fails: it is no level.
  MixerRig lost;
  lost.Apply(3, kInternalMeter);
  lost.receiver.answers = false;
  EXPECT_THROW(lost.sel->GetPowerLev(1e9, 0), std::runtime_error);
  EXPECT_TRUE(lost.sel->LastReadingFailed());
}

TEST(InternalLevel, DecodesSignedHighByteFirst) {
  std::string b(7000, '\0');
  b[0] = static_cast<char>(0xFF);  // offset -1 / 1000
  b[1] = static_cast<char>(0xFF);
  b[2] = static_cast<char>(0x80);  // sensitivity -32768 / 10
  b[3] = 0;
  // Entry i starts at byte 4 * i, with the offset in thousandths first and the sensitivity in
  // tenths after it. Here 0x7FFF gives 32.767 and 0x0005 gives 0.5, which also pins the last
  // entry's position.
  b[4 * 1749 + 0] = 0x7F;
  b[4 * 1749 + 1] = static_cast<char>(0xFF);
  b[4 * 1749 + 3] = 0x05;
  const auto t = DecodeSensitivityTable(b);
  ASSERT_TRUE(t);
  EXPECT_FLOAT_EQ((*t)[0].Offset, -0.001f);
  EXPECT_FLOAT_EQ((*t)[0].Sensitivity, -3276.8f);
  EXPECT_FLOAT_EQ((*t)[1749].Offset, 32.767f);
  EXPECT_FLOAT_EQ((*t)[1749].Sensitivity, 0.5f);
}

TEST(PowerMeters, EachEntryAgainstItsSimulatedSensor) {
  struct Case {
    int entry;
    std::string resource;  // what the entry's pattern finds
    // Selects the simulated sensor's kind and, with it, the command sequences and time-out
    // expected below.
    bool secondMaker;
    BuildVariant variant = BuildVariant::Program;
  } cases[] = {
      {0, "USB0::0x0957::0x2B18::MY1::0::INSTR", false},
      {1, "USB0::0x0957::0x2C18::MY2::0::INSTR", false},
      {2, "USB0::0x2A8D::0x1818::MY3::0::INSTR", false},
      {3, "USB0::0x2A8D::0x1918::MY4::0::INSTR", false},
      {4, "USB0::0x0AAD::0x0138::100001::INSTR", true},
      {5, "USB0::0x0AAD::0x0137::100002::INSTR", true},
      {6, "USB0::0x0AAD::0x00E2::100003::INSTR", true},
      // The library's older list: its sensor at 7 gets the U-series set-up.
      {7, "USB0::0x0AAD::0x0021::100004::INSTR", false, BuildVariant::Library},
  };
  const Strings uSetup{"SYST:PRES DEF", "CONF:POW:AC DEF,2,(@1)", "INIT:CONT OFF", "CONF DEF 3 (@1)",
                       "SENS:MRATE FAST", "*IDN?"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    MixerRig rig(c.variant);
    // Replaces the rig's VISA with an empty one, so the sensor attached next is the only resource
    // the search can find.
    rig.visa = SimVisa{};
    sim::PowerSensorSim sensor(c.secondMaker ? sim::PowerSensorSim::Kind::SecondMaker
                                             : sim::PowerSensorSim::Kind::USeries,
                               &rig.svc.clock);
    rig.visa.Attach(c.resource, &sensor);
    rig.Apply(3, c.entry);
    ASSERT_EQ(rig.ext.ExtInstrReady, -1);
    EXPECT_EQ(rig.sel->MeterFoundText, c.resource);
    const Strings rsSetup{"*RST", "UNIT:POWer DBM", "*IDN?"};
    EXPECT_EQ(Texts(sensor.writes), c.secondMaker ? rsSetup : uSetup);
    // Drops the set-up commands already checked, leaving just those of the reading to compare.
    sensor.writes.clear();
    sensor.actualHz = 2.4e9;
    const float got = rig.sel->GetPowerLev(2.4e9, 0);
    // "-1.234567E+01" from the sensor, read with the correction of the frequency asked.
    EXPECT_FLOAT_EQ(got, -12.34567f);
    // One kind is sent the frequency in plain hertz, the other in megahertz: 2.4e9 becomes
    // 2400000000 or 2400MHz.
    const Strings rsRead{"SENSe:FREQuency 2400000000", "INIT", "FETC?"};
    const Strings uRead{"Freq 2400MHz", "READ?"};
    EXPECT_EQ(Texts(sensor.writes), c.secondMaker ? rsRead : uRead);
    EXPECT_EQ(sensor.timeoutMs, c.secondMaker ? 0 : 10000);
  }
}

TEST(PowerMeters, USeriesSettlesBeforeTheFrequency) {
  MixerRig rig;
  rig.Apply(3, kKeysightU2000);
  rig.sel->SettlingTimeMs = 75;
  rig.useries.writes.clear();
  const uint32_t t0 = rig.svc.clock.NowMs();
  rig.sel->GetPowerLev(1e9, 0);
  ASSERT_EQ(rig.useries.writes.size(), 2u);
  EXPECT_EQ(rig.useries.writes[0].text, "Freq 1000MHz");
  // Timing the first write, not the read, pins the wait to before the frequency command.
  EXPECT_GE(rig.useries.writes[0].atMs - t0, 75u);
}

TEST(PowerMeters, UnknownInterfaceReadsZeroAndPatternsMatch) {
  MixerRig rig;
  // An interface name with no reader behind it gives 0 and does not throw.
  rig.ext.PwrMeterIF = "LAN";
  EXPECT_EQ(rig.sel->GetPowerLev(1e9, 0), 0.0f);
  struct M {
    // "?" stands for one character and "?*" for a run of them, case is ignored and the whole name
    // has to match. 0x013? therefore accepts 0x0138 but not 0x01388, where a second 8 stands
    // before the colons.
    const char* expr;
    const char* name;
    bool match;
  } cases[] = {
      {"USB?*::0x0957::0x?*18::?*INSTR", "USB0::0x0957::0x2B18::MY1::0::INSTR", true},
      {"USB?*::0x0957::0x?*18::?*INSTR", "usb0::0X0957::0x2b18::my1::instr", true},
      {"USB?*::0x0957::0x?*18::?*INSTR", "USB0::0x0957::0x2B19::MY1::INSTR", false},
      {"USB?*::0x0AAD::0x013?::?*INSTR", "USB0::0x0AAD::0x0138::1::INSTR", true},
      {"USB?*::0x0AAD::0x013?::?*INSTR", "USB0::0x0AAD::0x01388::1::INSTR", false},
      {"USB?*::0x0AAD::0x0137::?*INSTR", "GPIB0::0x0AAD::0x0137::1::INSTR", false},
  };
  for (const auto& c : cases) EXPECT_EQ(VisaMatch(c.expr, c.name), c.match) << c.name;
}

TEST(CableLoss, StoreAndShow) {
  struct Case {
    double v;
    // Negative and NaN losses are stored as 0. Others are kept in full and rounded only for
    // display, to at most two decimals: 0.456 stays 0.456 but shows as 0.46.
    double stored;
    const char* shown;
  } cases[] = {{-0.5, 0, "0"}, {1.234, 1.234, "1.23"}, {0.456, 0.456, "0.46"}, {std::nan(""), 0, "0"}, {2, 2, "2"}};
  MixerRig rig;
  IfCableController cable(*rig.sel);
  for (const auto& c : cases) {
    rig.sel->Set_P2_CableLoss(c.v);
    EXPECT_EQ(rig.sel->Get_P2_CableLoss(), c.stored);
    EXPECT_EQ(cable.Text1, c.shown);
  }
}

TEST(CableLoss, InternalSearchResetsItAndReminds) {
  MixerRig rig;
  IfCableController cable(*rig.sel);
  rig.sel->Set_P2_CableLoss(1.5);
  rig.Apply(3, kInternalMeter);
  EXPECT_EQ(rig.sel->Get_P2_CableLoss(), 0.0);
  EXPECT_EQ(cable.Text1, "1.5");  // the window's box keeps its text
  EXPECT_EQ(rig.sel->MeterFoundText, "Internal");
  // Also when a stored loss is put back and the selection applied again.
  rig.sel->Set_P2_CableLoss(0.7);
  rig.sel->Apply_Click();
  EXPECT_EQ(rig.sel->Get_P2_CableLoss(), 0.0);
  // One message for each of the two internal searches.
  EXPECT_EQ(rig.svc.prompter.MessageTexts().size(), 2u);
}

}  // namespace
}  // namespace vorn::test

#include "sim/receiver_renderer.h"

namespace vorn::test {
namespace {

TEST(InternalLevel, AnalyserReceiverReadsPort2OfARenderedRecord) {
  VnaState state;
  InitLowFreqFilter(state.rd.LowFreqFIR);
  TestServices svc;
  MemoryPointStream stream;
  PointReaders readers(state, stream, svc.Get());
  AnalyserReceiver rx(stream, readers);
  std::string bytes;
  // The last value is the port 2 reading, with magnitude sqrt(0.003² + 0.004²) = 0.005. The other
  // three have magnitudes 1, 0.1 and 0.2, so picking the wrong receiver fails.
  sim::AppendRecord(bytes, sim::ReceiverSet{{1, 0}, {0.1, 0}, {0.2, 0}, {0.003, -0.004}}, 2);
  stream.Reset(bytes);
  double re = 0, im = 0;
  ASSERT_TRUE(rx.ReadPort2(2, 0, re, im));
  EXPECT_EQ(stream.sent, std::vector<std::string>{"YU"});
  EXPECT_NEAR(std::hypot(re, im), 0.005, 1e-5);
  // Nothing comes back: a failed reading.
  stream.Reset("");
  EXPECT_FALSE(rx.ReadPort2(2, 0, re, im));
}

}  // namespace
}  // namespace vorn::test
