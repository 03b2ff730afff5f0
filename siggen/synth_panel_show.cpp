#include "siggen/synth_panel_show.h"

#include <atomic>

namespace vorn {

namespace {
std::atomic<SynthPanelShower> shower{nullptr};
}

void SetSynthPanelShower(SynthPanelShower s) { shower.store(s); }
SynthPanelShower GetSynthPanelShower() { return shower.load(); }

}  // namespace vorn
