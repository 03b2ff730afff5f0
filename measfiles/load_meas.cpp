/*
 * Loads a Touchstone file into the displayed channels, as memory traces or as corrected data. The
 * file's rows seldom match the sweep's frequencies, so each parameter is run through a pair of
 * cubic splines, real and imaginary, and read off at every point of the sweep plan. Command1_Click
 * does this for all shown channels and stores nothing until every interpolation has succeeded;
 * LoadToChannel takes the same two steps for one channel.
 */
#include "measfiles/load_meas.h"

#include <array>

#include "base/text_file.h"
#include "instrument/cubic_spline.h"
#include "measfiles/file_dialog_request.h"
#include "sweep/display_channels.h"

namespace vorn {

namespace {

// First column (0-based in the row's values) of a parameter's pair; -1 for none.
int ColumnOf(const std::string& parameter) {
  // A row runs S11, S21, S12, S22, with S21 before S12 as in Touchstone two-port files, and each
  // imaginary part follows its real part. Command1_Click halves the column to get a slot: S12 is
  // column 4, slot 2.
  if (parameter == "S11") return 0;
  if (parameter == "S21") return 2;
  if (parameter == "S12") return 4;
  if (parameter == "S22") return 6;
  return -1;
}

// Points into the PointData it was made from and owns nothing.
struct CorrArrays {
  PointArray* re;
  PointArray* im;
};

// A name other than S21, S12 or S22 gives the S11 arrays. The callers here first pass the name
// through InterpolateParameter, which refuses unknown ones.
CorrArrays CorrectedOf(PointData& d, const std::string& parameter) {
  if (parameter == "S21") return {&d.CorrS21Re, &d.CorrS21Im};
  if (parameter == "S12") return {&d.CorrS12Re, &d.CorrS12Im};
  if (parameter == "S22") return {&d.CorrS22Re, &d.CorrS22Im};
  return {&d.CorrS11Re, &d.CorrS11Im};
}

// Limits the plan's count to 0 to kMaxPoints. A negative count must not get through, as it is
// later cast to size_t to size the trace.
int PlanPoints(const SweepPlan& plan) {
  return plan.NumPoints < 0 ? 0 : (plan.NumPoints > kMaxPoints ? kMaxPoints : plan.NumPoints);
}

// The parameters a channel showing `shown` takes from a file of this kind.
bool Provides(TouchstoneKind kind, const std::string& shown) {
  if (shown == "S11") return kind != TouchstoneKind::Unset;
  if (shown == "S21") return kind == TouchstoneKind::S11S21 || kind == TouchstoneKind::TwoPort;
  if (shown == "S12" || shown == "S22") return kind == TouchstoneKind::TwoPort;
  return false;
}

}  // namespace

bool MayOpenLoadMeas(const VnaState& state, Prompter& prompter) {
  if (!state.enh.ZoConversionOn) return true;
  prompter.Message("Switch off System Zo Conversion (Enhancement) before loading data.",
                   kLoadDataTitle, MsgButtons::OK, MsgIcon::Information);
  return false;
}

// Fills out with one value per plan point, or returns false with the reason in error. lastRow is
// the 0-based index of the last row to use and is cut to the table: 200 with 51 rows becomes 50.
// After a failure out may be partly filled, so callers must not store it.
bool InterpolateParameter(const TouchstoneTable& table, const std::string& parameter, int lastRow,
                          const SweepPlan& plan, Prompter& prompter, PlanTrace& out,
                          std::string& error) {
  const int col = ColumnOf(parameter);
  if (col < 0) {
    error = "Unknown parameter " + parameter + ".";
    return false;
  }
  if (lastRow >= static_cast<int>(table.rows.size())) lastRow = static_cast<int>(table.rows.size()) - 1;
  if (lastRow < 0) {
    error = "The file holds no data rows.";
    return false;
  }
  const int n = PlanPoints(plan);
  if (lastRow == 0) {
    // A single row (a one-point or CW measurement) holds at every frequency: a spline
    // needs two points.
    const TouchstoneRow& row = table.rows[0];
    out.re.assign(static_cast<size_t>(n), row.v[static_cast<size_t>(col)]);
    out.im.assign(static_cast<size_t>(n), row.v[static_cast<size_t>(col + 1)]);
    return true;
  }
  // The x values are frequencies in Hz. Near 3 GHz a float moves in steps of 256 Hz, so rows
  // closer than that could fall together and look like duplicates.
  CSplineObject re(prompter, CSplineObject::XPrecision::Double);
  CSplineObject im(prompter, CSplineObject::XPrecision::Double);
  for (int r = 0; r <= lastRow; ++r) {
    const TouchstoneRow& row = table.rows[static_cast<size_t>(r)];
    // A refused point is reported as too many rows, with the spline's own limit in the message.
    if (re.XYAdd(row.freqHz, row.v[static_cast<size_t>(col)]) != SplineStatus::Ok ||
        im.XYAdd(row.freqHz, row.v[static_cast<size_t>(col + 1)]) != SplineStatus::Ok) {
      error = "The file holds more than " + std::to_string(CSplineObject::kMaxPoints) + " rows.";
      return false;
    }
  }
  if (re.DoCoeffs() != SplineStatus::Ok || im.DoCoeffs() != SplineStatus::Ok) {
    error = "Two rows have the same frequency.";
    return false;
  }
  out.re.assign(static_cast<size_t>(n), 0.0);
  out.im.assign(static_cast<size_t>(n), 0.0);
  for (int i = 1; i <= n; ++i) {
    const double x = plan.FreqOfPoint(i);
    // Only an arithmetic error stops the load; a value returned with any other status is used as
    // it is.
    const SplineValue a = re.GetY(x);
    if (a.status == SplineStatus::ArithmeticError) {
      error = "Two rows have the same frequency.";
      return false;
    }
    const SplineValue b = im.GetY(x);
    if (b.status == SplineStatus::ArithmeticError) {
      error = "Two rows have the same frequency.";
      return false;
    }
    // Plan points count from 1 and the trace from 0, so point 1 goes to index 0.
    out.re[static_cast<size_t>(i - 1)] = a.value;
    out.im[static_cast<size_t>(i - 1)] = b.value;
  }
  return true;
}

// Memory belongs to the channel, corrected data to the parameter: two channels showing S21 share
// one pair of corrected arrays. Points past the end of the trace keep their earlier values.
void StoreToChannel(VnaState& state, GraphPort& graph, int channel, const std::string& parameter,
                    const PlanTrace& trace, bool toMemory) {
  if (channel < 1 || channel > kDisplayChannels) return;
  const int n = static_cast<int>(trace.re.size());
  if (toMemory) {
    // Memory slots count from 1, so trace index 0 goes to slot 1 and slot 0 is left alone. The
    // last index selects the real (0) or imaginary (1) part.
    for (int i = 1; i <= n && i < kDisplayPointSlots; ++i) {
      state.arrays.MemoryTrace(channel, i, 0) = trace.re[static_cast<size_t>(i - 1)];
      state.arrays.MemoryTrace(channel, i, 1) = trace.im[static_cast<size_t>(i - 1)];
    }
    DisplayChannel& ch = state.display.DisplayChannels[static_cast<size_t>(channel - 1)];
    ch.MemoryStored = true;
    ch.MemoryParameter = ch.Parameter;
    state.display.MemoryPresent = true;
  } else {
    const CorrArrays a = CorrectedOf(state.data, parameter);
    for (int i = 0; i < n && i < kMaxPoints; ++i) {
      (*a.re)[static_cast<size_t>(i)] = trace.re[static_cast<size_t>(i)];
      (*a.im)[static_cast<size_t>(i)] = trace.im[static_cast<size_t>(i)];
    }
  }
  graph.RedrawGraph(true);
}

bool LoadToChannel(VnaState& state, GraphPort& graph, Prompter& prompter,
                   const TouchstoneTable& table, int channel, const std::string& parameter,
                   int lastRow, bool toMemory, std::string& error) {
  PlanTrace trace;
  // Interpolating first means a failure leaves the channel as it was; the reason goes back to the
  // caller in error.
  if (!InterpolateParameter(table, parameter, lastRow, state.plan, prompter, trace, error)) return false;
  StoreToChannel(state, graph, channel, parameter, trace, toMemory);
  return true;
}

LoadMeasController::LoadMeasController(VnaState& state, Prompter& prompter, GraphPort& graph)
    : state_(state), prompter_(prompter), graph_(graph) {}

// Returns the dialog to its starting choice, memory, and forgets the file name and the table.
// Command2_Click only hides the form and keeps them.
void LoadMeasController::Form_Unload() {
  Form.Visible = false;
  Option1.Value = true;
  Option2.Value = false;
  lastFile_.clear();
  table_ = {};
}

// The two fields do not exclude each other by themselves, so each handler sets both.
// Command1_Click reads Option1 alone: true means memory, false corrected data.
void LoadMeasController::Option1_Click() {
  Option1.Value = true;
  Option2.Value = false;
}

void LoadMeasController::Option2_Click() {
  Option2.Value = true;
  Option1.Value = false;
}

void LoadMeasController::Command2_Click() { Form.Visible = false; }

void LoadMeasController::Fail(const std::string& description) {
  prompter_.Message(TouchstoneRefusal(description), kLoadDataTitle, MsgButtons::OK,
                    MsgIcon::Exclamation);
}

void LoadMeasController::Command1_Click() {
  const std::optional<std::string> chosen =
      prompter_.OpenFile(OwnTypeDialog(state_.folders.DataFolder, kTouchstoneOpenFilter, false, lastFile_));
  if (!chosen) return;
  // Kept even if the file then fails to load, so the next dialog offers the same name.
  lastFile_ = *chosen;

  std::string bytes;
  const FileResult read = ReadWholeFile(*chosen, bytes);
  if (!read.ok) {
    Fail(read.error);
    return;
  }
  if (BusyPointer) BusyPointer(true);
  // Its destructor turns the busy pointer off on every way out below, including the early returns
  // after a failure.
  struct PointerBack {
    const std::function<void(bool)>& f;
    ~PointerBack() {
      if (f) f(false);
    }
  } pointerBack{BusyPointer};

  TouchstoneReadResult rd = TouchstoneReader(bytes);
  if (!rd.ok) {
    Fail(rd.error);
    return;
  }
  const TouchstoneTable& table = rd.table;
  const TouchstoneKind kind = table.Kind();
  const bool toMemory = Option1.Value;
  const ChannelRange channels = LayoutChannels(state_.display.ChannelLayout);
  // A row with 3 values, for example, fits no kind and is refused here. When the layout shows no
  // channels (first above last) there is nothing to fill, so no message appears.
  if (kind == TouchstoneKind::Unset && channels.first <= channels.last) {
    Fail("The data rows hold " + std::to_string(table.valueCount) +
         " values; 2, 4, 6 or 8 are needed.");
    return;
  }

  // Interpolate every parameter that a shown channel takes, before anything is stored.
  const int lastRow = static_cast<int>(table.rows.size()) - 1;
  std::array<PlanTrace, 4> traces;
  std::array<bool, 4> done{};
  struct Target {
    int channel;
    std::string parameter;
    int slot;
  };
  std::vector<Target> targets;
  for (int c = channels.first; c <= channels.last; ++c) {
    const std::string& shown = state_.display.DisplayChannels[static_cast<size_t>(c - 1)].Parameter;
    // A channel showing something the file does not hold is passed over and keeps its data.
    if (!Provides(kind, shown)) continue;
    const int slot = ColumnOf(shown) / 2;
    // Each parameter is interpolated once however many channels show it: if channels 1 and 3 both
    // show S21, slot 1 is filled for channel 1 and used again for channel 3.
    if (!done[static_cast<size_t>(slot)]) {
      std::string error;
      if (!InterpolateParameter(table, shown, lastRow, state_.plan, prompter_,
                                traces[static_cast<size_t>(slot)], error)) {
        Fail(error);
        return;
      }
      done[static_cast<size_t>(slot)] = true;
    }
    targets.push_back({c, shown, slot});
  }

  // From here on nothing can be refused. The move empties the table that the local reference
  // names, so the storing below works from traces and targets, which hold their own copies.
  table_ = std::move(rd.table);
  for (const Target& t : targets)
    StoreToChannel(state_, graph_, t.channel, t.parameter, traces[static_cast<size_t>(t.slot)], toMemory);
}

}  // namespace vorn
