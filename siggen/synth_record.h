#pragma once
// The synthesizer's 14-byte point record and its three builders.
//
// Bytes (from 1, big-endian fields): 1-4 frequency word of synthesizer 1, 5 its band
// code (bits 7-4), change bits (3-2) and class bit (0); 6-7 level word of output 1;
// 8-11 frequency word of synthesizer 2; 12 its band code and class bits (1-0); 13-14
// level word of output 2.
//
// The builders fill bytes 1-5 and 8-12. The band classes of the last record built
// (2 divider band, 1 direct band, 0 the two lowest bands of synthesizer 2) carry over
// to the next build and decide its change bits, so records are built in the order in
// which they are written.

#include <cstdint>

#include "siggen/synth_commands.h"

namespace vorn {

struct SynthBandClasses {
  int16_t BandClass1 = 0;
  int16_t BandClass2 = 0;
};

struct SynthPointRecord {
  SynthRecordBytes bytes{};
  void SetLevel1Word(int word);
  void SetLevel2Word(int word);
};

// Plan points and the CW point: band and word of synthesizer 1 from f.
void ComputeSynthRecord(SynthBandClasses& classes, double f, double f2, SynthPointRecord& record);
// FM tables: synthesizer 1's band from fBand (the centre), its word and the window
// tests from fWord (the instantaneous frequency).
void ComputeSynthRecordFM(SynthBandClasses& classes, double fBand, double fWord, double f2,
                          SynthPointRecord& record);
// The parking point: synthesizer 1's band 0x60 begins at 199 MHz instead of 125 MHz.
void ComputeSynthRecordPark(SynthBandClasses& classes, double f, double f2,
                            SynthPointRecord& record);

}  // namespace vorn
