#pragma once
// The files of the amplifier tests: the head of their result files (title, date and
// time, the carriage-return line), the save and print steps they share, and the
// attenuation files the gain-compression test reads (frequency, magnitude in dB and
// phase per plan point).

#include <string>
#include <utility>
#include <vector>

#include "base/print_line.h"
#include "platform/prompter.h"
#include "state/vna_state.h"
#include "utilities/amp_test_support.h"

namespace vorn {

// The file dialog of the result and attenuation files.
FileDialogSpec AmpResultFileDialog(const VnaState& state, const std::string& title);

// Lines 1 to 3 of a result file.
std::string ResultFileHead(const std::string& title, const std::pair<std::string, std::string>& now);

// Blanks up to the column (from 1); nothing when the line already reaches it.
void TabTo(PrintLine& line, int column);

// Asks for the file and writes text to it; a cancelled dialog is silent, a failure is
// shown under title.
void SaveResultFile(const VnaState& state, Prompter& ask, const std::string& title, const std::string& text);

// Prints the dialog through ports.printDialog, under the hourglass pointer.
void PrintAmpDialog(const AmpTestPorts& ports);

// Reads points rows of three numbers into table (the magnitudes' absolute values); a
// magnitude above 60 dB is skipped, the first time in the file with a warning. On a
// failure error holds its description and table is unchanged.
bool ReadAttenuationFile(const std::string& path, int points, std::vector<float>& table, Prompter& ask,
                         std::string& error);

}  // namespace vorn
