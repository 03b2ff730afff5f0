/*
 * Builds the analyser link's stream, readers and receiver, in an order where each takes the ones
 * before it, and hands them to the mixer windows.
 */
#include "mixer/gui/analyser_mixer_windows.h"

#include "instrument/settings_commands.h"

namespace vorn {

AnalyserMixerWindows::AnalyserMixerWindows(VnaState& state, const Services& services, UsbLink& link,
                                           PlanUploader& uploader, SettingsCommands& settings, QWidget* parent)
    : stream_(link),
      readers_(state, stream_, services),
      receiver_(stream_, readers_),
      links_(&receiver_),
      windows_(state, services, links_.links, parent) {
  windows_.UseAnalyser({&uploader, &stream_, &readers_, &link});
  // The callbacks hold settings by reference, so it must outlive these windows.
  windows_.FileHost.SetIFBandwidth = [&settings](int index) { settings.SetIFBandwidth(index); };
  windows_.FileHost.SetPort1LevelPlan = [&settings](int levelPlanByte) { settings.SetPort1LevelPlan(levelPlanByte); };
}

}  // namespace vorn
