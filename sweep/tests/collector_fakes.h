#pragma once
// Fakes of the collectors' ports: a point stream from a table of raw points, moving
// averages that keep every sample, enhancements and formatting that log what they were
// asked to do.

#include <complex>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"
#include "sweep/collector_ports.h"

namespace vorn::test {

// One log of the calls into every fake, in call order.
using EventLog = std::vector<std::string>;

inline std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6g", v);
  return b;
}

class FakeReaders final : public PointReaderPort {
public:
  explicit FakeReaders(EventLog& log) : log_(log) {}

  long USBQueueCount() override {
    ++queueQueries;
    return queued;
  }
  bool LowFreqPoint(int k) override { return k < static_cast<int>(lowFreq.size()) && lowFreq[k]; }
  bool ReadPointFwd(double& s11Re, double& s11Im, double& s21Re, double& s21Im, int bwIndex,
                    bool low) override {
    if (Short()) return false;
    const SPoint& p = Point(fwdIndex++);
    s11Re = p.s11.re;
    s11Im = p.s11.im;
    s21Re = p.s21.re;
    s21Im = p.s21.im;
    Consume(low ? 512 : 32);
    log_.push_back("fwd bw" + std::to_string(bwIndex) + (low ? " low" : ""));
    return true;
  }
  bool ReadPointRev(double& s22Re, double& s22Im, double& s12Re, double& s12Im, int bwIndex,
                    bool low) override {
    if (Short()) return false;
    const SPoint& p = Point(revIndex++);
    s22Re = p.s22.re;
    s22Im = p.s22.im;
    s12Re = p.s12.re;
    s12Im = p.s12.im;
    Consume(low ? 512 : 32);
    log_.push_back("rev bw" + std::to_string(bwIndex) + (low ? " low" : ""));
    return true;
  }
  bool ReadPointBoth(double& s11Re, double& s11Im, double& s21Re, double& s21Im, double& s12Re,
                     double& s12Im, double& s22Re, double& s22Im, int bwIndex, bool low,
                     int point) override {
    if (Short()) return false;
    const SPoint& p = Point(bothIndex++);
    s11Re = p.s11.re;
    s11Im = p.s11.im;
    s21Re = p.s21.re;
    s21Im = p.s21.im;
    s12Re = p.s12.re;
    s12Im = p.s12.im;
    s22Re = p.s22.re;
    s22Im = p.s22.im;
    Consume(low ? 1024 : 64);
    log_.push_back("both bw" + std::to_string(bwIndex) + (low ? " low" : "") + " point " +
                   std::to_string(point));
    return true;
  }

  // Restarts the stream for a new sweep.
  void NewSweep() { fwdIndex = revIndex = bothIndex = 0; }

  long queued = 0;
  bool consume = false;  // reads take their bytes off the queue
  std::vector<bool> lowFreq;
  std::vector<SPoint> points;  // raw point per index; sweeps may replace it
  int fwdIndex = 0, revIndex = 0, bothIndex = 0;
  long queueQueries = 0;
  // Reads left before one comes short (-1: none does).
  int readsBeforeShort = -1;

private:
  bool Short() {
    if (readsBeforeShort == 0) {
      log_.push_back("short");
      return true;
    }
    if (readsBeforeShort > 0) --readsBeforeShort;
    return false;
  }
  const SPoint& Point(int i) {
    static const SPoint none{};
    return i < static_cast<int>(points.size()) ? points[i] : none;
  }
  void Consume(long n) {
    if (consume) queued = queued > n ? queued - n : 0;
  }
  EventLog& log_;
};

// Means over the last n samples of each point, kept in full.
class FakeAveragers final : public AveragerPort {
public:
  explicit FakeAveragers(EventLog& log) : log_(log) {}
  bool AverData(AverSlot slot, int point, double re, double im, double& meanRe,
                double& meanIm) override {
    auto& s = samples_[{static_cast<int>(slot), point}];
    s.push_back({re, im});
    if (static_cast<int>(s.size()) > window) s.pop_front();
    std::complex<double> sum = 0.0;
    for (auto v : s) sum += v;
    sum /= static_cast<double>(s.size());
    meanRe = sum.real();
    meanIm = sum.imag();
    log_.push_back(std::string("aver ") + "ABCD"[static_cast<int>(slot)] + " " +
                   std::to_string(point));
    return true;
  }
  int CounterValue(AverSlot slot, int point) override {
    auto it = samples_.find({static_cast<int>(slot), point});
    return 1 + (it == samples_.end() ? 0 : static_cast<int>(it->second.size()));
  }
  int window = 1;

private:
  std::map<std::pair<int, int>, std::deque<std::complex<double>>> samples_;
  EventLog& log_;
};

