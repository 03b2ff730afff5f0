#include "sweep/collectors.h"

#include <algorithm>
#include <cmath>

#include "sweep/correct_in_force.h"

namespace vorn {

int CollectorBatchLimit(int numPoints) {
  if (numPoints <= 0) return 1;
  int q = numPoints / 100;
  const int r = numPoints % 100;
  if (r > 50 || (r == 50 && q % 2 == 1)) ++q;
  return std::max(q, 1);
}

int CollectorByteThreshold(bool lowFreqPoint, bool twoPort) {
  if (lowFreqPoint) return twoPort ? 512 : 256;
  return twoPort ? 32 : 16;
}

namespace {

// Placeholders for the parameters a one-port or one-path collector does not measure,
// handed to the impedance conversion.
constexpr CPair kPlaceholder{1e-6, 0.0};
constexpr CPair kPlaceholderS12{1e-6, 1e-6};

CPair Get(const PointArray& re, const PointArray& im, int k) { return {re[k], im[k]}; }

void Put(PointArray& re, PointArray& im, int k, CPair v) {
  re[k] = v.re;
  im[k] = v.im;
}

bool IsLibrary(const CollectorContext& c) { return c.vna.Variant == BuildVariant::Library; }

// The batch of one call: asks the queue, then the count, before every point.
class Batch {
public:
  Batch(CollectorContext& c, int& counter, bool twoPort, int limit)
      : c_(c), counter_(counter), twoPort_(twoPort), limit_(limit) {}

