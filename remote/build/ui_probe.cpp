// Tells the library's methods whether a user interface exists in the client's process,
// and gives them the dialogs they show.

#include <QApplication>

#include "remote/gui/remote_dialog_windows.h"
#include "remote/remote_methods.h"

namespace {

bool QtApplicationExists() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

const bool g_installed = [] {
  vorn::remote::SetUserInterfaceProbe(&QtApplicationExists);
  vorn::remote::InstallDialogWindows();
  return true;
}();

}  // namespace
