#pragma once
// The mixer windows on an analyser link, as the program and the remote-control library
// both show them: the point stream, readers and receiver on the link, the outside
// instruments' back ends, and the three measurements of the chooser on that analyser,
// with the mixer file loads sending the test level and bandwidth through its settings.

#include <QWidget>

#include "instrument/point_stream.h"
#include "mixer/gui/mixer_windows.h"
#include "mixer/internal_level.h"
#include "sweep/point_readers.h"

namespace vorn {

class PlanUploader;
class SettingsCommands;
class UsbLink;

class AnalyserMixerWindows {
public:
  AnalyserMixerWindows(VnaState& state, const Services& services, UsbLink& link, PlanUploader& uploader,
                       SettingsCommands& settings, QWidget* parent = nullptr);
  MixerWindows& Windows() { return windows_; }

private:
  UsbLinkStream stream_;
  PointReaders readers_;
  AnalyserReceiver receiver_;
  ProgramInstrumentLinks links_;
  MixerWindows windows_;
};

}  // namespace vorn
