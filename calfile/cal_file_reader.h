#pragma once
// The reader of calibration and status files: the header check, the tag loop (sections
// in any order, unknown items passed over one at a time, "EOF" no stop sign), the
// conversions, clamps and range checks of each section.
//
// The file is parsed into a staging copy of the state; the caller commits it only when
// the whole file read well, so a failed read changes nothing. The per-point values of
// the file's loops may be staged apart (`FilledPoints`): the staging copy then need not
// carry its own full-size copy of those arrays.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calfile/cal_file_layout.h"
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
  // The display values limited to what a pane's header shows ("CH2 reference 1E+300 is
  // now 999999999999999; ..."), empty when none was.
  std::string displayValuesLimited;
};

// The points a read fills in the per-point arrays of the loops, kept apart from the
// state until the read is committed. Each array holds the first points of the state in
// force (`base`, only read), as many as the loops that fill it have reached.
class FilledPoints {
public:
  explicit FilledPoints(VnaState& base) : base_(base) {}
  // Room for the first `points` values of the array `a`, to be filled.
  double* Fill(PointArrayOf a, int points);
  // Writes the filled points into the same arrays of `state`.
  void CommitTo(VnaState& state) const;

private:
  struct Filled {
    PointArrayOf array;
    const PointArray* key;  // the array in `base_`
    std::vector<double> values;
  };
  VnaState& base_;
  std::vector<Filled> filled_;
};

// Parses `bytes` into `staged`, which starts as a copy of the state in force. With
// `filled`, the loops' per-point values go there instead of into `staged`'s arrays,
// which are then not touched.
CalParseResult ParseCalFile(std::string_view bytes, VnaState& staged, FilledPoints* filled = nullptr);

}  // namespace vorn
