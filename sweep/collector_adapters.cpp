/*
 * Forwards the collectors' port calls to the point readers, the enhancement routines and the trace
 * formatter, adapting only the arguments: index to flag position, bool to int, double to float,
 * parameter order. The adapters hold references, so the objects behind them must outlive them. A
 * reader's failure passes back unchanged, which lets the collector put its point counter back and
 * end the call.
 */
#include "sweep/collector_adapters.h"

#include "sweep/enhancements.h"

namespace vorn {

bool ReaderPortAdapter::LowFreqPoint(int k) {
  const std::vector<int>& flags = state_.planUpload.LowFreqPoint;
  // Flags are stored by point number, so k = 0 reads flags[1]; with 10002 elements the last k
  // accepted is 10000. The sign test is needed because k = -1 would wrap to element 0 and pass the
  // size test.
  const bool flag = k >= 0 && static_cast<std::size_t>(k) + 1 < flags.size() && flags[k + 1] != 0;
  return PointReadsLowFreq(state_, flag);
}

bool ReaderPortAdapter::ReadPointFwd(double& s11Re, double& s11Im, double& s21Re, double& s21Im,
                                     int bwIndex, bool lowFreq) {
  return readers_.ReadPointFwd(s11Re, s11Im, s21Re, s21Im, bwIndex, lowFreq ? 1 : 0);
}

bool ReaderPortAdapter::ReadPointRev(double& s22Re, double& s22Im, double& s12Re, double& s12Im,
                                     int bwIndex, bool lowFreq) {
  return readers_.ReadPointRev(s22Re, s22Im, s12Re, s12Im, bwIndex, lowFreq ? 1 : 0);
}

bool ReaderPortAdapter::ReadPointBoth(double& s11Re, double& s11Im, double& s21Re, double& s21Im,
                                      double& s12Re, double& s12Im, double& s22Re, double& s22Im,
                                      int bwIndex, bool lowFreq, int point) {
  return readers_.ReadPointBoth(s11Re, s11Im, s21Re, s21Im, s12Re, s12Im, s22Re, s22Im, bwIndex,
                                lowFreq ? 1 : 0, point);
}

void EnhancementAdapter::RotateRefPlane(double re, double im, double delay, double& outRe,
                                        double& outIm, int point) {
  vorn::RotateRefPlane(s_.plan, re, im, delay, point, outRe, outIm);
}

// The qualifier is needed: inside the class the plain name finds the one-argument member, which
// hides the free function.
void EnhancementAdapter::DeembedS11(int k) { vorn::DeembedS11(s_, k); }
void EnhancementAdapter::DeembedS21(int k) { vorn::DeembedS21(s_, k); }
void EnhancementAdapter::DeembedS11S21(int k) { vorn::DeembedS11S21(s_, k); }
void EnhancementAdapter::DeembedAll(int k) { vorn::DeembedAll(s_, k); }

void EnhancementAdapter::RenormaliseZ0(double zOld, double zNew, double s11Re, double s11Im,
                                       double s12Re, double s12Im, double s21Re, double s21Im,
                                       double s22Re, double s22Im, double& o11Re, double& o11Im,
                                       double& o12Re, double& o12Im, double& o21Re,
                                       double& o21Im, double& o22Re, double& o22Im) {
  // The references are single-precision values (50 and SystemZo).
  vorn::RenormaliseZ0(static_cast<float>(zOld), static_cast<float>(zNew), s11Re, s11Im, s12Re,
                      s12Im, s21Re, s21Im, s22Re, s22Im, o11Re, o11Im, o12Re, o12Im, o21Re, o21Im,
                      o22Re, o22Im);
}

void TraceAdapter::FormatPoint(double re, double im, int point, std::string_view parameter,
                               int traceFlag) {
  // The memory math works on im in place and gives it back; the collector's value is a
  // copy either way.
  fmt_.FormatPoint(re, im, point, parameter, traceFlag);
}

void TraceAdapter::RedrawDuringSweep() {
  // Null is the constructor's default; the picture is then drawn directly on each call, which a
  // collector makes at a sweep's last point or on the redraw tick.
  if (frames_ != nullptr) {
    frames_->Redraw();
  } else {
    DrawSweepPicture(graph_);
  }
}

}  // namespace vorn
