// File dialogs of the library: with a user interface in the client's process the
// dialogs the library shows ask for their files in a real file dialog; without one
// every file dialog is cancelled and nothing is shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <memory>
#include <string>

#include "remote/gui/remote_dialog_windows.h"
#include "remote/remote_methods.h"
#include "remote/tests/remote_rig.h"

namespace vorn::remote::test {
namespace {

bool Yes() { return true; }

TEST(RemoteFileDialogs, AskThroughAFileDialogOnlyWithAUserInterface) {
  static int argc = 1;
  static char arg0[] = "remote_tests";
  static char* argv[] = {arg0, nullptr};
  std::unique_ptr<QApplication> app;
  if (!QApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
  InstallDialogWindows();
  RemoteRig r;
  FileDialogSpec spec;
  spec.title = "Save Calibration";
  spec.filter = "Cal files|*.cal|";
  spec.initialDir = r.docs.Path().string();
  spec.defaultExt = "cal";
  const std::string chosen = (r.docs.Path() / "chosen.cal").string();

  // The name is typed into the dialog's name box, as a user does: selectFile() leaves
  // that box alone while it has the focus, which a shown dialog's box soon has. A dialog
  // still open at the next tick did not take the name and is cancelled, so a fault
  // fails the test in place of waiting for ever.
  int shown = 0;
  QTimer picker;
  picker.setInterval(10);
  QObject::connect(&picker, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      auto* name = d->findChild<QLineEdit*>("fileNameEdit");
      if (++shown > 1 || !name) {
        d->reject();
        return;
      }
      name->setText(QString::fromStdString(chosen));
      QMetaObject::invokeMethod(d, "accept");
    }
  });
  picker.start();

  SetUserInterfaceProbe(nullptr);
  EXPECT_EQ(r.session->prompter().SaveFile(spec), std::nullopt);
  EXPECT_EQ(shown, 0);

  SetUserInterfaceProbe(&Yes);
  EXPECT_EQ(r.session->prompter().SaveFile(spec), std::optional<std::string>(chosen));
  EXPECT_EQ(shown, 1);
  SetUserInterfaceProbe(nullptr);
}

}  // namespace
}  // namespace vorn::remote::test
