/*
 * Runs one continuous measurement per call of Run: Entry checks calibration, plan and instrument,
 * Sweeps repeats OneSweep and PostSweep while Measuring is set, and EndOfMeasurement or a last
 * held redraw closes it. A Traits row carries the differences between the four loops, so they
 * share one control flow. OneSweep polls the receive queue and pumps events, which is where other
 * handlers change the state it reads, Measuring above all. Failing paths reset the run flags
 * themselves and go through STOP's handler, so Run needs no more than a yes or no from them.
 */
#include "sweep/measurement_loops.h"

#include "state/cal_in_force.h"
#include "state/point_array.h"

namespace vorn {

// Index 4 with 201 points gives 1000 + 2010 = 3010 ms. It bounds the gap between data, not the
// length of the sweep.
double SweepAllowanceMs(int bandwidthIndex, int numPoints) {
  return static_cast<double>(bandwidthIndex) * 1000.0 / 4.0 + static_cast<double>(numPoints) * 10.0;
}

struct MeasurementLoops::Traits {
  SweepLoopKind kind;
  const char* entryText;   // shown when the entry flag is clear
  const char* entryTitle;
  const char* noResponseTitle;
  MsgIcon noResponseIcon;
  const char* setupCommand;  // before the first sweep; nullptr: none
  const char* sweepCommand;
  int averagers;             // MovingAverA onwards
  const char* timeOutTitle;
  MsgIcon timeOutIcon;
  bool secondTimeOutPurge;
  bool thirdTimeOutPurge;
  const char* limitMode;
  // Set only for All: a new CW time and the "Data+" redraw then wait until save on trigger is
  // disarmed.
  bool holdCWAndMemoryRedrawWhileArmed;
};

namespace {

constexpr uint32_t kStopDrainMs = 1000;
constexpr int32_t kAfterStopWaitMs = 100;

// Rows fill Traits by position, so a field added or moved there must be added or moved in all four
// rows.
const MeasurementLoops::Traits kTraits[] = {
    {SweepLoopKind::S11, "No Calibration", "Measure S11", "Measure S11", MsgIcon::Exclamation,
     nullptr, "F", 1, "Measure S11", MsgIcon::Exclamation, true, false, "S11", false},
    {SweepLoopKind::S11S21, "No Calibration", "Measure All", "Measure All", MsgIcon::Critical,
     nullptr, "F", 2, "Measure S11+S21", MsgIcon::Critical, true, false, "S121", false},
    {SweepLoopKind::S21, "No Thru Calibration", "Measure S21.", "Measure S21..", MsgIcon::Critical,
     "Ye", "F", 2, "Measure S21...", MsgIcon::Critical, false, false, "S21", false},
    {SweepLoopKind::All, "No Calibration", "Measure All", "Measure All", MsgIcon::Critical, "YE",
     "A", 4, "Measure All", MsgIcon::Critical, true, true, "ALL", true},
};

const MeasurementLoops::Traits& TraitsOf(SweepLoopKind kind) {
  for (const auto& t : kTraits)
    if (t.kind == kind) return t;
  return kTraits[0];
}

}  // namespace

MeasurementLoops::MeasurementLoops(VnaState& state, const LoopPorts& ports,
                                   const Services& services)
    : state_(state), ports_(ports), svc_(services) {}

void MeasurementLoops::Run(SweepLoopKind kind) {
  const Traits& t = TraitsOf(kind);
  if (!Entry(t)) return;
  if (Sweeps(t)) {
    EndOfMeasurement();  // which redraws the whole graph
  } else {
    // Ended by a time-out or a plan of no points: the last sweep is shown, also when
    // its redraw still waited for its frame.
    ports_.graph.DrawHeldRedraw(true);
  }
}

bool MeasurementLoops::Sweeps(const Traits& t) {
  while (state_.run.Measuring) {
    if (!PlanHasPoints(t)) return false;
    if (OneSweep(t) == SweepEnd::TimedOut) return false;
    // Runs after a stopped sweep too, so held settings still go out before the loop condition sees
    // Measuring clear.
    PostSweep(t);
  }
  return true;
}

bool MeasurementLoops::Entry(const Traits& t) {
  const bool calibrated = t.kind == SweepLoopKind::S21 ? state_.cal.ThruCalDone : state_.cal.CalOn;
  if (!calibrated) {
    svc_.prompter->Message(t.entryText, t.entryTitle, MsgButtons::OK, MsgIcon::Exclamation);
    state_.run.MeasIdle = true;
    SweepStatus(kSweepOffText);
    ports_.window.StopMeasurement_Click();
    return false;
  }
  if (!PlanHasPoints(t)) return false;

  // Timer1 stays off from the instrument check until the set-up command has had its wait, so the
  // no-response exit has to turn it on again itself.
  TimerEnabled(svc_.timers.Timer1, false);
  ports_.link.CheckInstrument();
  if (state_.run.NoResponse) {
    svc_.prompter->Message(kNoResponseText, t.noResponseTitle, MsgButtons::OK, t.noResponseIcon);
    TimerEnabled(svc_.timers.Timer1, true);
    ports_.link.PurgeUSB();
    state_.run.Measuring = false;
    state_.run.MeasIdle = true;
    SweepStatus(kSweepOffText);
    ports_.window.StopMeasurement_Click();
    return false;
  }

  if (t.setupCommand != nullptr) {
    ports_.link.SendUSB(t.setupCommand);
    int32_t wait = 500;
    // The wait after the set-up command is 500 ms for S21; for All it is 350 ms up to bandwidth
    // index 5 and 1000 ms from 6 on.
    if (t.kind == SweepLoopKind::All) wait = state_.plan.BandwidthIndex >= 6 ? 1000 : 350;
    ports_.link.WaitMs(wait);
  }
  TimerEnabled(svc_.timers.Timer1, true);

  state_.run.Measuring = true;
  SweepStatus(kSweepOnText);
  if (state_.plan.NumAverages > 1) InitAveragers(t);
  return true;
}

bool MeasurementLoops::PlanHasPoints(const Traits& t) {
  if (state_.plan.NumPoints >= 1 && state_.plan.NumPoints <= kMaxPoints) return true;
  // A sweep of no points would be complete before its first yield, every time, and the
  // loop would never let the window run; one of more points than the analyser sweeps
  // would never complete. End the measurement as with no plan set.
  svc_.prompter->Message(kNoPlanText, t.entryTitle, MsgButtons::OK, MsgIcon::Exclamation);
  state_.run.Measuring = false;
  // STOP's handler hides the "Updating" notice only while MeasIdle is clear, so it has to run
  // before MeasIdle is set.
  ports_.window.StopMeasurement_Click();
  state_.run.MeasIdle = true;
  SweepStatus(kSweepOffText);
  return false;
}

MeasurementLoops::SweepEnd MeasurementLoops::OneSweep(const Traits& t) {
  ports_.link.SendUSB(t.sweepCommand);
  const double allowance = SweepAllowanceMs(state_.plan.BandwidthIndex, state_.plan.NumPoints);

  // A reference into the run state, because the count is advanced from outside this method, while
  // Collect runs.
  int& counter = Counter(t);
  counter = 0;
  uint32_t deadlineFrom = svc_.clock->NowMs();
  state_.run.NoResponse = false;

  // The allowance runs from the last data: a pass renews it only when bytes arrived
  // since the previous pass or the collector took a point. Bytes that stay queued below
  // the collector's threshold (the analyser stopped inside a point) are not data.
  int32_t lastQueued = 0;
  for (;;) {
    const int32_t queued = ports_.link.USBQueueCount();
    const int before = counter;
    if (queued >= 1) {
      if (!ports_.collectors.Collect(Collector(t))) {
        TimeOut(t);
        return SweepEnd::TimedOut;
      }
      const int32_t left = ports_.link.USBQueueCount();
      // With 10 bytes left over from the last pass, 10 queued now renew nothing; 14 queued means
      // that 4 have arrived, and the allowance starts again.
      if (counter != before || queued > lastQueued) deadlineFrom = svc_.clock->NowMs();
      lastQueued = left;
      Panel5(state_.run.SweepStatusText);
    } else {
      lastQueued = 0;
      if (state_.plan.TrigModeApplied > 0) Panel5(kTrigWaitText);
    }
    // In a triggered mode a sweep waits for its trigger without limit.
    if (state_.plan.TrigModeApplied > 0) deadlineFrom = svc_.clock->NowMs();
    if (static_cast<double>(ElapsedMs(deadlineFrom, svc_.clock->NowMs())) > allowance) {
      TimeOut(t);
      return SweepEnd::TimedOut;
    }
    if (counter >= state_.plan.NumPoints) return SweepEnd::Complete;
    ports_.graph.DrawHeldRedraw(false);
    // A pass that took no point waits a moment before it looks again.
    if (counter == before) svc_.clock->Idle();
    // STOP is handled inside this call, so Measuring is looked at straight after it. If the
    // handshake declines, polling goes on and the handshake is tried again on each pass until it
    // succeeds or the sweep ends another way.
    svc_.pump->ProcessEvents();
    if (!state_.run.Measuring && StopHandshake(counter)) return SweepEnd::Stopped;
  }
}

bool MeasurementLoops::StopHandshake(int& counter) {
  // Queued bytes belong to the sweep being dropped, so they are purged before "O" goes out;
  // otherwise they would stand in front of the analyser's answer.
  if (ports_.link.USBQueueCount() >= 1) {
    ports_.link.PurgeUSB();
    ports_.link.SendUSB("O");
  } else if (state_.plan.TrigModeApplied > 0) {
    // A sweep waiting for its trigger may never send data, so letting it run to its end could hold
    // up the stop for good.
    ports_.link.SendUSB("O");
  } else {
    return false;  // free running with nothing queued: let the sweep go on
  }

  DrainAbortAnswer(ports_.link, *svc_.clock, kStopDrainMs);

  counter = state_.plan.NumPoints;
  TimerEnabled(svc_.timers.Timer4, false);
  ports_.link.PurgeUSB();
  ports_.link.WaitMs(kAfterStopWaitMs);
  return true;
}

void MeasurementLoops::TimeOut(const Traits& t) {
  state_.run.NoResponse = true;
  ports_.link.PurgeUSB();
  // Once STOP has cleared Measuring, the missing data is no longer worth a message, and the
  // measurement ends without one.
  if (state_.run.Measuring)
    svc_.prompter->Message(kNoResponseText, t.timeOutTitle, MsgButtons::OK, t.timeOutIcon);
  if (t.secondTimeOutPurge) ports_.link.PurgeUSB();
  state_.run.Measuring = false;
  state_.run.MeasIdle = true;
  SweepStatus(kSweepOffText);
  if (t.thirdTimeOutPurge) ports_.link.PurgeUSB();
  // Every loop, not only the two-port one, ends through STOP's handler so that the
  // trigger controls are usable again.
  ports_.window.StopMeasurement_Click();
}

void MeasurementLoops::PostSweep(const Traits& t) {
  SweepPlan& plan = state_.plan;
  // SaveOnTrigArmed is tested for 1 and for 0 separately: with another value neither the held
  // averaging, bandwidth and level changes nor the captures below take place.
  const bool armed = state_.sot.SaveOnTrigArmed == 1;
  const bool notArmed = state_.sot.SaveOnTrigArmed == 0;
  SettingsState& held = state_.settings;

  if (held.AverChangePending && notArmed) {
    bool changed = false;
    if (held.AveragingOn) {
      plan.NumAverages = held.NumAveragesSet;
      ports_.settings.RestartAveraging();
      changed = true;
    } else if (held.AverOffPending) {
      plan.NumAverages = 1;
      ports_.settings.RestartAveraging();
      held.AverOffPending = false;
      changed = true;
    }
    if (changed && plan.NumAverages > 1) InitAveragers(t);
  }

  if (plan.TrigMode != plan.TrigModeApplied && notArmed) ports_.settings.SetTriggerMode();

  const bool cwMayChange = !t.holdCWAndMemoryRedrawWhileArmed || notArmed;
  // Compared in single precision, which is what SetCWTime is given, so a difference too small for
  // a float sends nothing.
  if (static_cast<float>(plan.CWTimeNew) != static_cast<float>(plan.CWTime) && plan.CWMode &&
      cwMayChange) {
    ports_.settings.SetCWTime(true, static_cast<float>(plan.CWTimeNew));
    ports_.graph.RedrawGraph(true);
  }

  if (notArmed) ports_.window.HideUpdating();

  if (state_.limits.LimitAlarmOn && state_.limits.LimitsActive) ports_.graph.LimitTest(t.limitMode);

  if (held.BandwidthChangePending && notArmed) {
    ports_.settings.SetIFBandwidth();
    held.BandwidthChangePending = false;
  }
  if (held.LevelChangePending && notArmed) {
    ports_.settings.SetPort1LevelPlan(held.LevelPlanByte);
    held.LevelChangePending = false;
  }

  if (state_.display.TraceDisplayMode == "Data+" && !ports_.window.MemoryHoldOff() && cwMayChange)
    ports_.graph.RedrawGraph(true);

  if (armed && plan.TrigMode > 0) {
    // A sweep cut short by STOP also gets here; with Measuring clear it is not captured.
    if (state_.run.Measuring) ports_.sot.CaptureSweep();
    if (state_.sot.SaveonTrigCount == state_.sot.SaveonTrigTarget) {
      // Reaching the target ends the measurement as STOP would: Sweeps leaves its loop and
      // EndOfMeasurement runs.
      state_.run.Measuring = false;
      ports_.window.StopMeasurement_Click();
    }
  }
}

void MeasurementLoops::EndOfMeasurement() {
  state_.run.MeasIdle = true;
  SweepStatus(kSweepOffText);
  ports_.graph.RedrawGraph(true);
  ports_.settings.ApplyPendingSettings();
  TimerEnabled(svc_.timers.Timer1, false);
  ports_.settings.SetIdlePoint();
  TimerEnabled(svc_.timers.Timer1, true);
  if (state_.run.OpenCalAfterStop) {
    // Cleared first because the dialog is modal: left set, the flag could open it a second time if
    // a measurement ended before it was closed.
    state_.run.OpenCalAfterStop = false;
    ports_.window.ShowCalibrationDialog();
  }
}

void MeasurementLoops::InitAveragers(const Traits& t) {
  for (int slot = 0; slot < t.averagers; ++slot)
    ports_.averagers.Init(slot, state_.plan.NumPoints, state_.plan.NumAverages);
}

int& MeasurementLoops::Counter(const Traits& t) {
  switch (t.kind) {
    case SweepLoopKind::S11: return state_.run.PointCountS11;
    case SweepLoopKind::S21: return state_.run.PointCountS21;
    case SweepLoopKind::S11S21:
    case SweepLoopKind::All: break;
  }
  // S11S21 and All share this counter, which works as long as one loop runs at a time.
  return state_.run.PointCountAll;
}

CollectorKind MeasurementLoops::Collector(const Traits& t) const {
  switch (t.kind) {
    case SweepLoopKind::S11: return CollectorKind::S11;
    case SweepLoopKind::S21: return CollectorKind::S21;
    case SweepLoopKind::S11S21: return CollectorKind::S11S21;
    case SweepLoopKind::All: break;
  }
  // The All loop serves several calibrations, so its collector follows the one in force, looked up
  // again on each pass that finds data.
  switch (CalInForceOf(state_.cal)) {
    case CalInForce::UnknownThru: return CollectorKind::AllUT;
    case CalInForce::TRL: return CollectorKind::AllTRL;
    default: return CollectorKind::All12Term;
  }
}

void MeasurementLoops::SweepStatus(const std::string& text) {
  state_.run.SweepStatusText = text;
  Panel5(text);
}

void MeasurementLoops::Panel5(const std::string& text) {
  if (svc_.status != nullptr) svc_.status->SetPanel(kSweepStatusPanel, text);
}

void MeasurementLoops::TimerEnabled(Timer* timer, bool on) {
  if (timer != nullptr) timer->SetEnabled(on);
}

}  // namespace vorn
