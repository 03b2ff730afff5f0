#include "remote/remote_process.h"

#include "instrument/factory_terms.h"
#include "sweep/collectors.h"
#include "sweep/correct_in_force.h"

namespace vorn::remote {

MeasureEngine::MeasureEngine(Session& s)
    : s_(s), svc_(s.services()), stream_(s.link()), readers_(s.state(), stream_, svc_),
      readerPort_(readers_, s.state(), LinkQueue(s.link())),
      slots_(averagers_[0], averagers_[1], averagers_[2], averagers_[3]),
      enhancement_(s.state()), loads_(LoadsInForce(s.state())) {
  svc_.pump = &pump_;
}

void MeasureEngine::Pump::ProcessEvents() {
  if (e_.s_.services().pump) e_.s_.services().pump->ProcessEvents();
  if (e_.onYield) e_.onYield();
}

CollectorContext MeasureEngine::Context() {
  CollectorContext c{s_.state(), svc_, readerPort_, slots_, enhancement_, trace_};
  c.SotBufferedMode = s_.state().sot.SotBufferedMode;
  c.calLoads = &loads_;
  return c;
}

MeasureEngine& EngineOf(Session& s) {
  if (!s.measureEngine) s.measureEngine = std::make_shared<MeasureEngine>(s);
  return *s.measureEngine;
}

namespace {

bool Run(Session& s, bool (*collect)(CollectorContext&)) {
  CollectorContext c = EngineOf(s).Context();
  return collect(c);
}

}  // namespace

bool ProcessPointsS11(Session& s) { return Run(s, CollectS11); }
bool ProcessPointsS21(Session& s) { return Run(s, CollectS21); }
bool ProcessPointsS11S21(Session& s) { return Run(s, CollectS11S21); }
bool ProcessPointsAll(Session& s) { return Run(s, CollectAll12Term); }
bool ProcessPointsAllUT(Session& s) { return Run(s, CollectAllUT); }
bool ProcessPointsAllTRL(Session& s) { return Run(s, CollectAllTRL); }

bool StoreRawPoint(Session& s, int point, int bwIndex, bool lowFreq) {
  VnaState& st = s.state();
  if (point < 1 || point > kMaxPoints) return false;
  // The factory terms follow the plan in force from the first point on.
  if (point == 1 && !st.factory.MiscCorrOff && s.services().prompter)
    InterpolateFactoryTerms(st, *s.services().prompter, st.plan.StartFreq, st.plan.StepFreq,
                            st.plan.NumPoints);
  // Forward then reverse: port-1 reference, port-1 receiver, port-2 reference, port-2
  // receiver, each as a real and an imaginary part.
  double v[16];
  if (!EngineOf(s).Readers().ReadPointRaw8(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                                          v[9], v[10], v[11], v[12], v[13], v[14], v[15], bwIndex,
                                          lowFreq ? 1 : 0, point))
    return false;
  RemoteTraces& t = s.traces();
  for (int k = 0; k < 16; ++k) t.RemTrace[static_cast<size_t>(k)][point - 1] = v[k];
  return true;
}

bool ProcessPointsRaw(Session& s) {
  VnaState& st = s.state();
  MeasureEngine& e = EngineOf(s);
  CollectorContext c = e.Context();
  const int limit = st.sot.SotBufferedMode ? 1 : CollectorBatchLimit(st.plan.NumPoints);
  int& counter = st.run.PointCountAll;
  for (int taken = 0; taken < limit; ++taken) {
    const int k = counter;
    if (k < 0 || k >= st.plan.NumPoints || k >= kMaxPoints) break;
    const bool lowFreq = c.readers.LowFreqPoint(k);
    if (c.readers.USBQueueCount() < CollectorByteThreshold(lowFreq, true)) break;
    counter = k + 1;
    if (!StoreRawPoint(s, k + 1, st.plan.BandwidthIndex, lowFreq)) {
      counter = k;
      return false;
    }
    if (st.plan.NumAverages > 1) {
      RemoteTraces& t = s.traces();
      for (int pair = 0; pair < kAveragerCount; ++pair) {
        PointArray& re = t.RemTrace[static_cast<size_t>(2 * pair)];
        PointArray& im = t.RemTrace[static_cast<size_t>(2 * pair + 1)];
        double mRe = re[k], mIm = im[k];
        if (e.Averager(pair).AverData(k + 1, re[k], im[k], mRe, mIm)) {
          re[k] = mRe;
          im[k] = mIm;
        }
      }
    }
    c.services.pump->ProcessEvents();
  }
  return true;
}

}  // namespace vorn::remote
