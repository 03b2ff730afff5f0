#pragma once
// What the collectors use of the rest of the sweep engine, as narrow interfaces: the
// receive queue and the point readers, the four moving averages, the enhancements
// (reference-plane rotation, de-embedding, impedance conversion) and the trace
// formatting with the graph. The program plugs in the real parts; tests plug in fakes.

#include <string_view>

#include "platform/services.h"
#include "state/vna_state.h"
#include "sweep/correction.h"

namespace vorn {

// The link's receive queue and the point readers of one point.
class PointReaderPort {
public:
  virtual ~PointReaderPort() = default;
  // Bytes waiting in the analyser's receive queue.
  virtual long USBQueueCount() = 0;
  // The plan's low-frequency flag of the point at index k (at or below 900 kHz).
  virtual bool LowFreqPoint(int k) = 0;
  // Each reader returns false when the point came short (the analyser stopped sending
  // within the link's time-out); its outputs are then not written.
  virtual bool ReadPointFwd(double& s11Re, double& s11Im, double& s21Re, double& s21Im,
                            int bwIndex, bool lowFreq) = 0;
  virtual bool ReadPointRev(double& s22Re, double& s22Im, double& s12Re, double& s12Im,
                            int bwIndex, bool lowFreq) = 0;
  // Both directions with the switch terms removed; point is 1-based.
  virtual bool ReadPointBoth(double& s11Re, double& s11Im, double& s21Re, double& s21Im,
                             double& s12Re, double& s12Im, double& s22Re, double& s22Im,
                             int bwIndex, bool lowFreq, int point) = 0;
};

// The four program-wide moving averages.
enum class AverSlot { A, B, C, D };

class AveragerPort {
public:
  virtual ~AveragerPort() = default;
  // False (and the outputs untouched) when the averager has no such point.
  virtual bool AverData(AverSlot slot, int point, double re, double im, double& meanRe,
                        double& meanIm) = 0;
  virtual int CounterValue(AverSlot slot, int point) = 0;
};

// Serves the four slots from four objects with the moving average's methods
// AverData(point, re, im, meanRe, meanIm) and CounterValue(point).
template <class MovingAverT>
class MovingAverSlots final : public AveragerPort {
public:
  MovingAverSlots(MovingAverT& a, MovingAverT& b, MovingAverT& c, MovingAverT& d)
      : slots_{&a, &b, &c, &d} {}
  bool AverData(AverSlot slot, int point, double re, double im, double& meanRe,
                double& meanIm) override {
    return slots_[static_cast<int>(slot)]->AverData(point, re, im, meanRe, meanIm);
  }
  int CounterValue(AverSlot slot, int point) override {
    return slots_[static_cast<int>(slot)]->CounterValue(point);
  }

private:
  MovingAverT* slots_[4];
};

// Reference-plane rotation, fixture de-embedding and impedance conversion. The
// de-embedding routines rewrite the corrected arrays at index k in place.
class EnhancementPort {
public:
  virtual ~EnhancementPort() = default;
  virtual void RotateRefPlane(double re, double im, double delay, double& outRe, double& outIm,
                              int point) = 0;
  virtual void DeembedS11(int k) = 0;
  virtual void DeembedS21(int k) = 0;
  virtual void DeembedS11S21(int k) = 0;
  virtual void DeembedAll(int k) = 0;
  virtual void RenormaliseZ0(double zOld, double zNew, double s11Re, double s11Im, double s12Re,
                             double s12Im, double s21Re, double s21Im, double s22Re, double s22Im,
                             double& o11Re, double& o11Im, double& o12Re, double& o12Im,
                             double& o21Re, double& o21Im, double& o22Re, double& o22Im) = 0;
};

// The trace formatting of a point and the redraw of the graph during a sweep.
class TracePort {
public:
  virtual ~TracePort() = default;
  // traceFlag 0: the data trace.
  virtual void FormatPoint(double re, double im, int point, std::string_view parameter,
                           int traceFlag) = 0;
  // Clears the graph picture, draws the traces and markers onto it and refreshes it.
  virtual void RedrawDuringSweep() = 0;
};

// Everything a collector works with. The enhancement settings (reference planes,
// de-embedding, impedance conversion, TRL lines) are read from vna.enh, the TRL line
// bands from vna.kitLines.
struct CollectorContext {
  VnaState& vna;
  Services services;  // status bar (panel 9) and the message-loop yield
  PointReaderPort& readers;
  AveragerPort& averagers;
  EnhancementPort& enhancement;
  TracePort& trace;
  // Remote library only: the batch limit is 1 while buffered save-on-trigger is on, and
  // the calibration's load readings enter the two-port isolation model.
  bool SotBufferedMode = false;
  const CalLoadReadings* calLoads = nullptr;
};

}  // namespace vorn
