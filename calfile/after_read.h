#pragma once
// The end of a complete read of a calibration or status file: the staged state is in
// force; the values that depend on it are recomputed, the dialogs of other subsystems
// are brought into line, and the loaded bandwidth, settling time and CW setting go to
// the analyser. Every division is guarded: a plan with start equal to stop, or of one
// point, keeps the old derived values and the update goes on to its end.

#include "calfile/cal_file_host.h"
#include "calfile/loaded_controls.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

// The controls of the other dialogs as the state in force sets them.
LoadedControls ComputeLoadedControls(const VnaState& state);
DisplayParaLists SetDisplayParaLists(const VnaState& state, int channel);

// Smoothing aperture of SmoothingPercent over the plan's points: at least 1, odd above 3.
int SmoothAperture(int percent, int points);

// The processing itself, run once the staged state has been committed.
void AfterCalFileRead(VnaState& state, CalFileHost& host, const Services& svc, bool pointCountWarning);

}  // namespace vorn
