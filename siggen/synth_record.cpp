/*
 * Turns a pair of frequencies into the frequency words, band codes and flag bits of a point
 * record. The three builders differ only in the table and the frequencies they hand to Build,
 * which finds a row for each synthesizer through PickBand and packs the result. Build compares the
 * new band classes with those the previous record left in the caller's SynthBandClasses, so the
 * same frequencies can give different bits after a different history.
 */
#include "siggen/synth_record.h"

#include <cmath>

#include "base/text_number.h"

namespace vorn {

namespace {

// The word is the frequency times the multiplier: 1 GHz x 0.2 = 200,000,000. Rows must stay in
// descending order of lowerEdge, because PickBand stops at the first match.
struct BandRow {
  double lowerEdge;  // Hz
  double multiplier;
  uint8_t code;
  int16_t bandClass;
};

// First row from the top whose lower edge is at most the band frequency.
constexpr BandRow kSynth1Bands[] = {
    {5.6e9, 0.05, 0x00, 2}, {4e9, 0.05, 0x10, 2},   {2e9, 0.1, 0x20, 2},
    {1e9, 0.2, 0x30, 2},    {5e8, 0.4, 0x40, 2},    {2.5e8, 0.8, 0x50, 2},
    {1.25e8, 1.6, 0x60, 2}, {3e6, 10.0, 0x80, 1},  {1e6, 10.0, 0xA0, 1},
    {3e5, 10.0, 0xB0, 1},
};

// Between 125 and 199 MHz this table gives the 3 MHz row instead of 0x60: 150 MHz gets code 0x80
// and word 1,500,000,000.
constexpr BandRow kSynth1ParkBands[] = {
    {5.6e9, 0.05, 0x00, 2}, {4e9, 0.05, 0x10, 2},   {2e9, 0.1, 0x20, 2},
    {1e9, 0.2, 0x30, 2},    {5e8, 0.4, 0x40, 2},    {2.5e8, 0.8, 0x50, 2},
    {1.99e8, 1.6, 0x60, 2}, {3e6, 10.0, 0x80, 1},  {1e6, 10.0, 0xA0, 1},
    {3e5, 10.0, 0xB0, 1},
};

constexpr BandRow kSynth2Bands[] = {
    {5.6e9, 0.05, 0x00, 2}, {4e9, 0.05, 0x10, 2},   {2e9, 0.1, 0x20, 2},
    {1e9, 0.2, 0x30, 2},    {5e8, 0.4, 0x40, 2},    {2.5e8, 0.8, 0x50, 2},
    {1.25e8, 1.6, 0x60, 2}, {6.25e7, 3.2, 0x70, 2}, {4.15e6, 10.0, 0x80, 1},
    {4.05e6, 10.0, 0x90, 1}, {1e6, 10.0, 0xA0, 0},  {3e5, 10.0, 0xB0, 0},
};

// The frequency word fw x m, halves to even. Products beyond the 32-bit word (no
// caller makes one) are held at its ends.
uint32_t FrequencyWord(double fw, double m) {
  const double w = RoundHalfEven(fw * m);
  // The negated test also catches a NaN, whose conversion to an integer would be undefined.
  if (!(w > 0.0)) return 0;
  if (w >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(w);
}

// Word and code of one synthesizer; below 300 kHz word 0, code 0 and the class kept.
template <size_t N>
void PickBand(const BandRow (&table)[N], double fBand, double fWord, uint32_t& word,
              uint8_t& code, int16_t& bandClass) {
  word = 0;
  code = 0;
  for (const BandRow& row : table) {
    if (fBand >= row.lowerEdge) {
      // The row comes from fBand but the word from fWord, so FM deviation across an edge keeps the
      // centre's multiplier: centre 1 GHz with 999.9 MHz still uses 0.2 and gives 199,980,000.
      word = FrequencyWord(fWord, row.multiplier);
      code = row.code;
      bandClass = row.bandClass;
      return;
    }
  }
}

void PutWord(SynthRecordBytes& b, size_t at, uint32_t word) {
  b[at] = static_cast<uint8_t>(word >> 24);
  b[at + 1] = static_cast<uint8_t>(word >> 16);
  b[at + 2] = static_cast<uint8_t>(word >> 8);
  b[at + 3] = static_cast<uint8_t>(word);
}

bool StrictlyBetween(double f, double lo, double hi) { return f > lo && f < hi; }

template <size_t N>
void Build(const BandRow (&synth1)[N], SynthBandClasses& classes, double fb, double fw, double f2,
           SynthPointRecord& record) {
  // The previous record's classes must be copied before PickBand replaces them.
  const int16_t p1 = classes.BandClass1;
  const int16_t p2 = classes.BandClass2;

  uint32_t word1 = 0, word2 = 0;
  uint8_t code1 = 0, code2 = 0;
  PickBand(synth1, fb, fw, word1, code1, classes.BandClass1);
  PickBand(kSynth2Bands, f2, f2, word2, code2, classes.BandClass2);
  // This window is tested on fw and overrides the code and class found from f2; word2 keeps the
  // value from f2's own row.
  if (fw >= 4.05e6 && fw <= 4.15e6) {
    code2 = 0x90;
    classes.BandClass2 = 1;
  }

  SynthRecordBytes& b = record.bytes;
  PutWord(b, 0, word1);
  PutWord(b, 7, word2);
  uint8_t control1 = code1;
  uint8_t control2 = code2;

  // Only a rise in either class sets both change bits. Going from 50 to 200 MHz takes synthesizer
  // 1 from class 1 to 2, so control1 is 0x60 | 12 = 0x6C. The windows below replace this value
  // with 4.
  uint8_t t = (classes.BandClass1 > p1 || classes.BandClass2 > p2) ? 12 : 0;
  if (code2 == 0x90 || StrictlyBetween(fw, 2.0e6, 2.1e6) || StrictlyBetween(fw, 3.9e6, 4.3e6) ||
      StrictlyBetween(fw, 8.0e6, 8.4e6))
    t = 4;
  control1 |= t;

  // Synthesizer 2's class bits are set only while synthesizer 1 is in a direct band. With both at
  // 100 MHz and no change bits, the control bytes are 0x81 and 0x72.
  if (classes.BandClass1 <= 1) {
    control1 |= 1;
    if (classes.BandClass2 <= 1)
      control2 |= 1;
    else if (classes.BandClass2 == 2)
      control2 |= 2;
  }
  b[4] = control1;
  b[11] = control2;
}

}  // namespace

void SynthPointRecord::SetLevel1Word(int word) {
  // High byte first: a word of 1000 is stored as 3 and 232.
  bytes[5] = static_cast<uint8_t>(word / 256);
  bytes[6] = static_cast<uint8_t>(word % 256);
}

void SynthPointRecord::SetLevel2Word(int word) {
  bytes[12] = static_cast<uint8_t>(word / 256);
  bytes[13] = static_cast<uint8_t>(word % 256);
}

void ComputeSynthRecord(SynthBandClasses& classes, double f, double f2, SynthPointRecord& record) {
  Build(kSynth1Bands, classes, f, f, f2, record);
}

void ComputeSynthRecordFM(SynthBandClasses& classes, double fBand, double fWord, double f2,
                          SynthPointRecord& record) {
  Build(kSynth1Bands, classes, fBand, fWord, f2, record);
}

void ComputeSynthRecordPark(SynthBandClasses& classes, double f, double f2,
                            SynthPointRecord& record) {
  Build(kSynth1ParkBands, classes, f, f, f2, record);
}

}  // namespace vorn
