#pragma once
// The real parts behind the collectors' ports: the point readers over a point stream
// with the link's receive queue, the enhancement routines on the program state, and the
// trace formatting with the graph's redraw. CollectorStack puts them together with the
// four moving averages into the context a collector runs with.

#include <functional>
#include <string_view>

#include "instrument/demo_emulator.h"
#include "instrument/point_stream.h"
#include "instrument/usb_link.h"
#include "sweep/collector_ports.h"
#include "sweep/graph_port.h"
#include "sweep/moving_average.h"
#include "sweep/point_readers.h"
#include "sweep/sweep_frames.h"
#include "sweep/trace_format.h"

namespace vorn {

// Bytes waiting in the receive queue.
using QueueCountFn = std::function<long()>;

// The analyser's receive queue on the USB link.
inline QueueCountFn LinkQueue(UsbLink& link) {
  return [&link] { return static_cast<long>(link.USBQueueCount()); };
}
// What is left of an in-memory stream (tests, benchmarks).
inline QueueCountFn MemoryQueue(const MemoryPointStream& stream) {
  return [&stream] { return static_cast<long>(stream.Remaining()); };
}

// The point readers of one point. A reader's false (the point came short) goes through
// to the collector, which ends its call there.
class ReaderPortAdapter final : public PointReaderPort {
public:
  // state: its plan upload holds the low-frequency flags of the plan in force; its run
  // state says whether the points come from the demo data.
  ReaderPortAdapter(PointReaders& readers, const VnaState& state, QueueCountFn queue)
      : readers_(readers), state_(state), queue_(std::move(queue)) {}
  ReaderPortAdapter(PointReaders&, const VnaState&&, QueueCountFn) = delete;

  long USBQueueCount() override { return queue_(); }
  // Whether the point at index k (point k + 1) is read as a low-frequency point: the
  // uploaded plan's flag, except in demo mode, where every point is a normal one
  // (PointReadsLowFreq); false beyond the plan's flags.
  bool LowFreqPoint(int k) override;
  bool ReadPointFwd(double& s11Re, double& s11Im, double& s21Re, double& s21Im, int bwIndex,
                    bool lowFreq) override;
  bool ReadPointRev(double& s22Re, double& s22Im, double& s12Re, double& s12Im, int bwIndex,
                    bool lowFreq) override;
  bool ReadPointBoth(double& s11Re, double& s11Im, double& s21Re, double& s21Im, double& s12Re,
                     double& s12Im, double& s22Re, double& s22Im, int bwIndex, bool lowFreq,
                     int point) override;

private:
  PointReaders& readers_;
  const VnaState& state_;
  QueueCountFn queue_;
};

// Reference-plane rotation, de-embedding and impedance conversion on the program state.
class EnhancementAdapter final : public EnhancementPort {
public:
  explicit EnhancementAdapter(VnaState& state) : s_(state) {}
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
  VnaState& s_;
};

// FormatPoint of the trace formatter, and the graph picture's redraw during a sweep:
// clear, draw the traces and markers, refresh; paced to the frames when given them.
class TraceAdapter final : public TracePort {
public:
  TraceAdapter(TraceFormatter& formatter, GraphPort& graph, SweepFrames* frames = nullptr)
      : fmt_(formatter), graph_(graph), frames_(frames) {}
  void FormatPoint(double re, double im, int point, std::string_view parameter,
                   int traceFlag) override;
  void RedrawDuringSweep() override;

private:
  TraceFormatter& fmt_;
  GraphPort& graph_;
  SweepFrames* frames_;
};

// The four program-wide moving averages: A, B, C, D.
struct MovingAverages {
  MovingAver A, B, C, D;
  // Sizes all four for the plan and the averaging count (what the loops do at the start
  // of a measurement).
  void Init(int numPoints, int numAverages) {
    for (MovingAver* m : {&A, &B, &C, &D}) m->init(numPoints, numAverages);
  }
};

// The collectors' ports over the real parts, around one program state.
class CollectorStack {
public:
  CollectorStack(VnaState& state, const Services& services, PointReaders& readers,
                 QueueCountFn queue, MovingAverages& averages, TraceFormatter& formatter,
                 GraphPort& graph, SweepFrames* frames = nullptr)
      : state_(state), services_(services), readers_(readers, state, std::move(queue)),
        slots_(averages.A, averages.B, averages.C, averages.D), enhancement_(state),
        trace_(formatter, graph, frames) {}

  // The context of one collector call.
  CollectorContext Context() {
    return CollectorContext{state_, services_, readers_, slots_, enhancement_, trace_};
  }

private:
  VnaState& state_;
  Services services_;
  ReaderPortAdapter readers_;
  MovingAverSlots<MovingAver> slots_;
  EnhancementAdapter enhancement_;
  TraceAdapter trace_;
};

}  // namespace vorn
