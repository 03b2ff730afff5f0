#pragma once
// The two service files of the diagnostics dialog, written once and never read back:
// the error terms of the calibration in force ("Cal Terms") and the raw values of all
// receivers over one two-direction sweep ("Receiver data"). Printed text: numbers with
// a leading blank when not negative and a trailing blank, zone gaps to the next
// 14-column print zone, CR LF lines.

#include <array>
#include <string>
#include <vector>

#include "state/vna_state.h"

namespace vorn {

// The raw values of one two-direction point in the order ReadPointRaw8 gives them:
// a0, b0, a3, b3 (forward) then a0', b0', a3', b3', each real then imaginary.
using RawPoint16 = std::array<double, 16>;

// Every line of the Cal Terms file (without line ends): the seven header lines and the
// section of the calibration in force (12-term, S21, S11+S21 or S11; none without one).
std::vector<std::string> CalTermsLines(const VnaState& state);

// The header lines of the Receiver data file: two lines a point in the program, one line
// a point in the remote library.
std::vector<std::string> ReceiverDataHeader(BuildVariant variant);
// The lines of one point: frequency in MHz, a zone gap, then the sixteen values (the
// program puts the reverse eight on a second line).
std::vector<std::string> ReceiverDataPointLines(double freqHz, const RawPoint16& v,
                                                BuildVariant variant);

// The lines joined with CR LF after each.
std::string JoinPrintedLines(const std::vector<std::string>& lines);

}  // namespace vorn
