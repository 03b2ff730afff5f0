#pragma once
// The save-on-trigger methods of the remote-control class: a triggered capture of
// several sweeps (SOTMeasure), a captured sweep copied into the live or memory trace
// (SOT_CopySweep), the capture written to files (SOT_SaveData and its three writers),
// and the save-on-trigger dialog shown to the user (SelectSOT).

#include <functional>
#include <string>

#include "remote/include/vorn_variant.h"
#include "remote/remote_session.h"

namespace vorn::remote {

inline constexpr const char* kNoParameters = "No/invalid parameter(s) selected.";

// The library's measurement of a parameter ("S11", "S21", "S11+S21", "ALL"): with the
// capture armed it runs the triggered sweeps into the capture set. "OK" or its failure.
using RemoteMeasure = std::function<std::string(Session&, const std::string& para)>;
// The measurement SOTMeasure of the method table runs in place of the library's own
// Measure (for tests); unset: Measure.
void SetRemoteMeasure(RemoteMeasure measure);
const RemoteMeasure& CurrentRemoteMeasure();

// j sweeps (2..1024) on the edge trg ("POS" / "NEG") of parameter para within tout ms
// (0..1 200 000) per trigger, measured by measure(). The number captured, or the
// failure; the trigger mode, averages, time-out and armed flag are back as they were on
// every way out.
std::string SOTMeasure(Session& s, const VornVariant& j, const std::string& trg, const std::string& para,
                       const VornVariant& tout, const std::function<std::string()>& measure);
std::string SOT_CopySweep(Session& s, int sweep, const std::string& trace);
std::string SOT_SaveData(Session& s, const std::string& file, const std::string& params,
                         const std::string& format, const std::string& mode, const VornVariant& freqHz);
// "OK"; "Error. No user interface" without one.
std::string SelectSOT(Session& s);

// The writers. params: the client's comma-separated entries (at most four, used as
// written); "OK", kNoParameters, or the description of a write failure.
std::string SaveSortbyPara_Remote(Session& s, const std::string& file, const std::string& params,
                                  const std::string& format);
std::string SaveSortbyPara1_Remote(Session& s, const std::string& file, const std::string& params,
                                   const std::string& format, double freqHz);
// freqHz 0: every point.
std::string SaveSortbySweep_Remote(Session& s, const std::string& file, const std::string& params,
                                   const std::string& format, double freqHz);

// The dialog of the user-interface layer: shows the hidden save-on-trigger dialog
// modally.
void SetSotDialogHook(std::function<void(Session&)> show);

}  // namespace vorn::remote
