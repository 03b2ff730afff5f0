// The "Save / Load calibration" window on Qt, headless: its frame and buttons, and that
// the buttons reach the window's handlers.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <cstdlib>

#include "base/text_file.h"
#include "platform/tests/qt_test_app.h"
#include "remote/gui/save_load_window.h"
#include "remote/tests/remote_calibration_rig.h"

namespace vorn::remote::test {
namespace {

// Searches child buttons at every depth and returns the first whose text matches exactly, or null
// when none does, so callers must check the result before clicking.
QPushButton* Button(QWidget& w, const char* text) {
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

TEST(RemoteCalibrationWindow, TheButtonsSaveAndExit) {
  // Qt needs its application object before any widget is constructed, so this comes before the
  // window.
  TestApp();
  RemoteCalRig rig;
  ScriptedPrompter user;
  SaveLoadController controller(rig.s(), user);
  SaveLoadWindow window(controller);
  EXPECT_EQ(window.windowTitle(), "Save / Load calibration");
  const auto frames = window.findChildren<QGroupBox*>();
  ASSERT_EQ(frames.size(), 1);
  EXPECT_EQ(frames[0]->title(), "Select");
  QPushButton* load = Button(window, "Load Calibration");
  QPushButton* save = Button(window, "Save Calibration");
  QPushButton* exit = Button(window, "Exit");
  // Stops the test on a missing button, because the clicks below dereference all three pointers.
  ASSERT_TRUE(load && save && exit);

  window.show();
  const QImage image = window.grab().toImage();
  EXPECT_GT(image.width(), 100);
  // Writes the picture only when the environment variable names a folder; a normal run leaves no
  // image behind.
  if (const char* keep = std::getenv("VORN_KEEP_PICTURES")) image.save(QString(keep) + "/save_load_window.png");

  const std::string path = (rig.docs.Path() / "window.cal").string();
  user.files = {path};
  save->click();
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes).ok);
  // Searching backwards from position 0 can match only at the very start, so 0 means the file
  // begins with the quoted tag; a tag further in would give npos.
  EXPECT_EQ(bytes.rfind("\"calfile04\"", 0), 0u);
  user.files = {std::nullopt};
  load->click();  // cancelled: nothing shown
  EXPECT_TRUE(user.MessageTexts().empty());
  controller.Show();
  exit->click();
  EXPECT_FALSE(controller.Visible);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace vorn::remote::test
