/*
 * Handles the main window's three timer ticks and passes the graph's mouse events on to a port.
 * The timers work on the shared VnaState and on services that may be absent, hence the null tests.
 * GraphInput keeps only a pointer to its port, so the port must outlive it or be replaced through
 * SetPort.
 */
#include "app/main_timers.h"

#include <cmath>
#include <limits>

#include "base/format_mask.h"
#include "base/text_number.h"
#include "instrument/settings_commands.h"
#include "state/cal_in_force.h"

namespace vorn {

namespace {

// A pixel position as a 16-bit integer, halves to even; held at the 16-bit ends.
int16_t Pixel16(float v) {
  const Converted<int16_t> c = CInt(static_cast<double>(v));
  if (c.ok()) return c.value;
  // Reached when the value does not fit: 40000 becomes 32767 and -40000 becomes -32768.
  return v < 0 ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int16_t>::max();
}

}  // namespace

void Timer1_Timer(VnaState& s, SettingsCommands& settings, const Services& svc) {
  if (s.run.MeasIdle) {
    if (s.run.InDemoMode)
      s.settings.InstTemperature = 35.0f;
    else
      settings.ReadTemperature();
    if (svc.status) svc.status->SetPanel(10, FormatMask(s.settings.InstTemperature, "#0.0") + " degC");
  }
  if (s.run.TimerTicks >= 60) return;
  // The tick that finds 59 is the 60th; it slows the timer, and the count then stops at 60, so the
  // interval is set once.
  if (s.run.TimerTicks == 59 && svc.timers.Timer1) svc.timers.Timer1->SetInterval(60000);
  ++s.run.TimerTicks;
}

std::string OverloadResetText(const VnaState& s) { return CalStatusOf(s, CalTextStyle::OverloadReset); }

void Timer2_Timer(VnaState& s, const Services& svc) {
  if (svc.status) {
    svc.status->SetPanel(3, OverloadResetText(s));
    svc.status->Refresh();
  }
  if (svc.timers.Timer2) svc.timers.Timer2->SetEnabled(false);
}

void Timer3_Timer(const VnaState& s, const Services& svc) {
  if (s.run.Measuring && svc.beeper) svc.beeper->Beep();
}

void GraphInput::MouseDown(int button, float x, float y) {
  if (button == 1) {
    port_->PickGraphObject(Pixel16(x), Pixel16(y));
  } else if (button == 2) {
    // The scale editor is the fallback for a click that ShowTraceMarkers did not take; both get
    // the unrounded position.
    if (!port_->ShowTraceMarkers(x, y)) port_->EditScaleOnGraph(x, y);
  }
}

void GraphInput::MouseMove(int, float x, float y) { port_->DragGraphObject(Pixel16(x), Pixel16(y)); }

void GraphInput::MouseUp(int button, float, float) {
  if (button == 1) port_->EndGraphDrag();
}

}  // namespace vorn