// Rotation by an angle of delay x 1e9 rad, so a test can tell which delay was used;
// de-embedding logs only; the impedance conversion logs its inputs and copies them.
class FakeEnhancement final : public EnhancementPort {
public:
  explicit FakeEnhancement(EventLog& log) : log_(log) {}
  void RotateRefPlane(double re, double im, double delay, double& outRe, double& outIm,
                      int point) override {
    const std::complex<double> v = std::complex<double>(re, im) * std::polar(1.0, delay * 1e9);
    outRe = v.real();
    outIm = v.imag();
    log_.push_back("rotate " + Num(delay) + " point " + std::to_string(point));
  }
  void DeembedS11(int k) override { log_.push_back("deembedS11 " + std::to_string(k)); }
  void DeembedS21(int k) override { log_.push_back("deembedS21 " + std::to_string(k)); }
  void DeembedS11S21(int k) override { log_.push_back("deembedS11S21 " + std::to_string(k)); }
  void DeembedAll(int k) override { log_.push_back("deembedAll " + std::to_string(k)); }
  void RenormaliseZ0(double zOld, double zNew, double s11Re, double s11Im, double s12Re,
                     double s12Im, double s21Re, double s21Im, double s22Re, double s22Im,
                     double& o11Re, double& o11Im, double& o12Re, double& o12Im, double& o21Re,
                     double& o21Im, double& o22Re, double& o22Im) override {
    zoInputs.push_back({{s11Re, s11Im}, {s12Re, s12Im}, {s21Re, s21Im}, {s22Re, s22Im}});
    o11Re = s11Re;
    o11Im = s11Im;
    o12Re = s12Re;
    o12Im = s12Im;
    o21Re = s21Re;
    o21Im = s21Im;
    o22Re = s22Re;
    o22Im = s22Im;
    log_.push_back("zo " + Num(zOld) + " " + Num(zNew));
  }
  std::vector<SPoint> zoInputs;

private:
  EventLog& log_;
};

class FakeTrace final : public TracePort {
public:
  explicit FakeTrace(EventLog& log) : log_(log) {}
  void FormatPoint(double re, double im, int point, std::string_view parameter,
                   int traceFlag) override {
    formatted.push_back({std::string(parameter), point, {re, im}});
    log_.push_back("format " + std::string(parameter) + " " + std::to_string(point) + " flag " +
                   std::to_string(traceFlag));
  }
  void RedrawDuringSweep() override {
    ++redraws;
    log_.push_back("redraw");
  }
  struct Formatted {
    std::string parameter;
    int point;
    CPair value;
  };
  std::vector<Formatted> formatted;
  int redraws = 0;

private:
  EventLog& log_;
};

// A whole collector set-up around one program state.
struct CollectorRig {
  CollectorRig() : readers(log), averagers(log), enhancement(log), trace(log) {
    services.pump.onYield = [this](long) { log.push_back("yield"); };
  }

  CollectorContext Context() {
    return CollectorContext{*vna, services.Get(), readers, averagers, enhancement, trace};
  }

  // Runs one sweep to its end, calling the collector as a measurement loop would while
  // bytes are queued.
  template <class Collector>
  void Sweep(Collector collect, int& counter) {
    counter = 0;
    readers.NewSweep();
    for (int guard = 0; counter < vna->plan.NumPoints && guard < 100000; ++guard) {
      CollectorContext c = Context();
      collect(c);
    }
  }

  std::unique_ptr<VnaState> vna = std::make_unique<VnaState>();
  EventLog log;
  TestServices services;
  FakeReaders readers;
  FakeAveragers averagers;
  FakeEnhancement enhancement;
  FakeTrace trace;
};

}  // namespace vorn::test
