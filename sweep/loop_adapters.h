#pragma once
// The program's parts behind the measurement loops' ports: the USB link, the
// collectors on their context, the four program-wide moving averages, the limit test
// with the graph's redraw.

#include <string_view>

#include "instrument/usb_link.h"
#include "platform/services.h"
#include "state/vna_state.h"
#include "sweep/collector_ports.h"
#include "sweep/graph_port.h"
#include "sweep/loop_ports.h"
#include "sweep/moving_average.h"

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

// MovingAverA to MovingAverD, shared by the loops (which size them) and the collectors.
class ProgramAverages final : public LoopAveragers {
public:
  void Init(int slot, int numPoints, int numAverages) override;
  AveragerPort& Port() { return slots_; }
  MovingAver& Slot(int slot) { return aver_[slot & 3]; }

private:
  MovingAver aver_[4];
  MovingAverSlots<MovingAver> slots_{aver_[0], aver_[1], aver_[2], aver_[3]};
};

// Set by the point-reader port when a point came short; the collectors' adapter clears
// it before each call and reports it after.
struct ShortPointFlag {
  bool cameShort = false;
};

class ContextCollectors final : public LoopCollectors {
public:
  ContextCollectors(CollectorContext& context, ShortPointFlag& flag)
      : c_(context), flag_(flag) {}
  bool Collect(CollectorKind kind) override;

private:
  CollectorContext& c_;
  ShortPointFlag& flag_;
};

class EngineGraph final : public LoopGraph {
public:
  EngineGraph(VnaState& state, const Services& services, GraphPort& graph)
      : state_(state), svc_(services), graph_(graph) {}
  void LimitTest(std::string_view mode) override;
  void RedrawGraph(bool flag) override { graph_.RedrawGraph(flag); }

private:
  VnaState& state_;
  Services svc_;
  GraphPort& graph_;
};

}  // namespace vorn
