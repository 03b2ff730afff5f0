#pragma once
// The utilities of the main window's menu: the two amplifier tests, the signal
// generator, the phase meter.

#include <memory>
#include <string>

#include "app/gui/program_tools.h"

namespace vorn {

class AmPmController;
class GainCompressionController;
class PhaseMeterController;
class SignalGeneratorController;
class UsbLinkStream;

class UtilityTools final : public ProgramTools {
public:
  explicit UtilityTools(const ProgramParts& parts);
  ~UtilityTools() override;
  bool OnCommand(const std::string& name) override;

private:
  ProgramParts parts_;
  std::unique_ptr<UsbLinkStream> stream_;
  std::unique_ptr<GainCompressionController> gain_;
  std::unique_ptr<AmPmController> amPm_;
  std::unique_ptr<SignalGeneratorController> sigGen_;
  std::unique_ptr<PhaseMeterController> phaseMeter_;  // made at its first opening
  bool gainLoaded_ = false, amPmLoaded_ = false;
};

}  // namespace vorn
