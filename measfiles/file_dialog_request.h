#pragma once
// The file dialogs of the measurement-file dialogs: a folder, a filter of two entries
// ("All Files" and the dialog's own type, which is chosen) and whether a save asks
// before an existing file is replaced. No default extension: names are used exactly as
// given, so the file written is the one the dialog asked about.

#include <string>

#include "platform/prompter.h"

namespace vorn {

inline FileDialogSpec OwnTypeDialog(const std::string& folder, const char* filter, bool overwritePrompt,
                                    const std::string& fileName = {}) {
  FileDialogSpec spec;
  spec.initialDir = folder;
  spec.filter = filter;
  spec.filterIndex = 2;
  spec.overwritePrompt = overwritePrompt;
  spec.fileName = fileName;
  return spec;
}

}  // namespace vorn
