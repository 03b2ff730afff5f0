#pragma once
// Utilities > "Mixer measurements": the mixer chooser, with the instrument window, the
// IF cable window and the three measurement windows it leads to, on the program's
// analyser link.

#include "app/gui/program_tools.h"
#include "mixer/gui/analyser_mixer_windows.h"

namespace vorn {

class MixerTools final : public ProgramTools {
public:
  explicit MixerTools(const ProgramParts& parts);
  bool OnCommand(const std::string& name) override;
  MixerWindows& Windows() { return mixer_.Windows(); }

private:
  AnalyserMixerWindows mixer_;
};

}  // namespace vorn
