#include "sweep/loop_adapters.h"

#include "sweep/collectors.h"
#include "sweep/enhancements.h"
#include "sweep/limit_test.h"

namespace vorn {

void ProgramAverages::Init(int slot, int numPoints, int numAverages) {
  if (slot < 0 || slot > 3) return;
  aver_[slot].init(numPoints, numAverages);
}

bool EnginePointReaders::LowFreqPoint(int k) {
  const std::vector<int>& lf = state_.planUpload.LowFreqPoint;
  return k >= 0 && static_cast<size_t>(k) + 1 < lf.size() && lf[static_cast<size_t>(k) + 1] != 0;
}

void EnginePointReaders::ReadPointFwd(double& s11Re, double& s11Im, double& s21Re, double& s21Im,
                                      int bwIndex, bool lowFreq) {
  Note(readers_.ReadPointFwd(s11Re, s11Im, s21Re, s21Im, bwIndex, lowFreq ? 1 : 0));
}

void EnginePointReaders::ReadPointRev(double& s22Re, double& s22Im, double& s12Re, double& s12Im,
                                      int bwIndex, bool lowFreq) {
  Note(readers_.ReadPointRev(s22Re, s22Im, s12Re, s12Im, bwIndex, lowFreq ? 1 : 0));
}

void EnginePointReaders::ReadPointBoth(double& s11Re, double& s11Im, double& s21Re, double& s21Im,
                                       double& s12Re, double& s12Im, double& s22Re, double& s22Im,
                                       int bwIndex, bool lowFreq, int point) {
  Note(readers_.ReadPointBoth(s11Re, s11Im, s21Re, s21Im, s12Re, s12Im, s22Re, s22Im, bwIndex,
                              lowFreq ? 1 : 0, point));
}

void EngineEnhancements::RotateRefPlane(double re, double im, double delay, double& outRe,
                                        double& outIm, int point) {
  vorn::RotateRefPlane(state_.plan, re, im, delay, point, outRe, outIm);
}

void EngineEnhancements::DeembedS11(int k) { vorn::DeembedS11(state_, k); }
void EngineEnhancements::DeembedS21(int k) { vorn::DeembedS21(state_, k); }
void EngineEnhancements::DeembedS11S21(int k) { vorn::DeembedS11S21(state_, k); }
void EngineEnhancements::DeembedAll(int k) { vorn::DeembedAll(state_, k); }

void EngineEnhancements::RenormaliseZ0(double zOld, double zNew, double s11Re, double s11Im,
                                       double s12Re, double s12Im, double s21Re, double s21Im,
                                       double s22Re, double s22Im, double& o11Re, double& o11Im,
                                       double& o12Re, double& o12Im, double& o21Re,
                                       double& o21Im, double& o22Re, double& o22Im) {
  vorn::RenormaliseZ0(static_cast<float>(zOld), static_cast<float>(zNew), s11Re, s11Im, s12Re,
                      s12Im, s21Re, s21Im, s22Re, s22Im, o11Re, o11Im, o12Re, o12Im, o21Re, o21Im,
                      o22Re, o22Im);
}

bool ContextCollectors::Collect(CollectorKind kind) {
  flag_.cameShort = false;
  switch (kind) {
    case CollectorKind::S11: CollectS11(c_); break;
    case CollectorKind::S21: CollectS21(c_); break;
    case CollectorKind::S11S21: CollectS11S21(c_); break;
    case CollectorKind::All12Term: CollectAll12Term(c_); break;
    case CollectorKind::AllUT: CollectAllUT(c_); break;
    case CollectorKind::AllTRL: CollectAllTRL(c_); break;
  }
  return !flag_.cameShort;
}

void EngineGraph::LimitTest(std::string_view mode) { vorn::LimitTest(state_, svc_, mode); }

}  // namespace vorn
