#pragma once
// The markers, the limit lines and the display and memory set-up: their dialogs behind
// the "Markers", "Limit", "Display" and "Memory" buttons, and the marker code taking
// the graph picture's mouse and key input.

#include <memory>

#include "app/gui/program_tools.h"
#include "app/main_timers.h"
#include "markers/graph_value_entry.h"
#include "markers/limits_set_controller.h"
#include "markers/marker_tools.h"
#include "setup/display_setup.h"
#include "setup/memory_traces.h"
#include "controls/gui/scheme_apply.h"

class QWidget;

namespace vorn {

class DisplaySetupView;
class LimitsSetView;
class MarkerDialogs;
class MemorySetupView;

class MarkerLimitTools final : public ProgramTools {
public:
  explicit MarkerLimitTools(ProgramParts parts);
  ~MarkerLimitTools() override;

  bool OnCommand(const std::string& name) override;
  void Refresh() override;
  void SchemeWindows(std::vector<SchemeWindow>& walk) override;
  void ActiveChannelChanged() override;
  // The main window's "Data" and "Mem Math": every marker back on the data trace, and the
  // Trace Markers dialog's buttons saying so.
  void ResetMarkerTraceButtons();
  // A file was read: the display set-up shows the loaded channels, the memory set-up
  // the memory math and trace hold in force.
  void ShowLoadedControls(const LoadedControls& controls) override;
  // The display and memory windows follow their controllers.
  void SyncViews();

  MarkerTools& Markers() { return markers_; }
  LimitsSetController& Limits() { return limits_; }
  DisplaySetupController& Display() { return display_; }
  MemorySetupController& Memory() { return memory_; }

private:
  // The graph's events handed to the marker code.
  class GraphPortAdapter final : public GraphInputPort {
  public:
    explicit GraphPortAdapter(MarkerLimitTools& tools) : t_(tools) {}
    void PickGraphObject(int16_t x, int16_t y) override;
    void DragGraphObject(int16_t x, int16_t y) override;
    void EndGraphDrag() override;
    bool ShowTraceMarkers(float x, float y) override;
    void EditScaleOnGraph(float x, float y) override;

  private:
    MarkerLimitTools& t_;
  };

  void Light(const char* control, bool on) {
    if (p_.lightButton) p_.lightButton(control, on);
  }
  // Places a dialog centred above a main-window button (the first opening of the display
  // and memory set-up); false when there is no such button.
  bool PlaceAbove(QWidget& dialog, const char* button);
  LimitsSetView& LimitsView();
  DisplaySetupView& DisplayView();
  MemorySetupView& MemoryView();

  ProgramParts p_;
  CanvasEntryText entryText_;
  MarkerTools markers_;
  LimitsSetController limits_;
  DisplaySetupController display_;
  MemorySetupController memory_;
  GraphPortAdapter port_{*this};
  std::unique_ptr<MarkerDialogs> markerDialogs_;
  // Children of the main window, deleted here before it.
  WindowWhenNeeded<LimitsSetView> limitsView_;
  DisplaySetupView* displayView_ = nullptr;
  MemorySetupView* memoryView_ = nullptr;
  bool displayPlaced_ = false, memoryPlaced_ = false;
};

}  // namespace vorn
