#include "siggen/synth_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "siggen/tests/synth_fixture.h"

namespace vorn::test {
namespace {

std::string Synth1(const SynthPointRecord& r) {
  return Hex(std::string(r.bytes.begin(), r.bytes.begin() + 5));
}
std::string Synth2(const SynthPointRecord& r) {
  return Hex(std::string(r.bytes.begin() + 7, r.bytes.begin() + 12));
}

enum class Builder { Plan, Park };

TEST(SynthRecord, WorkedRecords) {
  struct Case {
    Builder builder;
    int16_t before1, before2;
    double f, f2;
    const char* synth1;
    const char* synth2;
    int16_t after1, after2;
  };
  const Case cases[] = {
      {Builder::Plan, 2, 2, 1000e6, 1004.1e6, "0B EB C2 00 30", "0B F8 45 20 30", 2, 2},
      // Coming from direct bands: the change bits are set.
      {Builder::Plan, 1, 1, 1000e6, 1004.1e6, "0B EB C2 00 3C", "0B F8 45 20 30", 2, 2},
      // 4.1 MHz: synthesizer 2 forced to band 0x90, change bit 2 alone, class bits.
      {Builder::Plan, 2, 2, 4.1e6, 8.2e6, "02 71 9C 40 85", "04 E3 38 80 91", 1, 1},
      {Builder::Park, 2, 2, 193e6, 197.1e6, "73 09 76 80 81", "12 CC 03 00 62", 1, 2},
      // Band edges take the band above.
      {Builder::Plan, 2, 2, 4e9, 4.0041e9, "0B EB C2 00 10", "0B EE E2 C8 10", 2, 2},
      {Builder::Plan, 2, 2, 5.6e9, 5.6041e9, "10 B0 76 00 00", "10 B3 96 C8 00", 2, 2},
      {Builder::Plan, 2, 2, 125e6, 129.1e6, "0B EB C2 00 60", "0C 4F DB 00 60", 2, 2},
      {Builder::Park, 2, 2, 125e6, 129.1e6, "4A 81 7C 80 81", "0C 4F DB 00 62", 1, 2},
      // Into the lowest bands of synthesizer 2 (class 0), between the windows.
      {Builder::Plan, 1, 0, 0.5e6, 3.0e6, "00 4C 4B 40 B1", "01 C9 C3 80 A1", 1, 0},
      // Below 300 kHz: word 0, code 0, the class kept.
      {Builder::Plan, 1, 1, 0.25e6, 4.35e6, "00 00 00 00 01", "02 97 C1 E0 81", 1, 1},
      // External FM passes f2 = 0: synthesizer 2 keeps only its low bits.
      {Builder::Plan, 1, 2, 50e6, 0.0, "1D CD 65 00 81", "00 00 00 00 02", 1, 2},
  };
  for (const Case& c : cases) {
    SynthBandClasses classes{c.before1, c.before2};
    SynthPointRecord r;
    if (c.builder == Builder::Plan)
      ComputeSynthRecord(classes, c.f, c.f2, r);
    else
      ComputeSynthRecordPark(classes, c.f, c.f2, r);
    EXPECT_EQ(Synth1(r), c.synth1) << c.f;
    EXPECT_EQ(Synth2(r), c.synth2) << c.f;
    EXPECT_EQ(classes.BandClass1, c.after1) << c.f;
    EXPECT_EQ(classes.BandClass2, c.after2) << c.f;
  }
}

TEST(SynthRecord, ChangeBitsFollowTheRecordBefore) {
  SynthBandClasses classes{1, 1};
  SynthPointRecord r;
  r.SetLevel1Word(0x1234);
  r.SetLevel2Word(0x0ABC);
  ComputeSynthRecord(classes, 1000e6, 1004.1e6, r);
  EXPECT_EQ(r.bytes[4], 0x3C);
  ComputeSynthRecord(classes, 1000e6, 1004.1e6, r);
  EXPECT_EQ(r.bytes[4], 0x30);
  // The level words stay as the caller put them.
  EXPECT_EQ(Hex(std::string(r.bytes.begin() + 5, r.bytes.begin() + 7)), "12 34");
  EXPECT_EQ(Hex(std::string(r.bytes.begin() + 12, r.bytes.end())), "0A BC");

  // Windows of change bit 2 alone, strictly inside their ends.
  for (double f : {2.05e6, 3.95e6, 8.2e6, 4.25e6}) {
    SynthBandClasses c{1, 1};
    ComputeSynthRecord(c, f, f + 4.1e6, r);
    EXPECT_EQ(r.bytes[4] & 0x0C, 0x04) << f;
  }
  for (double f : {2.0e6, 2.1e6, 3.9e6, 8.4e6}) {
    SynthBandClasses c{1, 1};
    ComputeSynthRecord(c, f, f + 4.1e6, r);
    EXPECT_EQ(r.bytes[4] & 0x0C, 0x00) << f;
  }
}

TEST(SynthRecord, FmRecordsKeepTheCentreBand) {
  SynthBandClasses classes{2, 2};
  SynthPointRecord r;
  // 2001 MHz in the centre's band 0x30 (m = 0.2), not 0x20: word 400.2e6.
  ComputeSynthRecordFM(classes, 1999e6, 2001e6, 2005.1e6, r);
  EXPECT_EQ(Synth1(r), "17 DA 91 40 30");
}

// Every record of a sweep across the whole range decodes in the simulated synthesizer
// to its frequencies, within the word's resolution, in a band that holds them.
TEST(SynthRecord, RecordsDecodeToTheirFrequencies) {
  SynthSim sim;
  SynthBandClasses classes;
  SynthPointRecord r;
  for (double f = 300e3; f <= 8192e6; f *= 1.0137) {
    const double f2 = f + 4.1e6;
    ComputeSynthRecord(classes, f, f2, r);
    const SynthSimPoint p = sim.Decode(std::string(r.bytes.begin(), r.bytes.end()));
    // Half a word: the multipliers grow with the band, so 2.5e-9 f bounds every band's.
    EXPECT_NEAR(p.f1Hz, f, std::max(0.05, 2.5e-9 * f)) << f;
    EXPECT_NEAR(p.f2Hz, f2, std::max(0.05, 2.5e-9 * f2)) << f;
    EXPECT_TRUE(p.bandOk) << f;
  }
}

}  // namespace
}  // namespace vorn::test
