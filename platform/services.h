#pragma once
// The platform services a procedure may need, handed around as one bundle. The
// program fills it with the Qt implementations; tests with the recording ones.

#include "platform/beeper.h"
#include "platform/clock.h"
#include "platform/diagnostic_log.h"
#include "platform/event_pump.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "platform/status_bar.h"
#include "platform/timer_host.h"

namespace vorn {

// The main window's timers that the engine switches on and off.
struct MainTimers {
  Timer* Timer1 = nullptr;  // temperature
  Timer* Timer2 = nullptr;  // overload-text reset (one shot, 5 s)
  Timer* Timer3 = nullptr;  // limit beep (2 s)
  Timer* Timer4 = nullptr;  // redraw tick (300 ms)
  Timer* Timer6 = nullptr;  // time-domain recompute
  Timer* Timer5 = nullptr;  // caret of the on-graph number entry (300 ms)
};

struct Services {
  Clock* clock = nullptr;
  EventPump* pump = nullptr;
  Prompter* prompter = nullptr;
  StatusBar* status = nullptr;
  Beeper* beeper = nullptr;
  MainTimers timers;
  // The causes behind the messages (null: stderr only).
  DiagnosticLog* log = nullptr;
};

// A complete set of test services: manual clock, scripted pump and prompter,
// recording status bar and fake timers.
struct TestServices {
  ManualClock clock;
  ScriptedEventPump pump;
  ScriptedPrompter prompter;
  RecordingStatusBar status;
  CountingBeeper beeper;
  RecordingLog log;
  FakeTimer timer1, timer2, timer3, timer4, timer6;
  FakeTimer timer5;

  Services Get() {
    Services s;
    s.clock = &clock;
    s.pump = &pump;
    s.prompter = &prompter;
    s.status = &status;
    s.beeper = &beeper;
    s.timers = {&timer1, &timer2, &timer3, &timer4, &timer6, &timer5};
    s.log = &log;
    return s;
  }
};

}  // namespace vorn
