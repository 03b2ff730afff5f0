#pragma once
// Save on trigger as the measurement loops see it: armed by the main window's
// "Save  on trigger" check box, with the count of sweeps captured and the target.

namespace vorn {

struct SaveOnTrigState {
  int SaveOnTrigArmed = 0;    // 1 (not -1) while the check box is ticked, else 0
  int SaveonTrigCount = 0;    // sweeps captured so far
  int SaveonTrigTarget = 16;  // sweeps to capture, 2 to 1024
  // Remote library: the point readers take their bytes from the replay buffer.
  bool SotBufferedMode = false;
};

}  // namespace vorn
