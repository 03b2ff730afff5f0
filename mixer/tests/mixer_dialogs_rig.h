#pragma once
// The isolation and compression dialogs' controllers and file commands on the mixer
// files rig, loaded as the dialogs load, each with a graph its view takes over.

#include <QPointer>

#include "mixer/gui/mix_graph_widget.h"
#include "mixer/tests/mixer_files_rig.h"

namespace vorn::test {

struct MixerDialogsRig : MixerFilesRig {
  MixerDialogsRig()
      : isoDlg(rig.state, rig.ext, *rig.sel, setup, *isoGraph, rig.svc.Get()),
        compDlg(rig.state, rig.ext, *rig.sel, setup, *compGraph, rig.svc.Get()),
        isoFiles(files, isoDlg),
        compFiles(files, compDlg) {
    isoDlg.Form_Load();
    compDlg.Form_Load();
  }
  // A graph no view took over.
  ~MixerDialogsRig() {
    for (QPointer<MixGraphWidget>* g : {&isoGraph, &compGraph})
      if (*g && !(*g)->parent()) delete g->data();
  }
  QPointer<MixGraphWidget> isoGraph = new MixGraphWidget;
  QPointer<MixGraphWidget> compGraph = new MixGraphWidget;
  IsolationController isoDlg;
  CompressionController compDlg;
  IsolationFiles isoFiles;
  CompressionFiles compFiles;
};

}  // namespace vorn::test
