#pragma once
// The graph's redraw during a sweep, paced to what a screen shows: at most one redraw a
// frame (kSweepFrameMs, about 60 a second). A redraw asked for sooner is held and drawn
// once its frame is due, at the next pass of the measurement loop that looks (Poll), or
// at once when the loop waits no longer (Flush: the loop has ended). The sweep itself is
// measured, corrected and stored as soon as it arrives; only its drawing waits.

#include <cstdint>

#include "platform/clock.h"
#include "sweep/graph_port.h"

namespace vorn {

inline constexpr uint32_t kSweepFrameMs = 17;

// The redraw of the graph picture during a sweep: clear, draw the traces and markers,
// refresh.
inline void DrawSweepPicture(GraphPort& graph) {
  graph.ClearPicture();
  graph.DrawTracesAndMarkers();
  graph.RefreshPicture();
}

class SweepFrames {
public:
  SweepFrames(GraphPort& graph, Clock& clock) : graph_(graph), clock_(clock) {}
  SweepFrames(const SweepFrames&) = delete;
  SweepFrames& operator=(const SweepFrames&) = delete;

  // A redraw is asked for (the last point of a sweep, the redraw timer's tick): drawn now
  // when a frame is due, else held.
  void Redraw();
  // A held redraw is drawn when its frame is due.
  void Poll();
  // A held redraw is drawn now.
  void Flush();
  // The whole graph was drawn anew: it shows what a held redraw would, and counts as
  // the frame.
  void GraphRedrawn();

  bool Held() const { return held_; }
  // Redraws drawn.
  long Drawn() const { return drawn_; }

private:
  bool FrameDue();
  void Draw();

  GraphPort& graph_;
  Clock& clock_;
  bool held_ = false;
  bool framed_ = false;  // a frame was drawn (at frameAt_)
  uint32_t frameAt_ = 0;
  long drawn_ = 0;
};

}  // namespace vorn
