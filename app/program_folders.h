#pragma once
// The program's two folder trees: the data folder (everything the program writes), in
// the user's documents folder, and the install folder (what comes with the program).
//
//   documents folder  XDG_DOCUMENTS_DIR from the environment, else from the user-dirs
//                     file ($XDG_CONFIG_HOME or ~/.config, user-dirs.dirs), else
//                     $HOME/Documents; "$HOME" is expanded. A setting that is empty or
//                     not absolute gives <home>/Documents.
//   data folder       <documents>/Vorn Technology/VornVNA3, with Diagnostic and CalKits
//   install folder    VORNVNA3_INSTALL_DIR, else share/vornvna3 beside the bin/ folder
//                     of the running executable; Demo below it
//
// Every folder is held with (…Path) and without (…Folder) its final separator. The
// current folder of the process is never changed.

#include <span>
#include <string>

#include "state/vna_state.h"

namespace vorn {

inline constexpr char kPathSeparator = '/';

// The user's home folder: $HOME when it is an absolute path, else the home folder of the
// user account; always absolute.
std::string HomeFolder();

// The documents folder, absolute, without a final separator.
std::string DocumentsFolder();

// The install folder, absolute, without a final separator.
std::string InstallFolder();

// The data folder: <documents>/Vorn Technology/VornVNA3, absolute.
std::string DataFolderOf(const std::string& documentsFolder);

// Builds the folder paths into state.folders and, when the data folder does not exist,
// creates it with its Diagnostic and CalKits subfolders (and the folders above it). The
// program's build then places the dialogs' help notes (DataFolderDocuments) into the
// data folder from the install folder where they are missing or older than the installed
// ones; a user's own newer copy is kept. In
// the library build only the data and kit folders are set. Returns "OK", or the reason
// a folder could not be made; the folders in the state are then left as they were.
std::string SetUpProgramFolders(VnaState& state);

// The help notes the dialogs open from the data folder (the enhancement dialog's and the
// save-on-trigger dialog's), shipped in the install folder.
std::span<const char* const> DataFolderDocuments();

}  // namespace vorn
