#pragma once
// "Mixer measurements 3 (output compression)": plan, power calibration, through
// calibration, measurement and the compression values, with the graph and the menus.

#include "mixer/gui/isolation_view.h"

namespace vorn {

class CompressionView : public MixStepDialog {
  Q_OBJECT
public:
  CompressionView(CompressionController& dialog, CompressionFiles& files, MixGraphWidget* graph, Prompter* prompter,
                  const SchemeColours& colours = {}, QWidget* parent = nullptr);
  void Sync() override;
  // Shows the dialog modally until "Exit" hides it.
  void RunModal();

private:
  void Exit() override { dlg_.Command4_Click(); }

  CompressionController& dlg_;
  CompressionFiles& files_;
  std::array<QLineEdit*, 9> text_{};
  QCheckBox* check1_ = nullptr;
  QCheckBox* check2_ = nullptr;
};

}  // namespace vorn
