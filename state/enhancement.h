#pragma once
// Enhancement settings that the trace formatting reads.

namespace vorn {

struct EnhancementSettings {
  bool SmoothOn = false;     // the main window's "Smooth" button
  int SmoothingPercent = 0;  // "Smoothing (0-10%)"
};

}  // namespace vorn
