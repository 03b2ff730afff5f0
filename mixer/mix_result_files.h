#pragma once
// The mixer windows' result tables (.dat), written for people and other programs, and
// the windows' "Print": a picture of the window on one page.
//
// Each table starts with the date and an empty line, then a few head lines, then rows
// in 14-column print zones. Frequencies are in MHz; levels in dB are 20 log10 of the
// magnitude, floored at -220 dB.

#include <functional>
#include <string>

#include "mixer/compression_measurement.h"
#include "mixer/conversion_loss_measurement.h"
#include "mixer/isolation_measurement.h"
#include "trigger_capture/window_printer.h"

namespace vorn {

// A table as far as it could be written: a window without plan points stops after the
// date and the empty line with the failure's description.
struct MixResultText {
  std::string text;
  std::string error;
};

// The conversion-loss table: over RF with the RF port reflection when the plan sweeps
// RF at a fixed IF, over IF with the IF port reflection otherwise, and the other
// port's reflection after it. `library` gives the remote library's column heading.
MixResultText ConversionLossResults(const std::string& date, const MixPlanState& plan, const MixResults& results,
                                    const MixArray& convLossDB, bool library);
MixResultText IsolationResults(const std::string& date, const IsolationState& iso);
MixResultText CompressionResults(const std::string& date, const CompressionState& comp, float systemZo);

// The first line of the tables: the first 10 characters of the date and time.
std::string ResultFileDate();

// "Save measurements" of a window: the .dat dialog, then the table made for the date;
// a failure is shown under "Save meas.".
void SaveMixResults(const VnaState& state, Prompter* prompter,
                    const std::function<MixResultText(const std::string& date)>& table);

// The part of the page a mixer window takes when printed (PrintWindowCommand).
inline constexpr double kMixPrintPageFraction = 0.8;

}  // namespace vorn
