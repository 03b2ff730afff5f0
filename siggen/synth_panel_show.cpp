/*
 * Holds two process-wide function pointers, null until registered, in atomics, so one thread can
 * register or replace a hook while another thread reads it.
 */
#include "siggen/synth_panel_show.h"

#include <atomic>

namespace vorn {

namespace {
std::atomic<SynthPanelShower> shower{nullptr};
std::atomic<SynthWindowServicesFn> windowServices{nullptr};
}  // namespace

void SetSynthPanelShower(SynthPanelShower s) { shower.store(s); }
SynthPanelShower GetSynthPanelShower() { return shower.load(); }
void SetSynthWindowServices(SynthWindowServicesFn f) { windowServices.store(f); }
SynthWindowServicesFn GetSynthWindowServices() { return windowServices.load(); }

}  // namespace vorn
