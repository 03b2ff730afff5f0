#pragma once
// Demo mode's choice of demonstration set.

namespace vorn {

struct DemoState {
  int DemoNumber = 0;  // the demonstration set in use, 1 to 4 (set by start-up)
  int DemoChoice = 0;  // the set picked in the Select Demo dialog
};

}  // namespace vorn
