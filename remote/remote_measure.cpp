#include "remote/remote_measure.h"

#include <exception>

#include "remote/remote_call.h"
#include "remote/remote_process.h"
#include "state/cal_in_force.h"
#include "sweep/measurement_loops.h"

namespace vorn::remote {
namespace {

enum class Sequence { S11, S21, S11S21, All };

// How the four sequences differ.
struct Traits {
  const char* noCalText;
  const char* noResponseText;
  char sotStart;            // the capture's start letter
  const char* captureMode;  // what the capture records
  const char* sweepCommand;
  int RunState::*counter;
};

Traits TraitsOf(Sequence q) {
  switch (q) {
    case Sequence::S11:
      return {"No Calibration (Measure S11)", "No Response (measure S11)", 'f', "FORWARD", "F",
              &RunState::PointCountS11};
    case Sequence::S21:
      return {"No Calibration (measure S21)", "No Response (measure S21)", 'f', "FORWARD", "F",
              &RunState::PointCountS21};
    case Sequence::S11S21:
      return {"No Calibration (Measure All)", "No Response (measure S11+S21)", 'f', "FORWARD", "F",
              &RunState::PointCountS21};
    case Sequence::All:
      break;
  }
  return {"No Calibration (Measure All)", "No Response (measure all)", 'a', "ALL", "A",
          &RunState::PointCountAll};
}

// The processor of one call; the two-direction sequence chooses by the calibration each
// time bytes are waiting.
bool Process(Session& s, Sequence q) {
  switch (q) {
    case Sequence::S11: return ProcessPointsS11(s);
    case Sequence::S21: return ProcessPointsS21(s);
    case Sequence::S11S21: return ProcessPointsS11S21(s);
    case Sequence::All: break;
  }
  // Raw mode before any calibration.
  if (s.lib().RawMode) return ProcessPointsRaw(s);
  switch (CalInForceOf(s.state().cal)) {
    case CalInForce::UnknownThru: return ProcessPointsAllUT(s);
    case CalInForce::TRL: return ProcessPointsAllTRL(s);
    default: return ProcessPointsAll(s);
  }
}

// The averagers the sequence sizes: S11 uses A; S21 and S11+S21 A and B; the
// two-direction processors A to D, the raw one all eight.
int AveragersOf(Session& s, Sequence q) {
  switch (q) {
    case Sequence::S11: return 1;
    case Sequence::S21:
    case Sequence::S11S21: return 2;
    case Sequence::All: break;
  }
  return s.lib().RawMode ? kAveragerCount : 4;
}

void Idle(Session& s) {
  VnaState& st = s.state();
  st.sot.SotBufferedMode = false;
  st.run.MeasIdle = true;
  st.run.Measuring = false;
  st.run.SweepStatusText = "Sweep Off";
}

// Records the armed capture into the replay buffer; "OK", or its failure text with the
// engine idle again and the link purged.
std::string StartCapture(Session& s, const Traits& t, int count) {
  UsbLink& link = s.link();
  s.state().sot.SaveonTrigCount = 0;
  std::string start(1, t.sotStart);
  start += static_cast<char>((count / 256) & 0xFF);
  start += static_cast<char>(count % 256);
  link.SendUSB(start);
  const std::string text = s.sot ? s.sot->BuffData(s, t.captureMode, count) : "Timeout";
  if (text == "OK") return text;
  Idle(s);
  link.PurgeUSB();
  if (text == "Timeout") link.CheckInstrument();
  link.PurgeUSB();
  if (link.USBQueueCount() > 0) link.PurgeUSB();
  return text;
}

// One sweep: the counter from 0 to NumPoints while the analyser keeps sending. The
// deadline runs from the last data: it is renewed when bytes arrived since the previous
// pass or the processor took a point, never by bytes that stay queued below a point's
// threshold. False when the sweep went unanswered or a point came short.
bool OneSweep(Session& s, const Sequence q, const Traits& t, bool sendCommand) {
  VnaState& st = s.state();
  UsbLink& link = s.link();
  Clock& clock = *s.services().clock;
  int& counter = st.run.*t.counter;
  counter = 0;
  const double allowance = MeasureDeadlineMs(st);
  uint32_t from = clock.NowMs();
  if (sendCommand) link.SendUSB(t.sweepCommand);
  st.run.NoResponse = false;
  int32_t lastQueued = 0;
  while (counter < st.plan.NumPoints) {
    const int32_t queued = link.USBQueueCount();
    bool took = false;
    if (queued > 0) {
      const int before = counter;
      if (!Process(s, q)) {
        st.run.NoResponse = true;
      } else {
        took = counter != before;
        if (took || queued > lastQueued) from = clock.NowMs();
        lastQueued = link.USBQueueCount();
      }
    } else {
      lastQueued = 0;
    }
    if (!took && !st.run.NoResponse) clock.Spin();
    if (static_cast<double>(ElapsedMs(from, clock.NowMs())) > allowance) st.run.NoResponse = true;
    if (st.run.NoResponse) {
      counter = st.plan.NumPoints;
      link.PurgeUSB();
      return false;
    }
  }
  return true;
}

std::string RunSequence(Session& s, Sequence q) {
  VnaState& st = s.state();
  const Traits t = TraitsOf(q);
  if (!st.cal.CalOn) {
    st.run.MeasIdle = true;
    return t.noCalText;
  }
  std::string result = "OK";
  st.run.Measuring = true;
  st.run.SweepStatusText = "SWEEP ON";
  try {
    if (st.plan.NumAverages > 1) {
      MeasureEngine& e = EngineOf(s);
      for (int k = 0; k < AveragersOf(s, q); ++k) e.Averager(k).init(st.plan.NumPoints, st.plan.NumAverages);
    }
    int count = 1;
    const bool armed = st.sot.SaveOnTrigArmed == 1;
    if (armed && st.sot.SaveonTrigTarget > 1) {
      count = st.sot.SaveonTrigTarget;
      const std::string text = StartCapture(s, t, count);
      if (text != "OK") return text;
      st.sot.SotBufferedMode = true;
    } else {
      st.sot.SotBufferedMode = false;
    }
    for (int group = 0; group < count; ++group) {
      bool answered = true;
      for (int a = 0; a < st.plan.NumAverages && answered; ++a) answered = OneSweep(s, q, t, count == 1);
      if (!answered) {
        result = t.noResponseText;
        break;
      }
      if (armed && count > 1 && s.sot) s.sot->CaptureSweep(s);
    }
  } catch (const std::exception& ex) {
    // A fault of a called routine ends the measurement; it is not reported as "OK".
    if (s.services().prompter)
      s.services().prompter->Message(ex.what(), "AllMeasure", MsgButtons::OK, MsgIcon::Exclamation);
    if (result == "OK") result = "Error";
  }
  Idle(s);
  if (q == Sequence::All) s.link().PurgeUSB();
  return result;
}

}  // namespace

double MeasureDeadlineMs(const VnaState& st) {
  double a = SweepAllowanceMs(st.plan.BandwidthIndex, st.plan.NumPoints);
  if (st.plan.TrigModeApplied > 0) a += st.settings.TriggerTimeoutMs;
  return a;
}

std::string MeasureS11(Session& s) { return RunSequence(s, Sequence::S11); }
std::string MeasureS21(Session& s) { return RunSequence(s, Sequence::S21); }
std::string MeasureS11S21(Session& s) { return RunSequence(s, Sequence::S11S21); }
std::string RemoteSweepAll(Session& s) { return RunSequence(s, Sequence::All); }

std::string MeasureDispatch(Session& s) {
  VnaState& st = s.state();
  LibraryFlags& lib = s.lib();
  if (!st.run.MeasIdle || st.run.Measuring) return "";
  // The traces derived from whole parameters are computed again from this measurement.
  for (TimeDomainCache& td : s.traces().TimeDomain) td.valid = false;
  const CalInForce cal = CalInForceOf(st.cal);
  if (cal == CalInForce::None && !lib.RawMode) return kNoCal;
  st.run.MeasIdle = false;
  // Raw mode first: the two-direction sweep without a calibration.
  if (lib.RawMode) {
    std::string result = RemoteSweepAll(s);
    lib.RawMode = false;
    return result;
  }
  switch (cal) {
    case CalInForce::S11: return MeasureS11(s);
    case CalInForce::S21: return MeasureS21(s);
    case CalInForce::S11S21: return MeasureS11S21(s);
    default: return RemoteSweepAll(s);
  }
}

std::string Measure(Session& s, const VornVariant& para) {
  if (s.lib().InstrumentFound == 0) return "Error";
  const std::string p = Upper(ToText(para));
  // A parameter the calibration in force does not give is refused; with none in force
  // S11, S21 and S11+S21 go on to the "No cal" answer, the two-port names are refused.
  const CalInForce cal = CalInForceOf(s.state().cal);
  const CalMeasures m = MeasuredOrForward(cal);
  bool valid = true;
  if (p == "S11") valid = m.S11;
  else if (p == "S21") valid = m.S21;
  else if (p == "S11+S21") valid = m.S11 && m.S21;
  else if (p == "S12" || p == "S22" || p == "ALL") valid = IsTwoPort(cal);
  // A call while a measurement runs changes nothing, raw mode included.
  else if (p == "RAW" && s.state().run.MeasIdle && !s.state().run.Measuring) s.lib().RawMode = true;
  if (!valid) return kNoValidCal;
  return MeasureDispatch(s);
}

}  // namespace vorn::remote
