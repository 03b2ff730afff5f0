/*
 * Requests within one frame collapse into a single held flag, so however many arrive, one redraw
 * answers them.
 */
#include "sweep/sweep_frames.h"

namespace vorn {

// The first request is due at once, as frameAt_ means nothing until framed_ is set.
bool SweepFrames::FrameDue() { return !framed_ || ElapsedMs(frameAt_, clock_.NowMs()) >= kSweepFrameMs; }

void SweepFrames::Draw() {
  held_ = false;
  framed_ = true;
  frameAt_ = clock_.NowMs();
  ++drawn_;
  DrawSweepPicture(graph_);
}

void SweepFrames::Redraw() {
  if (FrameDue()) {
    Draw();
  } else {
    held_ = true;
  }
}

void SweepFrames::Poll() {
  if (held_ && FrameDue()) Draw();
}

void SweepFrames::Flush() {
  if (held_) Draw();
}

void SweepFrames::GraphRedrawn() {
  held_ = false;
  framed_ = true;
  frameAt_ = clock_.NowMs();
}

}  // namespace vorn
