#pragma once
// The reader of calibration and status files: the header check, the tag loop (sections
// in any order, unknown items passed over one at a time, "EOF" no stop sign), the
// conversions, clamps and range checks of each section.
//
// The file is parsed into a staging copy of the state; the caller commits it only when
// the whole file read well, so a failed read changes nothing.

#include <string>
#include <string_view>

#include "state/vna_state.h"

namespace vorn {

enum class CalReadOutcome {
  Read,           // the whole file was read: `staged` holds the new state
  InvalidHeader,  // neither "calfile04" nor "statusfile04"
  NotThisInstrument,  // the plan lies above the analyser's highest frequency
  Failed,         // an item could not be read (stage 1 or 2)
};

struct CalParseResult {
  CalReadOutcome outcome = CalReadOutcome::Failed;
  int stage = 1;                   // 2 once "[display]" has read its colours
  std::string error;               // description of a failure
  bool statusFile = false;         // the header was "statusfile04"
  bool pointCountWarning = false;  // a channel's limit points did not match the plan
};

// Parses `bytes` into `staged`, which starts as a copy of the state in force.
CalParseResult ParseCalFile(std::string_view bytes, VnaState& staged);

}  // namespace vorn
