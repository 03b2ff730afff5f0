/*
 * Answers the single command "MixMeas" by opening the mixer chooser, and returns false for other
 * names so that the caller goes on looking.
 */
#include "app/gui/mixer_tools.h"

#include "app/gui/main_window.h"
#include "platform/services.h"

namespace vorn {

MixerTools::MixerTools(const ProgramParts& parts)
    : mixer_(parts.state, parts.services, parts.link, parts.uploader, parts.settings, &parts.window) {}

bool MixerTools::OnCommand(const std::string& name) {
  if (name != "MixMeas") return false;
  mixer_.Windows().OpenMixerChooser();
  return true;
}

}  // namespace vorn
