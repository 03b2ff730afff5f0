// The library's mixer chooser (SelectMixerFrm) on a session with an analyser: each of
// its three buttons opens its measurement dialog, and Exit closes it again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

#include "remote/gui/remote_utility_windows.h"
#include "remote/remote_connection.h"
#include "remote/remote_power_tests.h"
#include "remote/tests/remote_rig.h"

namespace vorn::remote::test {
namespace {

bool Yes() { return true; }

struct LibraryUserInterface {
  LibraryUserInterface() {
    if (!QApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
    SetUserInterfaceProbe(&Yes);
    InstallUtilityWindows();
  }
  ~LibraryUserInterface() {
    SetUserInterfaceProbe(nullptr);
    SetPowerTestDialogHooks({});
  }
  static inline int argc = 1;
  static inline char arg0[] = "remote_tests";
  static inline char* argv[] = {arg0, nullptr};
  std::unique_ptr<QApplication> app;
};

// Posts a click of the button captioned `text` in `w` (so that the window it opens runs
// its own loop while the driver goes on); false when there is none.
bool PostClick(QWidget* w, const QString& text) {
  for (auto* b : w->findChildren<QPushButton*>())
    if (b->text().trimmed() == text) {
      QTimer::singleShot(0, b, &QPushButton::click);
      return true;
    }
  return false;
}

TEST(RemoteMixerWindows, TheChoosersButtonsOpenTheThreeMeasurementDialogs) {
  LibraryUserInterface ui;
  RemoteRig r;
  Session& s = *r.session;
  ASSERT_NE(FND(s), 0);
  struct Case {
    const char* button;
    const char* title;
  } cases[] = {
      {"1. Conversion loss and RF and IF port match", "Mixer measurements 1 (conversion loss and RF/IF port return loss)"},
      {"2. Port to port isolation", "Mixer measurements 2 (port to port isolation)"},
      {"3. Conversion loss output compression", "Mixer measurements 3 (output compression)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<std::string> seen;
    bool clicked = false, exited = false;
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      const std::string title = modal->windowTitle().toStdString();
      if (seen.empty() || seen.back() != title) seen.push_back(title);
      if (title == "Mixer measurements selection") {
        if (!clicked) clicked = PostClick(modal, c.button);
        else if (exited) qobject_cast<QDialog*>(modal)->done(0);  // a dialog Exit left it up
        if (!clicked) ADD_FAILURE() << "no button " << c.button;
      } else if (title == c.title) {
        if (!exited) exited = PostClick(modal, "Exit");
      } else {
        qobject_cast<QDialog*>(modal)->done(0);  // any other window: closed
      }
    });
    driver.start();
    EXPECT_EQ(Call(s, "SelectMixerFrm", {}), "");
    driver.stop();
    QApplication::processEvents();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], "Mixer measurements selection");
    EXPECT_EQ(seen[1], c.title);
    EXPECT_TRUE(exited);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

}  // namespace
}  // namespace vorn::remote::test
