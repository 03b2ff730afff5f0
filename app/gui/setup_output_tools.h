#pragma once
// The set-up and output tools of the main window: "Enhance" and "Time Domain" (with the
// TDR sweep calculator), the graphics label, the colour scheme, and Print / Save Graphics
// of the graph. The windows are made once and hidden on close.

#include <memory>
#include <string>

#include "app/gui/program_tools.h"

namespace vorn {

class ColoursController;
class ColoursView;
class EnhancementController;
class EnhancementView;
class GraphLabelController;
class GraphLabelView;
class GraphicsCommands;
class ImageWriter;
class TdOptionsController;
class TdOptionsView;
class TdrSweepController;
class TdrSweepView;

class SetupOutputTools final : public ProgramTools {
public:
  explicit SetupOutputTools(ProgramParts parts);
  ~SetupOutputTools() override;

  bool OnCommand(const std::string& name) override;
  void Refresh() override;
  void SchemeWindows(std::vector<SchemeWindow>& walk) override;
  void ActiveChannelChanged() override;
  void ShowLoadedControls(const LoadedControls& controls) override;

  // The calibration dialog's "TDR Opts": the modal TDR sweep calculator.
  void ShowTdrSweep();

  EnhancementController& Enhancement() { return *enhancement_; }
  TdOptionsController& TdOptions() { return *tdOptions_; }
  TdrSweepController& TdrSweep() { return *tdrSweep_; }
  // The enhancement, time-domain and TDR sweep windows follow their controllers.
  void SyncViews();
  GraphLabelController& Label() { return *label_; }

private:
  void Paint(const char* control, bool on);

  ProgramParts parts_;
  std::unique_ptr<EnhancementController> enhancement_;
  std::unique_ptr<EnhancementView> enhancementView_;
  std::unique_ptr<TdOptionsController> tdOptions_;
  std::unique_ptr<TdOptionsView> tdOptionsView_;
  std::unique_ptr<TdrSweepController> tdrSweep_;
  std::unique_ptr<TdrSweepView> tdrSweepView_;
  std::unique_ptr<GraphLabelController> label_;
  std::unique_ptr<GraphLabelView> labelView_;
  std::unique_ptr<ImageWriter> writer_;
  std::unique_ptr<GraphicsCommands> graphics_;
  std::unique_ptr<ColoursController> colours_;
  std::unique_ptr<ColoursView> coloursView_;
};

}  // namespace vorn
