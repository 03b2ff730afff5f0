#pragma once
// For the benchmarks that measure through the library: a library session on the
// simulated analyser (manual clock) that renders its sweeps through the simulator's
// typical error model, found and given a plan, and that error model as the session's
// 12-term error terms.

#include <memory>
#include <optional>

#include "platform/clock.h"
#include "platform/usb/sim_driver.h"
#include "remote/remote_connection.h"
#include "remote/remote_plan.h"
#include "remote/remote_session.h"
#include "sim/analyser_plan_commands.h"
#include "sim/analyser_remote_commands.h"
#include "sim/analyser_sim.h"
#include "sim/analyser_sweep.h"
#include "state/vna_state.h"

namespace vorn::bench {

inline void SetTerm(PointArray& re, PointArray& im, int k, sim::Cplx v) {
  re[k] = v.real();
  im[k] = v.imag();
}

template <class Model>
void SetModelTerms(VnaState& st, const Model& model) {
  for (int k = 0; k < st.plan.NumPoints; ++k) {
    const sim::TwelveTerms t = model(st.plan.FreqOfPoint(k + 1)).Terms();
    ErrorTermSet& e = st.err;
    SetTerm(e.ErrDfRe, e.ErrDfIm, k, t.Df), SetTerm(e.ErrRfRe, e.ErrRfIm, k, t.Rf);
    SetTerm(e.ErrSfRe, e.ErrSfIm, k, t.Sf), SetTerm(e.ErrLfRe, e.ErrLfIm, k, t.Lf);
    SetTerm(e.ErrTfRe, e.ErrTfIm, k, t.Tf), SetTerm(e.ErrIf0Re, e.ErrIf0Im, k, t.If);
    SetTerm(e.ErrDrRe, e.ErrDrIm, k, t.Dr), SetTerm(e.ErrRrRe, e.ErrRrIm, k, t.Rr);
    SetTerm(e.ErrSrRe, e.ErrSrIm, k, t.Sr), SetTerm(e.ErrLrRe, e.ErrLrIm, k, t.Lr);
    SetTerm(e.ErrTrRe, e.ErrTrIm, k, t.Tr), SetTerm(e.ErrIr0Re, e.ErrIr0Im, k, t.Ir);
  }
}

// sweeping: the simulated analyser answers the sweep commands (else they go unanswered).
// The plan: points from 1 MHz in steps of stepMHz; connection: what the sweeps measure
// (unset: the simulator's default).
struct SweepingAnalyser {
  SweepingAnalyser(bool sweeping, double stepMHz, int points, std::optional<sim::Connection> connection = {})
      : driver(clock) {
    side = InstallPlanCommands(sim);
    InstallRemoteCommands(sim);
    LoadAnalyserTables(sim, 41);
    if (sweeping) sim::AttachSweep(sim, sweep);
    sweep.plan = [this] { return sim::ViewOfPlan(session->state().plan); };
    sweep.renderer.errorModel = sim::TypicalErrorModel();
    if (connection) sweep.renderer.connection = std::move(*connection);
    driver.Attach(sim);
    session = std::make_unique<remote::Session>(driver, clock);
    remote::FND(*session);
    remote::SetFreqPlan(*session, VornVariant::Double(1.0), VornVariant::Double(stepMHz),
                        VornVariant::Double(points), VornVariant::Double(0), VornVariant::Double(1000));
  }
  ManualClock clock;
  AnalyserSim sim;
  SimDriver driver;
  AnalyserPlanSide side;
  sim::AnalyserSweep sweep;
  std::unique_ptr<remote::Session> session;
};

}  // namespace vorn::bench
