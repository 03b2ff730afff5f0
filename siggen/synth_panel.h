#pragma once
// What the single-value settings show on the control panel: the panel itself stands
// behind this interface, a recording one serves the tests and a panel-less run.

#include <string>
#include <vector>

namespace vorn {

class SynthPanelHooks {
public:
  virtual ~SynthPanelHooks() = default;
  // RF off: the RF button reads "OFF", the status shows "Status: Off" and no Stop
  // button is bold.
  virtual void ShowRfOff() = 0;
  // Trigger options of the sweep frames: 0 free run, 1 external rising edge, 2 external
  // falling edge (with the frequency-sweep Stop button not bold).
  virtual void ShowTriggerMode(int mode) = 0;
};

class RecordingSynthPanel final : public SynthPanelHooks {
public:
  void ShowRfOff() override { events.push_back("RfOff"); }
  void ShowTriggerMode(int mode) override { events.push_back("Trigger" + std::to_string(mode)); }
  std::vector<std::string> events;
};

}  // namespace vorn
