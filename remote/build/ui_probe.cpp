// Tells the library's methods whether a user interface exists in the client's process.

#include <QApplication>

#include "remote/remote_methods.h"

namespace {

bool QtApplicationExists() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

const bool g_installed = [] {
  vorn::remote::SetUserInterfaceProbe(&QtApplicationExists);
  return true;
}();

}  // namespace
