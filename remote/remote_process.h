#pragma once
// The library's point processors: called by the measurement engine whenever bytes from
// the analyser are waiting, each takes the points that have arrived (at most a batch),
// reads, averages and corrects them, and leaves them in the per-point arrays; nothing is
// formatted or displayed. The corrected processors are the sweep engine's collectors in
// their library build; the raw processor keeps the sixteen receiver readings of a
// two-direction point for the "RAWDATA" items.
//
//   ProcessPointsS11      one-port calibration           PointCountS11
//   ProcessPointsS21      response calibration           PointCountS21
//   ProcessPointsS11S21   one-path calibration           PointCountS21
//   ProcessPointsAll      12-term calibration            PointCountAll
//   ProcessPointsAllUT    unknown-thru calibration       PointCountAll
//   ProcessPointsAllTRL   TRL calibration                PointCountAll
//   ProcessPointsRaw      raw mode, no correction        PointCountAll
//
// Each returns false when a point came short (the analyser stopped inside it): the
// point is not taken and the engine ends the sweep as unanswered.

#include <functional>

#include "platform/event_pump.h"
#include "remote/remote_session.h"
#include "sweep/collector_adapters.h"
#include "sweep/collector_ports.h"
#include "sweep/moving_average.h"
#include "sweep/point_readers.h"

namespace vorn::remote {

// The eight averagers of a measurement: A to D serve the four raw S-parameters, all
// eight the receiver pairs of a raw measurement.
inline constexpr int kAveragerCount = 8;

// What the processors run with, once per session: the point readers on the session's
// link, the averagers, the enhancements on the session's state.
class MeasureEngine {
public:
  explicit MeasureEngine(Session& s);

  // The collector context of one processor call.
  CollectorContext Context();
  MovingAver& Averager(int index) { return averagers_[index]; }
  PointReaders& Readers() { return readers_; }
  Session& session() { return s_; }

  // Runs at every yield of a processor, after the session's own message loop (tests:
  // a call from the client's message handling while a sweep runs).
  std::function<void()> onYield;

private:
  class Pump final : public EventPump {
  public:
    explicit Pump(MeasureEngine& e) : e_(e) {}
    void ProcessEvents() override;

  private:
    MeasureEngine& e_;
  };
  class NoTrace final : public TracePort {
  public:
    void FormatPoint(double, double, int, std::string_view, int) override {}
    void RedrawDuringSweep() override {}
  };

  Session& s_;
  Pump pump_{*this};
  Services svc_;
  UsbLinkStream stream_;
  PointReaders readers_;
  ReaderPortAdapter readerPort_;
  MovingAver averagers_[kAveragerCount];
  MovingAverSlots<MovingAver> slots_;
  EnhancementAdapter enhancement_;
  NoTrace trace_;
  CalLoadReadings loads_;
};

// The session's engine, made on first use.
MeasureEngine& EngineOf(Session& s);

bool ProcessPointsS11(Session& s);
bool ProcessPointsS21(Session& s);
bool ProcessPointsS11S21(Session& s);
bool ProcessPointsAll(Session& s);
bool ProcessPointsAllUT(Session& s);
bool ProcessPointsAllTRL(Session& s);
bool ProcessPointsRaw(Session& s);

// Reads one two-direction point (point from 1) into the sixteen receiver traces at
// index point - 1; false (traces untouched) when it came short.
bool StoreRawPoint(Session& s, int point, int bwIndex, bool lowFreq);

}  // namespace vorn::remote
