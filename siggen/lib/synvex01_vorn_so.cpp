// libSynvex01_vorn.so: everything else comes from the vorn_siggen and vorn_siggen_gui
// archives, linked whole; the version script beside this file exports the C interface
// and the class only. Loading the library makes ShowUI able to show the panel.

#include "siggen/gui/synth_panel_view.h"

namespace {
const bool kPanelViewInstalled = (vorn::InstallSynthPanelView(), true);
}