  // The index of the next point to take (the counter already raised past it), or -1
  // when the call is over.
  int Next() {
    const long queued = c_.readers.USBQueueCount();
    const int k = counter_;
    if (k < 0 || k >= c_.vna.plan.NumPoints || k >= kMaxPoints) return -1;
    lowFreq_ = c_.readers.LowFreqPoint(k);
    if (queued < CollectorByteThreshold(lowFreq_, twoPort_) || taken_ >= limit_) return -1;
    ++taken_;
    counter_ = k + 1;
    return k;
  }
  bool LowFreq() const { return lowFreq_; }
  // The point at index k came short: it was not taken, and the call ends.
  bool Short(int k) {
    counter_ = k;
    return false;
  }

private:
  CollectorContext& c_;
  int& counter_;
  bool twoPort_;
  int limit_;
  int taken_ = 0;
  bool lowFreq_ = false;
};

// NumPoints / 100; in the remote library one point per call while buffered save on
// trigger replays, so that no call reads past the end of a sweep held in the buffer.
int BatchLimit(const CollectorContext& c) {
  return IsLibrary(c) && c.SotBufferedMode ? 1 : CollectorBatchLimit(c.vna.plan.NumPoints);
}

bool Averaging(const CollectorContext& c) { return c.vna.plan.NumAverages > 1; }

// Replaces the raw value at k by its moving average; an averager that has no such point
// (not sized for this plan) leaves the raw value as read.
void Average(CollectorContext& c, AverSlot slot, int k, PointArray& re, PointArray& im) {
  double mRe = re[k], mIm = im[k];
  if (!c.averagers.AverData(slot, k + 1, re[k], im[k], mRe, mIm)) return;
  re[k] = mRe;
  im[k] = mIm;
}

// At the second point of a sweep: the number of sweeps averaged at the first point.
void ShowAverages(CollectorContext& c, AverSlot slot, int k) {
  if (k != 1 || IsLibrary(c) || c.services.status == nullptr) return;
  c.services.status->SetPanel(9, "Averages: " + std::to_string(c.averagers.CounterValue(slot, 1) - 1));
}

double PointFreq(const CollectorContext& c, int k) {
  return c.vna.plan.StartFreq + k * c.vna.plan.StepFreq;
}

// The reference plane of one parameter, as the enhancement settings hold it.
struct RefPlane {
  double Length;  // non-zero: the plane is in use
  double Delay;   // s
  double Loss;    // dB at 1 GHz
  const PointArray& EnDelay;  // per point (s), used with EnhancedRefPlane
  const PointArray& EnLoss;   // per point (dB), used with EnhancedRefPlane
};

RefPlane PlaneS11(const EnhancementState& e) {
  return {e.RefPlaneLengthS11, e.RefPlaneDelayS11, e.RefPlaneLossS11, e.EnRefPlaneDelayS11,
          e.EnRefPlaneLossS11};
}
RefPlane PlaneS21(const EnhancementState& e) {
  return {e.RefPlaneLengthS21, e.RefPlaneDelayS21, e.RefPlaneLossS21, e.EnRefPlaneDelayS21,
          e.EnRefPlaneLossS21};
}
RefPlane PlaneS12(const EnhancementState& e) {
  return {e.RefPlaneLengthS12, e.RefPlaneDelayS12, e.RefPlaneLossS12, e.EnRefPlaneDelayS12,
          e.EnRefPlaneLossS12};
}
RefPlane PlaneS22(const EnhancementState& e) {
  return {e.RefPlaneLengthS22, e.RefPlaneDelayS22, e.RefPlaneLossS22, e.EnRefPlaneDelayS22,
          e.EnRefPlaneLossS22};
}

// Rotation by the plane's delay: one way (factor 1) for transmissions, there and back
// (factor 2) for reflections; the per-point delay with EnhancedRefPlane unless scalarOnly.
CPair Rotate(CollectorContext& c, const RefPlane& p, double factor, bool perPoint, int k, CPair v) {
  const double delay = -factor * (perPoint && c.vna.enh.EnhancedRefPlane ? p.EnDelay[k] : p.Delay);
  CPair out;
  c.enhancement.RotateRefPlane(v.re, v.im, delay, out.re, out.im, k + 1);
  return out;
}

// sqrt(f / 1 GHz) at the point: how a loss given at 1 GHz scales.
double RootGHz(const CollectorContext& c, int k) {
  return std::sqrt(std::max(PointFreq(c, k), 0.0) / 1e9);
}

// Loss compensation: 10^(L / 20) with L the loss at 1 GHz times rootGHz, or the
// per-point loss with EnhancedRefPlane unless scalarOnly; doubled for reflections.
CPair Lose(const CollectorContext& c, const RefPlane& p, double factor, int k, double rootGHz,
           CPair v, bool scalarOnly = false) {
  const bool perPoint = c.vna.enh.EnhancedRefPlane && !scalarOnly;
  const double l = factor * (perPoint ? p.EnLoss[k] : p.Loss * rootGHz);
  constexpr double kLn10Over20 = 0.11512925464970228420;  // ln(10) / 20
  const double g = std::exp(l * kLn10Over20);
  return {v.re * g, v.im * g};
}

// The reference plane of a one-port or one-path parameter: rotation and loss, both only
// when the plane's length is non-zero.
CPair OnePortPlane(CollectorContext& c, const RefPlane& p, double factor, int k, CPair v) {
  if (p.Length == 0.0) return v;
  return Lose(c, p, factor, k, RootGHz(c, k), Rotate(c, p, factor, true, k, v));
}

// The remote library's response plane: the rotation by the scalar delay when the length
// is non-zero, and the scalar loss whenever the loss is non-zero (no per-point values).
CPair ResponsePlane(CollectorContext& c, const RefPlane& p, int k, CPair v) {
  if (p.Length != 0.0) v = Rotate(c, p, 1.0, false, k, v);
  return p.Loss == 0.0 ? v : Lose(c, p, 1.0, k, RootGHz(c, k), v, true);
}

enum class PlaneRule { WithLoss, ScalarDelayOnly };

// The reference planes of a two-port point: the rotations of S21, S12, S11, S22, then
// (WithLoss) their losses in the same order; S21, S12 and S22 are compensated when their
// own loss is non-zero, S11 when its length is.
void TwoPortPlanes(CollectorContext& c, PlaneRule rule, int k, SPoint& s) {
  const EnhancementState& e = c.vna.enh;
  const RefPlane s11 = PlaneS11(e), s21 = PlaneS21(e), s12 = PlaneS12(e), s22 = PlaneS22(e);
  const bool perPoint = rule == PlaneRule::WithLoss;
  if (s21.Length != 0.0) s.s21 = Rotate(c, s21, 1.0, perPoint, k, s.s21);
  if (s12.Length != 0.0) s.s12 = Rotate(c, s12, 1.0, perPoint, k, s.s12);
  if (s11.Length != 0.0) s.s11 = Rotate(c, s11, 2.0, perPoint, k, s.s11);
  if (s22.Length != 0.0) s.s22 = Rotate(c, s22, 2.0, perPoint, k, s.s22);
  if (rule != PlaneRule::WithLoss) return;
  const double rootGHz = RootGHz(c, k);
  if (s21.Loss != 0.0) s.s21 = Lose(c, s21, 1.0, k, rootGHz, s.s21);
  if (s12.Loss != 0.0) s.s12 = Lose(c, s12, 1.0, k, rootGHz, s.s12);
  // The program keys the S11 loss on the plane's length; the library on the loss itself.
  if ((IsLibrary(c) ? s11.Loss : s11.Length) != 0.0) s.s11 = Lose(c, s11, 2.0, k, rootGHz, s.s11);
  if (s22.Loss != 0.0) s.s22 = Lose(c, s22, 2.0, k, rootGHz, s.s22);
}

void PutCorrected(PointData& d, int k, const SPoint& s) {
  Put(d.CorrS11Re, d.CorrS11Im, k, s.s11);
  Put(d.CorrS12Re, d.CorrS12Im, k, s.s12);
  Put(d.CorrS21Re, d.CorrS21Im, k, s.s21);
  Put(d.CorrS22Re, d.CorrS22Im, k, s.s22);
}

SPoint GetCorrected(const PointData& d, int k) {
  return {Get(d.CorrS11Re, d.CorrS11Im, k), Get(d.CorrS12Re, d.CorrS12Im, k),
          Get(d.CorrS21Re, d.CorrS21Im, k), Get(d.CorrS22Re, d.CorrS22Im, k)};
}

// Conversion from 50 ohm to the system impedance of the given four parameters, into the
// four corrected entries of the point.
void ConvertZo(CollectorContext& c, int k, const SPoint& in) {
  if (!c.vna.enh.ZoConversionOn || c.vna.enh.ExternalZoMatch) return;
  SPoint out;
  c.enhancement.RenormaliseZ0(50.0, static_cast<double>(c.vna.enh.SystemZo), in.s11.re, in.s11.im,
                              in.s12.re, in.s12.im, in.s21.re, in.s21.im, in.s22.re, in.s22.im,
                              out.s11.re, out.s11.im, out.s12.re, out.s12.im, out.s21.re,
                              out.s21.im, out.s22.re, out.s22.im);
  PutCorrected(c.vna.data, k, out);
}

enum class Param { S11, S21, S12, S22 };

// The corrected value of the parameter at k to the formatting, as the data trace.
void Format(CollectorContext& c, int k, Param p) {
  using namespace std::string_view_literals;
  // The library formats on request, after the sweep.
  if (IsLibrary(c)) return;
  const PointData& d = c.vna.data;
  switch (p) {
    case Param::S11: c.trace.FormatPoint(d.CorrS11Re[k], d.CorrS11Im[k], k + 1, "S11"sv, 0); break;
    case Param::S21: c.trace.FormatPoint(d.CorrS21Re[k], d.CorrS21Im[k], k + 1, "S21"sv, 0); break;
    case Param::S12: c.trace.FormatPoint(d.CorrS12Re[k], d.CorrS12Im[k], k + 1, "S12"sv, 0); break;
    case Param::S22: c.trace.FormatPoint(d.CorrS22Re[k], d.CorrS22Im[k], k + 1, "S22"sv, 0); break;
  }
}

// The end of every point: the graph at the last point or on the redraw tick, then the
// yield.
void FinishPoint(CollectorContext& c, int k) {
  if (!IsLibrary(c) && (k + 1 == c.vna.plan.NumPoints || c.vna.run.RedrawTick)) {
    c.trace.RedrawDuringSweep();
    c.vna.run.RedrawTick = false;
  }
  if (c.services.pump != nullptr) c.services.pump->ProcessEvents();
}

bool ReadForward(CollectorContext& c, int k, bool lowFreq) {
  PointData& d = c.vna.data;
  return c.readers.ReadPointFwd(d.RawS11Re[k], d.RawS11Im[k], d.RawS21Re[k], d.RawS21Im[k],
                         c.vna.plan.BandwidthIndex, lowFreq);
}

// Reading and averaging of a two-direction point by ReadPointBoth.
bool ReadBothAveraged(CollectorContext& c, int k, bool lowFreq) {
  PointData& d = c.vna.data;
  if (!c.readers.ReadPointBoth(d.RawS11Re[k], d.RawS11Im[k], d.RawS21Re[k], d.RawS21Im[k],
                               d.RawS12Re[k], d.RawS12Im[k], d.RawS22Re[k], d.RawS22Im[k],
                               c.vna.plan.BandwidthIndex, lowFreq, k + 1))
    return false;
  if (!Averaging(c)) return true;
  Average(c, AverSlot::A, k, d.RawS11Re, d.RawS11Im);
  Average(c, AverSlot::B, k, d.RawS21Re, d.RawS21Im);
  Average(c, AverSlot::C, k, d.RawS22Re, d.RawS22Im);
  Average(c, AverSlot::D, k, d.RawS12Re, d.RawS12Im);
  ShowAverages(c, AverSlot::D, k);
  return true;
}

SPoint RawPoint(const PointData& d, int k) {
  return {Get(d.RawS11Re, d.RawS11Im, k), Get(d.RawS12Re, d.RawS12Im, k),
          Get(d.RawS21Re, d.RawS21Im, k), Get(d.RawS22Re, d.RawS22Im, k)};
}

// The enhancements and the formatting of a corrected two-port point.
void FinishTwoPort(CollectorContext& c, int k, SPoint s, PlaneRule rule) {
  TwoPortPlanes(c, rule, k, s);
  PutCorrected(c.vna.data, k, s);
  if (c.vna.enh.DeembedOn) c.enhancement.DeembedAll(k);
  ConvertZo(c, k, GetCorrected(c.vna.data, k));
  for (Param p : {Param::S21, Param::S12, Param::S11, Param::S22}) Format(c, k, p);
  FinishPoint(c, k);
}

}  // namespace

bool CollectS11(CollectorContext& c) {
  Batch batch(c, c.vna.run.PointCountS11, false, BatchLimit(c));
  PointData& d = c.vna.data;
  for (int k = batch.Next(); k >= 0; k = batch.Next()) {
    if (!ReadForward(c, k, batch.LowFreq())) return batch.Short(k);
    if (Averaging(c)) {
      Average(c, AverSlot::A, k, d.RawS11Re, d.RawS11Im);
      ShowAverages(c, AverSlot::A, k);
    }
    SPoint m = RawPoint(d, k);
    CPair s11 = CorrectInForce(CalInForce::S11, c.vna, m, k).s11;
    s11 = OnePortPlane(c, PlaneS11(c.vna.enh), 2.0, k, s11);
    Put(d.CorrS11Re, d.CorrS11Im, k, s11);
    if (c.vna.enh.DeembedOn) c.enhancement.DeembedS11(k);
    ConvertZo(c, k, {Get(d.CorrS11Re, d.CorrS11Im, k), kPlaceholder, kPlaceholder, kPlaceholder});
    Format(c, k, Param::S11);
    FinishPoint(c, k);
  }
  return true;
}

bool CollectS21(CollectorContext& c) {
  Batch batch(c, c.vna.run.PointCountS21, false, BatchLimit(c));
  PointData& d = c.vna.data;
  for (int k = batch.Next(); k >= 0; k = batch.Next()) {
    if (!ReadForward(c, k, batch.LowFreq())) return batch.Short(k);
    if (Averaging(c)) {
      Average(c, AverSlot::B, k, d.RawS11Re, d.RawS11Im);
      Average(c, AverSlot::A, k, d.RawS21Re, d.RawS21Im);
      ShowAverages(c, AverSlot::A, k);
    }
    SPoint m = RawPoint(d, k);
    CPair s21 = CorrectInForce(CalInForce::S21, c.vna, m, k).s21;
    s21 = IsLibrary(c) ? ResponsePlane(c, PlaneS21(c.vna.enh), k, s21)
                       : OnePortPlane(c, PlaneS21(c.vna.enh), 1.0, k, s21);
    Put(d.CorrS21Re, d.CorrS21Im, k, s21);
    if (c.vna.enh.DeembedOn) c.enhancement.DeembedS21(k);
    ConvertZo(c, k, {kPlaceholder, kPlaceholderS12, Get(d.CorrS21Re, d.CorrS21Im, k), kPlaceholder});
    Format(c, k, Param::S21);
    FinishPoint(c, k);
  }
  return true;
}

bool CollectS11S21(CollectorContext& c) {
  // The library counts one-path points with the response sequence's counter.
  int& counter = IsLibrary(c) ? c.vna.run.PointCountS21 : c.vna.run.PointCountAll;
  Batch batch(c, counter, false, BatchLimit(c));
  PointData& d = c.vna.data;
  for (int k = batch.Next(); k >= 0; k = batch.Next()) {
    if (!ReadForward(c, k, batch.LowFreq())) return batch.Short(k);
    if (Averaging(c)) {
      Average(c, AverSlot::A, k, d.RawS11Re, d.RawS11Im);
      Average(c, AverSlot::B, k, d.RawS21Re, d.RawS21Im);
      ShowAverages(c, AverSlot::B, k);
    }
    SPoint m = RawPoint(d, k);
    const SPoint s = CorrectInForce(CalInForce::S11S21, c.vna, m, k);
    Put(d.CorrS11Re, d.CorrS11Im, k, OnePortPlane(c, PlaneS11(c.vna.enh), 2.0, k, s.s11));
    CPair s21 = s.s21;
    s21 = OnePortPlane(c, PlaneS21(c.vna.enh), 1.0, k, s21);
    Put(d.CorrS21Re, d.CorrS21Im, k, s21);
    if (c.vna.enh.DeembedOn) c.enhancement.DeembedS11S21(k);
    ConvertZo(c, k, {Get(d.CorrS11Re, d.CorrS11Im, k), kPlaceholder,
                     Get(d.CorrS21Re, d.CorrS21Im, k), kPlaceholder});
    Format(c, k, Param::S11);
    Format(c, k, Param::S21);
    FinishPoint(c, k);
  }
  return true;
}

bool CollectAll12Term(CollectorContext& c) {
  Batch batch(c, c.vna.run.PointCountAll, true, BatchLimit(c));
  PointData& d = c.vna.data;
  for (int k = batch.Next(); k >= 0; k = batch.Next()) {
    if (!ReadForward(c, k, batch.LowFreq())) return batch.Short(k);
    if (Averaging(c)) {
      Average(c, AverSlot::A, k, d.RawS11Re, d.RawS11Im);
      Average(c, AverSlot::B, k, d.RawS21Re, d.RawS21Im);
    }
    if (!c.readers.ReadPointRev(d.RawS22Re[k], d.RawS22Im[k], d.RawS12Re[k], d.RawS12Im[k],
                                c.vna.plan.BandwidthIndex, batch.LowFreq()))
      return batch.Short(k);
    if (Averaging(c)) {
      Average(c, AverSlot::C, k, d.RawS22Re, d.RawS22Im);
      Average(c, AverSlot::D, k, d.RawS12Re, d.RawS12Im);
      ShowAverages(c, AverSlot::D, k);
    }
    SPoint m = RawPoint(d, k);
    FinishTwoPort(c, k, CorrectInForce(CalInForce::TwelveTerm, c.vna, m, k, c.calLoads), PlaneRule::WithLoss);
  }
  return true;
}

bool CollectAllUT(CollectorContext& c) {
  Batch batch(c, c.vna.run.PointCountAll, true, BatchLimit(c));
  PointData& d = c.vna.data;
  for (int k = batch.Next(); k >= 0; k = batch.Next()) {
    if (!ReadBothAveraged(c, k, batch.LowFreq())) return batch.Short(k);
    SPoint m = RawPoint(d, k);
    const SPoint s = CorrectInForce(CalInForce::UnknownThru, c.vna, m, k, c.calLoads);
    // The raw transmissions keep the isolation-corrected values.
    Put(d.RawS21Re, d.RawS21Im, k, m.s21);
    Put(d.RawS12Re, d.RawS12Im, k, m.s12);
    FinishTwoPort(c, k, s, PlaneRule::WithLoss);
  }
  return true;
}

bool CollectAllTRL(CollectorContext& c) {
  Batch batch(c, c.vna.run.PointCountAll, true, BatchLimit(c));
  PointData& d = c.vna.data;
  for (int k = batch.Next(); k >= 0; k = batch.Next()) {
    if (!ReadBothAveraged(c, k, batch.LowFreq())) return batch.Short(k);
    SPoint m = RawPoint(d, k);
    const SPoint s = CorrectInForce(CalInForce::TRL, c.vna, m, k);
    FinishTwoPort(c, k, s, PlaneRule::ScalarDelayOnly);
  }
  return true;
}

}  // namespace vorn
