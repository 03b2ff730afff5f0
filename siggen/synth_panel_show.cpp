#include "siggen/synth_panel_show.h"

#include <atomic>

namespace vorn {

namespace {
std::atomic<SynthPanelShower> shower{nullptr};
std::atomic<SynthWindowPrompter> windowPrompter{nullptr};
}  // namespace

void SetSynthPanelShower(SynthPanelShower s) { shower.store(s); }
SynthPanelShower GetSynthPanelShower() { return shower.load(); }
void SetSynthWindowPrompter(SynthWindowPrompter p) { windowPrompter.store(p); }
SynthWindowPrompter GetSynthWindowPrompter() { return windowPrompter.load(); }

}  // namespace vorn
