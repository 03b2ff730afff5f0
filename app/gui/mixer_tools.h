#pragma once
// Utilities > "Mixer measurements": the mixer chooser, with the instrument window and
// the IF cable window it leads to, on the program's analyser link.

#include <memory>

#include "app/gui/program_tools.h"
#include "instrument/point_stream.h"
#include "mixer/analyser_mix_readings.h"
#include "mixer/gui/mixer_windows.h"
#include "mixer/internal_level.h"
#include "sweep/point_readers.h"

namespace vorn {

class MixerTools final : public ProgramTools {
public:
  explicit MixerTools(const ProgramParts& parts);
  bool OnCommand(const std::string& name) override;
  MixerWindows& Windows() { return *windows_; }

private:
  UsbLinkStream stream_;
  PointReaders readers_;
  AnalyserReceiver receiver_;
  ProgramInstrumentLinks links_;
  AnalyserMixReadings mixReadings_;
  std::unique_ptr<MixerWindows> windows_;
};

}  // namespace vorn
