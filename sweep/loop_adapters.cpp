#include "sweep/loop_adapters.h"

#include "sweep/collectors.h"
#include "sweep/limit_test.h"

namespace vorn {

void ProgramAverages::Init(int slot, int numPoints, int numAverages) {
  if (slot < 0 || slot > 3) return;
  aver_[slot].init(numPoints, numAverages);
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
