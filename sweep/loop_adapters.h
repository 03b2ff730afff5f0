#pragma once
// The program's parts behind the measurement loops' ports: the USB link, the
// collectors on their context (collector_adapters.h puts the readers, enhancements and
// formatting behind it), the four program-wide moving averages, the settings commands,
// the limit test with the graph's redraw.

#include <string_view>

#include "instrument/settings_commands.h"
#include "instrument/usb_link.h"
#include "platform/services.h"
#include "state/vna_state.h"
#include "sweep/collector_adapters.h"
#include "sweep/collector_ports.h"
#include "sweep/graph_port.h"
#include "sweep/loop_ports.h"
#include "sweep/sweep_frames.h"

namespace vorn {

class UsbLoopLink final : public LoopLink {
public:
  explicit UsbLoopLink(UsbLink& link) : link_(link) {}
  void SendUSB(const std::string& command) override { link_.SendUSB(command); }
  std::string ReadUSB(int32_t n) override { return link_.ReadUSB(n); }
  int32_t USBQueueCount() override { return link_.USBQueueCount(); }
  void PurgeUSB() override { link_.PurgeUSB(); }
  void CheckInstrument() override { link_.CheckInstrument(); }
  void WaitMs(int32_t ms) override { link_.WaitMs(ms); }

private:
  UsbLink& link_;
};

// The save-on-trigger port the loops are built with, pointed at the capture once it
// exists; with none, a sweep is not captured.
class ForwardingSaveOnTrigger final : public SaveOnTrigger {
public:
  SaveOnTrigger* target = nullptr;
  void CaptureSweepInit() override {
    if (target) target->CaptureSweepInit();
  }
  void CaptureSweep() override {
    if (target) target->CaptureSweep();
  }
};

// MovingAverA to MovingAverD as the loops size them; the collectors use the same objects.
class LoopMovingAverages final : public LoopAveragers {
public:
  explicit LoopMovingAverages(MovingAverages& averages) : a_(averages) {}
  void Init(int slot, int numPoints, int numAverages) override;

private:
  MovingAverages& a_;
};

// The collector of each calibration type on one context.
class ContextCollectors final : public LoopCollectors {
public:
  explicit ContextCollectors(const CollectorContext& context) : c_(context) {}
  bool Collect(CollectorKind kind) override;

private:
  CollectorContext c_;
};

class CommandSettings final : public LoopSettings {
public:
  explicit CommandSettings(SettingsCommands& commands) : c_(commands) {}
  void SetTriggerMode() override { c_.SetTriggerMode(); }
  void SetCWTime(bool on, float ms) override { c_.SetCWTime(on, ms); }
  void SetIFBandwidth() override { c_.SetIFBandwidth(); }
  void SetPort1LevelPlan(int levelPlanByte) override { c_.SetPort1LevelPlan(levelPlanByte); }
  void RestartAveraging() override { c_.RestartAveraging(); }
  void ApplyPendingSettings() override { c_.ApplyPendingSettings(); }
  void SetIdlePoint() override { c_.SetIdlePoint(); }

private:
  SettingsCommands& c_;
};

// The limit test and the graph's redraws; with frames, the sweep's redraws are paced
// by them (the collectors' TraceAdapter given the same frames).
class EngineGraph final : public LoopGraph {
public:
  EngineGraph(VnaState& state, const Services& services, GraphPort& graph, SweepFrames* frames = nullptr)
      : state_(state), svc_(services), graph_(graph), frames_(frames) {}
  void LimitTest(std::string_view mode) override;
  void RedrawGraph(bool flag) override;
  void DrawHeldRedraw(bool now) override;

private:
  VnaState& state_;
  Services svc_;
  GraphPort& graph_;
  SweepFrames* frames_;
};

}  // namespace vorn
