#pragma once
// Save on trigger in the running program: the capture the measurement loops feed, its
// "Save on trigger utility" window (made at its first opening, hidden on close) with the
// auxiliary graph, and the main window's target question reaching the dialog's target
// box.

#include <memory>
#include <string>

#include "app/gui/program_tools.h"
#include "controls/gui/scheme_apply.h"

namespace vorn {

class ChartAuxGraph;
class SaveOnTrigger;
class SaveOnTriggerController;
class SaveOnTriggerView;

class CaptureTools final : public ProgramTools {
public:
  explicit CaptureTools(ProgramParts parts);
  ~CaptureTools() override;

  // The main window's box and menu item reach these through its ports.
  bool OnCommand(const std::string&) override { return false; }

  // Utilities > Save on trigger ...: the dialog shown, in step, on top.
  void ShowDialog();
  // The main window's target question was answered with n.
  void ShowTarget(int n);

  // The measurement loops' port: the capture, with the open window's count following it.
  SaveOnTrigger& Port();
  SaveOnTriggerController& Capture() { return *capture_; }
  // The window, made at its first opening (or here).
  SaveOnTriggerView& View();
  ChartAuxGraph& Graph();

private:
  class LivePort;
  class GraphWhenNeeded;

  ProgramParts parts_;
  std::unique_ptr<GraphWhenNeeded> graph_;
  std::unique_ptr<SaveOnTriggerController> capture_;
  WindowWhenNeeded<SaveOnTriggerView> view_;
  std::unique_ptr<LivePort> port_;
  bool shownOnce_ = false;
};

}  // namespace vorn
