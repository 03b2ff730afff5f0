#pragma once
// The system beep.

namespace vorn {

class Beeper {
public:
  virtual ~Beeper() = default;
  virtual void Beep() = 0;
};

// Counts the beeps; used by tests and by the remote library, which has no speaker.
class CountingBeeper final : public Beeper {
public:
  void Beep() override { ++beeps; }
  int beeps = 0;
};

}  // namespace vorn
