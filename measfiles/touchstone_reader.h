#pragma once
// The reading of Touchstone files (".s1p", ".s2p" and the program's own exports) into
// a table of rows: the option line, the data lines, the conversion of magnitude-angle
// and dB-angle pairs to real and imaginary parts, and the renormalisation of a file
// given at another reference resistance to 50 ohms.
//
// Rules of the reader:
//  - Before the option line (the first item, at a comma or line end, that begins with
//    "#") everything is ignored. Text after "!" is a comment anywhere in the file.
//  - A data line is split at runs of blanks and tabs: the frequency, then the values;
//    the first eight values are kept. A frequency lower than the previous row's ends
//    the data (what follows, such as a two-port noise block, is not read); equal
//    frequencies do not.
//  - At most 10002 rows; a line that would be the 10003rd fails the read. A value or
//    frequency that is no number, a value beyond the 32-bit range and keyword lines in
//    square brackets ("[Version] 2.0") fail it too.
//  - The value count of the last row kept decides the file's kind for the whole table.
//  - Data given at a reference resistance other than 50 ohms ("R 75", "R 5", "R 300":
//    any positive number) are renormalised to 50 ohms; a line without "R" is 50-ohm
//    data. An "R" whose number is 0, negative, not finite or no number fails the read.
//
// A failed read gives its description and no table.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

inline constexpr int kTouchstoneMaxRows = 10002;

// Settings of the option line.
struct TouchstoneOptions {
  float freqFactor = 1.0f;  // 1e9 GHZ, 1e6 MHZ, 1000 KHZ, else 1
  std::string format;       // upper case: "MA", "DB" convert; anything else is RI
  double refOhms = 0.0;     // 0 when the line gives none
  bool refGiven = false;    // the line has an "R" (its number may still be no number)
};

// The option line, from its "#" on. A line of S-parameter option words only (a unit,
// "S", "MA", "DB" or "RI", "R" and a number, each at most once) is read word by word,
// in any order ("# S MA R 75 GHZ"); any other line is read by position: the unit word
// first, the format word after the next "S", the reference after the next "R". Words a
// line does not give leave a factor of 1, no format (real and imaginary) and no
// reference.
TouchstoneOptions ParseOptionLine(std::string_view line);

// One row: the frequency in Hz and the first eight values in file order; after the
// conversion the pairs (0, 1), (2, 3), (4, 5), (6, 7) hold the real and imaginary parts
// of S11, S21, S12 and S22. Values a line does not give are 0.
struct TouchstoneRow {
  double freqHz = 0.0;
  std::array<float, 8> v{};
};

enum class TouchstoneKind { Unset, S11, S11S21, TwoPort };

struct TouchstoneTable {
  TouchstoneOptions options;
  std::vector<TouchstoneRow> rows;
  int valueCount = 0;  // values on the last row kept, 0 to 8
  bool mixedCounts = false;  // rows kept with different value counts

  // 2: S11; 4 or 6: S11 and S21; 8: all four; any other count: unset.
  TouchstoneKind Kind() const;
};

struct TouchstoneReadResult {
  bool ok = false;
  std::string error;  // description of the failure
  TouchstoneTable table;
};

// Reads, converts to real and imaginary parts and renormalises to 50 ohms (for a
// reference resistance from 10 to 200 ohms other than 50; others are taken as 50-ohm
// data as they stand).
TouchstoneReadResult TouchstoneReader(std::string_view bytes);

// What a refused load of a Touchstone file says: the refusal, then the description of
// the failure as a sentence of its own.
inline constexpr const char* kTouchstoneRefusalText = "Invalid data. Check data is in Touchstone format.";
std::string TouchstoneRefusal(std::string_view description);

// The polar forms of the file as real and imaginary parts (angle in degrees), each
// part rounded to a 32-bit float.
void MagAngToReIm(double magnitude, double angle, float& re, float& im);
void DbAngToReIm(double db, double angle, float& re, float& im);

}  // namespace vorn
