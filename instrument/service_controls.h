#pragma once
// The controls of the service dialogs as their controllers hold them: captions, tool
// tips, option values and enabled / visible states, and a progress bar that tells its
// view at once when it moves (the service loops do not yield between transfers).

#include <functional>
#include <string>
#include <utility>

#include "platform/progress.h"

namespace vorn {

struct ServiceControl {
  ServiceControl(std::string caption = {}, std::string toolTip = {}, bool value = false)
      : Caption(std::move(caption)), ToolTip(std::move(toolTip)), Value(value) {}

  std::string Caption;
  std::string ToolTip;
  bool Value = false;  // option buttons: selected
  bool Enabled = true;
  bool Visible = true;
};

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
