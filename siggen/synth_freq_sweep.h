#pragma once
// The frequency sweep: the synthesizer steps through the plan's records by itself
// after one run command ("YB", or "Yb" one point per trigger).

#include <string>

#include "siggen/synth_session.h"

namespace vorn {

class SynthPanelController;

// GoFreqSweep's back end: the plan already written (written again first when a
// modulation table has been put over it), the dwell from the panel's Dwell box.
std::string RunFreqSweep(SynthSession& s);
// "FREQSWEEP": "ON" writes and runs the library's plan, anything else stops.
std::string GoSigGenFreqSweep(SynthSession& s, const std::string& onOff);

// The panel's Start (the sweep entered in the frame) and Stop buttons.
void FreqSweepStart(SynthSession& s, SynthPanelController& p);
void FreqSweepStop(SynthSession& s, SynthPanelController& p);

}  // namespace vorn
