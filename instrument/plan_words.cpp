/*
 * Turns one RF and LO frequency pair into the sixteen plan words. ComputeSynthWords runs HalfWords
 * for the RF, moves the LO off the spurs, runs HalfWords for the LO, and merges both sets of
 * change flags into word 15. The flags come from comparing each half with the previous point held
 * in SynthPlanState, so points must be computed in sweep order, with ResetPlanState setting values
 * that no earlier point could have left.
 */
#include "instrument/plan_words.h"

#include <cmath>
#include <cstdlib>

namespace vorn {

namespace {

struct BandInfo {
  double M;          // multiplier
  int R;             // reference divider
  double modeWord;   // words 4 / 11
  double dividerRF;  // word 5
  double dividerLO;  // word 12
};

// Indexed by the result of SynthBand, so the row order must match its return values.
constexpr BandInfo kBands[11] = {
    {0.25, 8, 6184, 14716968, 14716968},  // 0
    {0.5, 8, 6184, 14716968, 14716968},   // 1
    {0.5, 8, 6184, 14716968, 14716968},   // 2
    {1, 8, 563240, 10522664, 10522664},   // 3
    {2, 5, 563240, 4263976, 4263976},     // 4
    {4, 5, 563240, 2232360, 2232360},     // 5
    {8, 5, 563240, 266280, 2363432},      // 6
    {16, 5, 563240, 528424, 528424},      // 7
    {8, 5, 563240, 266280, 2363432},      // 8
    {8, 5, 563240, 266280, 2363432},      // 9
    {8, 5, 563240, 266280, 2363432},      // 10
};

constexpr double kTwo24 = 16777216.0;

// Flags of word 15.
constexpr int kFlagBand = 256;
constexpr int kFlagDrive = 512;
constexpr int kFlagRefDiv = 1024;
constexpr int kFlagIntN = 2048;

// From band 8 down in frequency the VCO follows the difference to the reference, so a lower f
// gives a higher VCO frequency.
double VcoFrequency(int band, double f) {
  const BandInfo& b = kBands[band];
  return band >= 8 ? b.M * (kSynthRefFreq - f) : b.M * f;
}

// For d = 1.2, m is 60 and l is 30. The largest drive, 2.0, gives m = 100, so 256 x m stays below
// 32768 and the two copies of m do not overlap.
double DriveWord(float d) {
  const double m = std::nearbyint(d / 0.02);
  const double l = std::nearbyint(d / 8.0 / 0.005);
  return 1073741896.0 + 256.0 * m + 32768.0 * m + 4194304.0 * l;
}

// Words of one half: reference divider, integer, drive, mode, divider, VCO code and
// fraction words at base + 0 .. base + 6 (base 1 for the RF, 8 for the LO). Returns
// the flags of word 15 and updates the half's state (Prev* are copied later).
int HalfWords(SynthHalfState& half, const VCOTableSet& tables, double f, bool isLO, bool notFirst,
              int& band, PlanWords& words, int base) {
  band = SynthBand(f, isLO);
  const BandInfo& b = kBands[band];
  half.Band = band;
  words[base + 3] = b.modeWord;
  words[base + 4] = isLO ? b.dividerLO : b.dividerRF;

  const double vco = VcoFrequency(band, f);
  // Bands 8 to 10 end at 93.75 MHz, so 8 x f is at most 750 MHz and the drive level there is
  // always the minimum, 1.2.
  const double driveAt = band >= 8 ? 8.0 * f : vco;
  const double drive = DriveWord(SynthDriveLevel(driveAt));

  // Integer and fractional division, the fraction rounded to whole units of 2^-24
  // (halves to even) so that it never spills into the word's low control byte. A
  // fraction that rounds up to a whole step carries into N.
  const double p = kSynthRefFreq / b.R;
  // With the reference at 335 544 320 Hz and R = 8, p is 41 943 040 Hz. A VCO at 2 118 123 520 Hz
  // is 50.5 steps: n is 50, frac is 8 388 608, and the integer word becomes 50 x 256 + 24 = 12824.
  const double total = std::nearbyint(vco * kTwo24 / p);
  const double n = std::floor(total / kTwo24);
  const double frac = total - n * kTwo24;

  words[base + 0] = b.R * 256.0 + 16.0;
  words[base + 1] = n * 256.0 + 24.0;
  words[base + 2] = drive;
  words[base + 5] = VCOCode(tables, vco, b.M > 1, isLO ? "LO" : "RF") * 256.0 + 40.0;
  words[base + 6] = frac * 256.0 + 32.0;

  int flags = 0;
  if (half.Band != half.PrevBand || !notFirst) flags |= kFlagBand;
  half.RefDiv = b.R;
  if (half.RefDiv != half.PrevRefDiv || !notFirst) flags |= kFlagRefDiv;
  // Converting a double beyond the int range is undefined, so a larger n is stored as the int
  // maximum.
  half.IntN = n < 2147483647.0 ? static_cast<int>(n) : 2147483647;
  if (half.IntN != half.PrevIntN || !notFirst) flags |= kFlagIntN;
  // Unlike the other flags this one ignores notFirst; after a reset it is set because
  // LastDriveWord is -1, which no drive word equals.
  if (drive != half.LastDriveWord) flags |= kFlagDrive;
  half.LastDriveWord = drive;
  return flags;
}

}  // namespace

// Only the 4.24 GHz edge belongs to the band above it. An RF of 3 GHz and an LO 1 337 500 Hz
// higher both sit exactly on their own edge and so share band 3.
int SynthBand(double f, bool isLO) {
  const double edge2 = isLO ? 3001337500.0 : 3000000000.0;
  if (f > 6000000000.0) return 0;
  if (f >= 4240000000.0) return 1;
  if (f > edge2) return 2;
  if (f > 1500000000.0) return 3;
  if (f > 750000000.0) return 4;
  if (f > 375000000.0) return 5;
  if (f > 187500000.0) return 6;
  if (f > 93750000.0) return 7;
  if (f > 3000000.0) return 8;
  if (f > 1000000.0) return 9;
  return 10;
}

float SynthDriveLevel(double f) {
  if (f < 1500000000.0) f = 1500000000.0;
  double x = (f - 1500000000.0) / 200000000.0 * 0.1143;
  if (x > 0.8) x = 0.8;
  return static_cast<float>(x + 1.2);
}

double VCOCode(const VCOTableSet& tables, double fVCO, bool divided, std::string_view half) {
  const bool rf = half == "RF";
  const VCOTable& t = tables[divided ? (rf ? kVcoRfDiv5 : kVcoLoDiv5) : (rf ? kVcoRfDiv8 : kVcoLoDiv8)];
  int p = 64;
  int s = 32;
  double best = 1e24;
  double code = 0.0;
  // The positions tested start at 64 and move by 32, 16, 8, 4 and 2, so they are even and lie in 2
  // to 126. The step after the sixth test is never looked up.
  for (int round = 0; round < 6; ++round) {
    const double d = fVCO - t[static_cast<std::size_t>(p)];
    if (std::fabs(d) < best) {
      best = std::fabs(d);
      // Position 70 gives 6 x 256 + 2 x 16384 = 34304.
      code = (p % 32) * 256.0 + (p / 32) * 16384.0;
    }
    // Moving down when the target is above the entry relies on table frequencies falling as the
    // position rises.
    if (d > 0) p -= s;
    else p += s;
    s = static_cast<int>(std::nearbyint(s / 2.0));
  }
  return code;
}

double DecodeVCOEntry(std::string_view entry, double scale) {
  auto byteAt = [&](std::size_t i) -> int {
    return i < entry.size() ? static_cast<unsigned char>(entry[i]) : 0;
  };
  // The upper four bits of the first byte are ignored; bit 3 is the sign and the low three bits
  // lead a 19-bit magnitude.
  int b1 = byteAt(0) & 0x0F;
  const bool negative = b1 >= 8;
  if (negative) b1 &= 0x07;
  const double magnitude = byteAt(2) + 256.0 * byteAt(1) + 65536.0 * b1;
  // 12800 is 50 x 256, an offset of 50 scale units: a magnitude of 65536 gives 306 x scale when
  // positive and -206 x scale when negative.
  return negative ? (12800.0 - magnitude) * (scale / 256.0) : (magnitude + 12800.0) * (scale / 256.0);
}

double MoveLOFromSpurs(double fRF, double fLO) {
  if (fRF < 2700000.0) {
    for (double x : {1337500.0, 891700.0, 535000.0, 1190000.0, 2675000.0}) {
      // The shift shrinks with distance: an RF of 1 345 000 Hz is 7500 Hz above 1 337 500, so the
      // LO drops by 12 500 Hz.
      if (std::fabs(fRF - x) < 20000.0) {
        if (fRF >= x) fLO -= 20000.0 - (fRF - x);
        else fLO += 20000.0 - (x - fRF);
      }
    }
  }
  for (double k : {3019898880.0, 3690987520.0, 2348810240.0}) {
    if (std::fabs(std::fabs(fLO - k) - 1337500.0) < 20000.0) {
      if (fLO >= k) fLO += 20000.0;
      else fLO -= 20000.0;
    }
  }
  return fLO;
}

void ResetPlanState(SynthPlanState& state) {
  for (SynthHalfState* h : {&state.RF, &state.LO}) {
    h->PrevBand = h->PrevRefDiv = h->PrevIntN = -1;
    h->Band = h->RefDiv = h->IntN = 0;
    h->LastDriveWord = -1.0;
  }
}

void ComputeSynthWords(SynthPlanState& state, const VCOTableSet& tables, double fRF, double fLO,
                       bool notFirst, PlanWords& words) {
  words[16] = 0;

  int rfBand = 0;
  const int rfFlags = HalfWords(state.RF, tables, fRF, false, notFirst, rfBand, words, 1);
  // PrevBand still holds the previous point here, so the value 4 appears only on entering band 2.
  if (rfBand == 2 && state.RF.PrevBand != 2) words[16] = 4;

  int w16 = static_cast<int>(words[16]);
  if (fRF < 2700000.0) {
    w16 |= 1;
    if (fRF <= 900000.0) w16 |= 2;
  }
  words[16] = w16;
  fLO = MoveLOFromSpurs(fRF, fLO);

  int loBand = 0;
  int loFlags = HalfWords(state.LO, tables, fLO, true, notFirst, loBand, words, 8);
  // The RF half does not force its drive flag, but the halves are ORed, so a first point carries
  // all four flags, 3840 in sum.
  if (!notFirst) loFlags |= kFlagDrive;

  // The RF band fills bits 12 to 15, the flags 8 to 11, the LO band 4 to 7, and the low four bits
  // stay free for the level. A first point with both halves in band 3 gives 16176.
  words[15] = (16.0 * rfBand) * 256.0 + 16.0 * loBand + (rfFlags | loFlags);

  for (SynthHalfState* h : {&state.RF, &state.LO}) {
    h->PrevBand = h->Band;
    h->PrevRefDiv = h->RefDiv;
    h->PrevIntN = h->IntN;
  }
}

}  // namespace vorn
