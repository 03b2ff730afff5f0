// The set-up pictures of the isolation and compression dialogs and the isolation help
// window, offscreen: every step frame and the help window hold a drawn picture.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include <cmath>
#include <map>

#include "mixer/gui/compression_view.h"
#include "mixer/gui/setup_pictures.h"
#include "mixer/tests/mixer_dialogs_rig.h"
#include "platform/tests/qt_test_app.h"

namespace vorn::test {
namespace {

// Frame title -> the picture shown in it; a frame without one maps to a null image.
std::map<QString, QImage> FramePictures(QWidget& w) {
  std::map<QString, QImage> out;
  for (QGroupBox* g : w.findChildren<QGroupBox*>()) {
    QImage img;
    for (QLabel* l : g->findChildren<QLabel*>())
      if (l->objectName() == "setupPicture") img = l->pixmap().toImage();
    out[g->title()] = img;
  }
  return out;
}

// Some of the picture is drawn on: not a blank canvas.
bool Drawn(const QImage& img) {
  if (img.isNull()) return false;
  int inked = 0;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2)
      if (img.pixelColor(x, y) != QColor(Qt::white)) ++inked;
  return inked > img.width() * img.height() / 200;
}

void Save(QWidget& w, const char* name) {
  w.resize(w.sizeHint());
  EXPECT_TRUE(SaveTestPicture(w, name));
}

using PictureRig = MixerDialogsRig;

TEST(SetupPictures, EveryStepFrameShowsItsOwnPicture) {
  TestApp();
  PictureRig r;
  IsolationView iso(r.isoDlg, r.isoFiles, r.isoGraph, &r.rig.svc.prompter);
  CompressionView comp(r.compDlg, r.compFiles, r.compGraph, &r.rig.svc.prompter);
  auto isoFrames = FramePictures(iso);
  auto compFrames = FramePictures(comp);
  for (const char* f : {"2. Calibration", "3. Measurement"}) EXPECT_TRUE(Drawn(isoFrames[f])) << f;
  for (const char* f : {"2. Power calibration", "3. Through calibration", "4. Measurement"})
    EXPECT_TRUE(Drawn(compFrames[f])) << f;
  // Frames that are no step carry no picture.
  EXPECT_TRUE(compFrames["Compression values"].isNull());
  // Each step shows what is connected in it, not one picture for all.
  EXPECT_NE(isoFrames["2. Calibration"], isoFrames["3. Measurement"]);
  EXPECT_NE(compFrames["2. Power calibration"], compFrames["3. Through calibration"]);
  EXPECT_NE(compFrames["3. Through calibration"], compFrames["4. Measurement"]);
  Save(iso, "mixer_isolation_pictures.png");
  Save(comp, "mixer_compression_pictures.png");
}

TEST(SetupPictures, IsolationHelpHoldsOnePictureAndCloseHidesIt) {
  TestApp();
  IsolationHelpView help;
  EXPECT_EQ(help.windowTitle(), "Mixer isolation measurement basic set up");
  int pictures = 0;
  for (QLabel* l : help.findChildren<QLabel*>()) {
    EXPECT_TRUE(l->text().isEmpty()) << "the window holds a picture, not a text";
    if (Drawn(l->pixmap().toImage())) ++pictures;
  }
  EXPECT_EQ(pictures, 1);
  Save(help, "mixer_isolation_help.png");
  help.show();
  auto buttons = help.findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons[0]->text(), "Close");
  buttons[0]->click();
  EXPECT_FALSE(help.isVisible());
}

// Every picture at every scale a dialog may ask for comes out the asked size; a scale
// out of reason falls back to the natural size instead of a huge or empty image.
TEST(SetupPictures, ScaleGivesTheSizeAndBadScalesFallBack) {
  TestApp();
  for (SetupPicture w : {SetupPicture::IsolationOverview, SetupPicture::IsolationThrough, SetupPicture::IsolationMixer,
                         SetupPicture::CompressionPower, SetupPicture::CompressionThrough,
                         SetupPicture::CompressionMixer}) {
    EXPECT_EQ(SetupPictureImage(w).size(), QSize(560, 300));
    EXPECT_EQ(SetupPictureImage(w, 0.5).size(), QSize(280, 150));
    for (double bad : {0.0, -1.0, 1e9, std::nan("")}) EXPECT_EQ(SetupPictureImage(w, bad).size(), QSize(560, 300));
  }
}

}  // namespace
}  // namespace vorn::test
