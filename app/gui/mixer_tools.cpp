#include "app/gui/mixer_tools.h"

#include "app/gui/main_window.h"
#include "instrument/settings_commands.h"
#include "platform/services.h"

namespace vorn {

MixerTools::MixerTools(const ProgramParts& parts)
    : stream_(parts.link),
      readers_(parts.state, stream_, parts.services),
      receiver_(stream_, readers_),
      links_(&receiver_),
      mixReadings_(parts.uploader, stream_, readers_),
      windows_(std::make_unique<MixerWindows>(parts.state, parts.services, links_.links, &parts.window)) {
  windows_->UseAnalyser({&parts.uploader, &stream_, &readers_, &parts.link});
  SettingsCommands& settings = parts.settings;
  windows_->FileHost.SetIFBandwidth = [&settings](int) { settings.SetIFBandwidth(); };
  windows_->FileHost.SetPort1LevelPlan = [&settings](int levelPlanByte) { settings.SetPort1LevelPlan(levelPlanByte); };
  // The chooser's isolation and compression buttons; the others as the windows open them.
  windows_->OpenMeasurement = [this, others = windows_->OpenMeasurement](MixerMeasurement m) {
    if (m == MixerMeasurement::Isolation) windows_->OpenIsolation(mixReadings_);
    else if (m == MixerMeasurement::Compression) windows_->OpenCompression(mixReadings_);
    else if (others) others(m);
  };
}

bool MixerTools::OnCommand(const std::string& name) {
  if (name != "MixMeas") return false;
  windows_->OpenMixerChooser();
  return true;
}

}  // namespace vorn
