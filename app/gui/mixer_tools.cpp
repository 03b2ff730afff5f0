#include "app/gui/mixer_tools.h"

#include "app/gui/main_window.h"
#include "platform/services.h"

namespace vorn {

MixerTools::MixerTools(const ProgramParts& parts)
    : stream_(parts.link),
      readers_(parts.state, stream_, parts.services),
      receiver_(stream_, readers_),
      links_(&receiver_),
      windows_(std::make_unique<MixerWindows>(parts.state, parts.services, links_.links, &parts.window)) {
  windows_->UseAnalyser({&parts.uploader, &stream_, &readers_, &parts.link});
}

bool MixerTools::OnCommand(const std::string& name) {
  if (name != "MixMeas") return false;
  windows_->OpenMixerChooser();
  return true;
}

}  // namespace vorn
