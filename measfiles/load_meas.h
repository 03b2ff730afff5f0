#pragma once
// The "Load Touchstone Data" dialog without its window: a Touchstone file read and
// interpolated onto the sweep plan, into the memory traces or the live (corrected)
// data of the displayed channels that show a parameter the file holds.
//
// A load is checked completely before any channel is touched: the file is read,
// converted and every parameter to be loaded is interpolated first; a failure shows
// one message and changes nothing.

#include <functional>
#include <string>
#include <vector>

#include "controls/dialog_control.h"
#include "measfiles/touchstone_reader.h"
#include "platform/prompter.h"
#include "state/vna_state.h"
#include "sweep/graph_port.h"

namespace vorn {

inline constexpr const char* kLoadDataTitle = "Load Data";
inline constexpr const char* kLoadInvalidText = kTouchstoneRefusalText;
inline constexpr const char* kTouchstoneOpenFilter = "All Files (*.*)|*.*|spara_files(*.s?p)|*.s?p|";

// File > "Load Measurements": false (after the refusal) while the conversion to the
// system impedance is on.
bool MayOpenLoadMeas(const VnaState& state, Prompter& prompter);

// One parameter of the table on the plan points 1 .. NumPoints.
struct PlanTrace {
  std::vector<double> re, im;
};

// Interpolates the parameter's columns of rows 0 .. lastRow onto the plan with the
// natural cubic spline (extended beyond the file's range); a single row gives its value
// at every point.
// False with the description of a failure (too many rows, equal frequencies).
bool InterpolateParameter(const TouchstoneTable& table, const std::string& parameter, int lastRow,
                          const SweepPlan& plan, Prompter& prompter, PlanTrace& out,
                          std::string& error);

// Stores an interpolated trace: into the channel's memory trace (and the memory flags)
// or into the parameter's corrected arrays; then redraws the graph.
void StoreToChannel(VnaState& state, GraphPort& graph, int channel, const std::string& parameter,
                    const PlanTrace& trace, bool toMemory);

// Both steps for one channel; false with the description when the interpolation failed
// (nothing then changed).
bool LoadToChannel(VnaState& state, GraphPort& graph, Prompter& prompter,
                   const TouchstoneTable& table, int channel, const std::string& parameter,
                   int lastRow, bool toMemory, std::string& error);

class LoadMeasController {
public:
  LoadMeasController(VnaState& state, Prompter& prompter, GraphPort& graph);

  void Show() { Form.Visible = true; }
  // The window's close box: the next opening starts as a new dialog.
  void Form_Unload();
  void Option1_Click();   // "Load to memory"
  void Option2_Click();   // "Load to live trace"
  void Command1_Click();  // "Select Data File": the whole load
  void Command2_Click();  // "Close"

  DialogControl Form{"Load Touchstone Data", {}, false, false};
  DialogControl Frame1{"Load Data  "};
  DialogControl Option1{"Load to memory", {}, true};
  DialogControl Option2{"Load to live trace"};
  DialogControl Command1{"Select Data File"};
  DialogControl Command2{"Close"};

  // The table of the last successful read.
  const TouchstoneTable& Table() const { return table_; }
  // Hourglass on (true) and the remembered pointer back (false).
  std::function<void(bool)> BusyPointer;

private:
  void Fail(const std::string& description);

  VnaState& state_;
  Prompter& prompter_;
  GraphPort& graph_;
  TouchstoneTable table_;
  std::string lastFile_;
};

}  // namespace vorn
