#pragma once
// The program's parts behind the measurement loops' ports: the USB link, the
// collectors on their context (with the point readers, enhancements and formatting
// behind the collectors' own ports), the four program-wide moving averages, the
// settings commands, the limit test with the graph's redraw.

#include <string_view>

#include "instrument/settings_commands.h"
#include "instrument/usb_link.h"
#include "platform/services.h"
#include "state/vna_state.h"
#include "sweep/collector_ports.h"
#include "sweep/graph_port.h"
#include "sweep/loop_ports.h"
#include "sweep/moving_average.h"
#include "sweep/point_readers.h"
#include "sweep/trace_format.h"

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

// The collectors' receive queue and point readers: the link's queue and the readers on
// the link; a point that came short sets the flag.
class EnginePointReaders final : public PointReaderPort {
public:
  EnginePointReaders(UsbLink& link, PointReaders& readers, ShortPointFlag& flag, const VnaState& state)
      : link_(link), readers_(readers), flag_(flag), state_(state) {}
  long USBQueueCount() override { return link_.USBQueueCount(); }
  // The plan's low-frequency flag of point index k (point k + 1).
  bool LowFreqPoint(int k) override;
  void ReadPointFwd(double& s11Re, double& s11Im, double& s21Re, double& s21Im, int bwIndex,
                    bool lowFreq) override;
  void ReadPointRev(double& s22Re, double& s22Im, double& s12Re, double& s12Im, int bwIndex,
                    bool lowFreq) override;
  void ReadPointBoth(double& s11Re, double& s11Im, double& s21Re, double& s21Im, double& s12Re,
                     double& s12Im, double& s22Re, double& s22Im, int bwIndex, bool lowFreq,
                     int point) override;

private:
  void Note(bool whole) {
    if (!whole) flag_.cameShort = true;
  }
  UsbLink& link_;
  PointReaders& readers_;
  ShortPointFlag& flag_;
  const VnaState& state_;
};

// Reference planes, de-embedding and impedance conversion on the program's state.
class EngineEnhancements final : public EnhancementPort {
public:
  explicit EngineEnhancements(VnaState& state) : state_(state) {}
  void RotateRefPlane(double re, double im, double delay, double& outRe, double& outIm,
                      int point) override;
  void DeembedS11(int k) override;
  void DeembedS21(int k) override;
  void DeembedS11S21(int k) override;
  void DeembedAll(int k) override;
  void RenormaliseZ0(double zOld, double zNew, double s11Re, double s11Im, double s12Re,
                     double s12Im, double s21Re, double s21Im, double s22Re, double s22Im,
                     double& o11Re, double& o11Im, double& o12Re, double& o12Im, double& o21Re,
                     double& o21Im, double& o22Re, double& o22Im) override;

private:
  VnaState& state_;
};

// Trace formatting of each point and the graph's redraw during a sweep.
class EngineTrace final : public TracePort {
public:
  EngineTrace(TraceFormatter& formatter, GraphPort& graph) : fmt_(formatter), graph_(graph) {}
  void FormatPoint(double re, double im, int point, std::string_view parameter,
                   int traceFlag) override {
    fmt_.FormatPoint(re, im, point, parameter, traceFlag);
  }
  void RedrawDuringSweep() override { graph_.DrawTracesAndMarkers(); }

private:
  TraceFormatter& fmt_;
  GraphPort& graph_;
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
