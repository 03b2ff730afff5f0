#pragma once
// The measurement files of the last sweep: the Touchstone layout (".s2p", ".s1p") and
// the five ".dat" layouts (log magnitude and phase, linear magnitude and phase, real
// and imaginary parts, the time-domain trace, impedance R + jX), one row per plan point
// in print zones.
//
// The export reads the state and changes nothing in it. The rows are built in memory;
// the caller writes them to the file (temporary name, then renamed into place).

#include <functional>
#include <string>
#include <utility>

#include "platform/prompter.h"
#include "state/vna_state.h"

namespace vorn {

// Layout keys.
inline constexpr const char* kLayoutTouch = "Touch";
inline constexpr const char* kLayoutLogMag = "LogMag";
inline constexpr const char* kLayoutMag = "Mag";
inline constexpr const char* kLayoutReal = "Real";
inline constexpr const char* kLayoutTD = "TD";
inline constexpr const char* kLayoutRjX = "RjX";

inline constexpr const char* kNoTdDataText = "No data to save. No TD displayed.";

// Today's date and the time of day as the user's settings show them.
using DateTimeSource = std::function<std::pair<std::string, std::string>()>;

// The dialog's choices at the moment of saving.
struct MeasExportRequest {
  std::string layout = kLayoutTouch;
  bool S11 = true, S21 = true, S12 = true, S22 = true;
  bool memoryMath = false;   // "Apply memory math"
  bool uncorrected = false;  // "Save uncorrected data"; never together with memoryMath
  std::string comment;       // the Touchstone comment line
};

enum class MeasExportStatus {
  Written,     // the rows are in the text
  NoTdData,    // TD layout without a qualifying channel: the message was shown, text empty
  BadLayout,   // a layout key this build does not write: text empty
};

struct MeasExportResult {
  MeasExportStatus status = MeasExportStatus::Written;
  std::string text;
};

// The memory-math stage of one point value of parameter "S11" ... "S22" at plan point
// i (from 1): with the memory-math flag set and the trace display "Memory+", the value
// combined with the memory of the highest-numbered channel that shows the parameter and
// holds a memory ("Plus", "Subtract", "Divide"); otherwise (and in the remote library)
// the value as it is.
void MemMathPoint(const VnaState& state, bool memoryMath, const std::string& parameter, int point,
                  double& re, double& im);

// The reactance x (ohms) at f (MHz) as an equivalent capacitance (x < 0) or inductance,
// scaled to p, n or u and written "#0.00" with the unit: "15.92nF", "0.00pH".
std::string ValReactance(double x, double f);

// The file's text for the request. `dateTime` gives the Touchstone comment line's date
// and time; `prompter` shows the TD layout's message.
MeasExportResult WriteMeasFile(const VnaState& state, const MeasExportRequest& request,
                               Prompter& prompter, const DateTimeSource& dateTime);

}  // namespace vorn
