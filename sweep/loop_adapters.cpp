/*
 * Passes the loops' calls on to the averages, collectors, limit test and graph, choosing the
 * target by slot or calibration type.
 */
#include "sweep/loop_adapters.h"

#include "sweep/collectors.h"
#include "sweep/limit_test.h"

namespace vorn {

void LoopMovingAverages::Init(int slot, int numPoints, int numAverages) {
  MovingAver* slots[] = {&a_.A, &a_.B, &a_.C, &a_.D};
  // Any other slot is ignored.
  if (slot < 0 || slot > 3) return;
  slots[slot]->init(numPoints, numAverages);
}

bool ContextCollectors::Collect(CollectorKind kind) {
  switch (kind) {
    case CollectorKind::S11: return CollectS11(c_);
    case CollectorKind::S21: return CollectS21(c_);
    case CollectorKind::S11S21: return CollectS11S21(c_);
    case CollectorKind::All12Term: return CollectAll12Term(c_);
    case CollectorKind::AllUT: return CollectAllUT(c_);
    case CollectorKind::AllTRL: return CollectAllTRL(c_);
  }
  // Reached only by a value outside the enumeration; true means no point came short.
  return true;
}

// The qualifier is needed because the member hides the free function of the same name.
void EngineGraph::LimitTest(std::string_view mode) { vorn::LimitTest(state_, svc_, mode); }

void EngineGraph::RedrawGraph(bool flag) {
  graph_.RedrawGraph(flag);
  // Reported after the drawing, so the frames learn of a completed redraw.
  if (frames_ != nullptr) frames_->GraphRedrawn();
}

void EngineGraph::DrawHeldRedraw(bool now) {
  if (frames_ == nullptr) return;
  if (now) {
    frames_->Flush();
  } else {
    frames_->Poll();
  }
}

}  // namespace vorn
