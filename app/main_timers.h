#pragma once
// The main window's timer ticks and the graph's mouse and key input.

#include <string>

#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

class SettingsCommands;

// Temperature: outside an acquisition reads the analyser (35.0 in demo mode) into
// panel 10; from the 60th tick on the interval is 60 s.
void Timer1_Timer(VnaState& state, SettingsCommands& settings, const Services& services);
// The calibration status text of the overload-text reset.
std::string OverloadResetText(const VnaState& state);
// Overload-text reset: panel 3 gets the calibration status again; one shot.
void Timer2_Timer(VnaState& state, const Services& services);
// Limit-fail beep, only while measuring.
void Timer3_Timer(const VnaState& state, const Services& services);

// What the marker and limit code does with the graph's input.
class GraphInputPort {
public:
  virtual ~GraphInputPort() = default;
  virtual void PickGraphObject(int16_t /*x*/, int16_t /*y*/) {}
  virtual void DragGraphObject(int16_t /*x*/, int16_t /*y*/) {}
  virtual void EndGraphDrag() {}
  virtual bool ShowTraceMarkers(float /*x*/, float /*y*/) { return false; }
  virtual void EditScaleOnGraph(float /*x*/, float /*y*/) {}
};

// The graph picture's events. Buttons: 1 left, 2 right, 4 middle.
class GraphInput {
public:
  explicit GraphInput(GraphInputPort& port) : port_(&port) {}
  // The marker and limit code that takes the events from now on.
  void SetPort(GraphInputPort& port) { port_ = &port; }
  void MouseDown(int button, float x, float y);
  void MouseMove(int button, float x, float y);
  void MouseUp(int button, float x, float y);
  void KeyPress(int ascii) { GraphKeyAscii = ascii; }
  void KeyDown(int keyCode) { GraphKeyCode = keyCode; }
  // Timer5: the caret of the on-graph number entry blinks 0, 1, 0, ...
  void CaretTick() { EntryCaretPhase = EntryCaretPhase + 1 > 1 ? 0 : EntryCaretPhase + 1; }
  // Read and consumed by the on-graph number entry.
  int GraphKeyAscii = 0;
  int GraphKeyCode = 0;
  int EntryCaretPhase = 0;

private:
  GraphInputPort* port_;
};

}  // namespace vorn
