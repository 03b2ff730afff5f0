#pragma once
// Uncertainty files: the measurement uncertainty of this instrument or of a reference
// measurement, per frequency band and level band, as blocks of keywords and numbers.
//
//   [REFLECTION] or [TRANSMISSION]
//   [RANGEDB]  low dB, high dB
//   [FREQ]     low MHz, high MHz
//   [MAGDB]    the magnitude uncertainty (dB), or [POLY] and three coefficients
//   [PHASE]    the phase uncertainty (degrees), or three coefficients after [POLY]
//
// Items are read as in the comma/quote item files; keywords are whole items in exactly
// this letter case. Items outside blocks are skipped. At most 20 blocks of each kind.
//
// A file is read into a staging value; the tables change only when the whole file was
// read without error.

#include <array>
#include <string>
#include <string_view>

namespace vorn {

inline constexpr int kUncertaintyRows = 20;

struct UncertaintyRow {
  float DbLow = 0.0f, DbHigh = 0.0f;
  double FreqLow = 0.0, FreqHigh = 0.0;  // Hz
  float MagUncty = 0.0f, PhaseUncty = 0.0f;
  bool IsPoly = false;
  float MagCoeff0 = 0.0f, MagCoeff1 = 0.0f, MagCoeff2 = 0.0f;
  float PhaseCoeff0 = 0.0f, PhaseCoeff1 = 0.0f, PhaseCoeff2 = 0.0f;
};

struct UncertaintyTable {
  std::array<UncertaintyRow, kUncertaintyRows + 1> Rows{};  // rows 1..20; 0 unused
  int RowCount = 0;
};

enum class UncertaintyReadStatus { Ok, FormatError, RuntimeError };

struct UncertaintyReadResult {
  UncertaintyReadStatus status = UncertaintyReadStatus::Ok;
  std::string error;  // the description of a run-time failure
  // The blocks of each kind, rows 1..count.
  UncertaintyTable refl, trans;
};

UncertaintyReadResult ReadUncertaintyFile(std::string_view bytes);

// The rows a successful read gives: a kind the file holds replaces rows 1 to its count
// and the row count; a kind it does not hold leaves the table as it was.
void CommitUncertaintyRows(const UncertaintyTable& read, UncertaintyTable& table);

// The magnitude (dB) and phase (degrees) uncertainty of the value (re, im) at frequency
// f (Hz): the first row whose frequency band and level band (the value's level in dB)
// hold it, with its constants or its polynomials in the level; 200 dB and 360 degrees
// where no row does.
void LookUpUncertainty(const UncertaintyTable& table, double f, double re, double im, float& mag,
                       float& phase);

}  // namespace vorn
