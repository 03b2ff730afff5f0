#pragma once
// The controls of the service dialogs as their controllers hold them (DialogControl),
// and a progress bar that tells its view at once when it moves (the service loops do
// not yield between transfers).

#include <functional>

#include "controls/dialog_control.h"
#include "platform/progress.h"

namespace vorn {

class ProgressField final : public Progress {
public:
  void SetValue(int value) override {
    value_ = value;
    if (onChange) onChange(value);
  }
  int Value() const override { return value_; }
  std::function<void(int)> onChange;

private:
  int value_ = 0;
};

}  // namespace vorn
