// The Select Demo dialog: its controller, and its view rendered offscreen.

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "instrument/gui/select_demo_view.h"
#include "instrument/select_demo_controller.h"

namespace vorn {
namespace {

TEST(SelectDemoController, LoadChoosesTheBandpassFilterAndPaintsTheScheme) {
  VnaState state;
  // Starts at 4, so the 2 expected after Form_Load must have been written by the controller and is
  // not a leftover.
  state.demo.DemoChoice = 4;
  SelectDemoController c(state);
  EXPECT_EQ(c.SelectedOption(), 2);
  c.Form_Load();
  EXPECT_EQ(state.demo.DemoChoice, 2);
  EXPECT_TRUE(c.Form.Visible);
  EXPECT_EQ(c.Form.Caption, "Select Demo");
  EXPECT_EQ(c.Frame1.Caption, "Available demonstrations");
  EXPECT_TRUE(c.Frame1.Bold);
  EXPECT_EQ(c.Form.Colour, SchemeColour::Back);
  EXPECT_EQ(c.Frame1.Colour, SchemeColour::Back);
  for (const DialogControl* o : c.Options()) EXPECT_EQ(o->Colour, SchemeColour::Back);
  EXPECT_EQ(c.Command1.Colour, SchemeColour::Button);
  EXPECT_EQ(c.Option1.Caption, " 1: Attenuator");
  EXPECT_EQ(c.Option4.Caption, "4: Stepped impedance line  (time domain)");
  EXPECT_EQ(c.Command1.Caption, "Select value and click");
}

TEST(SelectDemoController, CommandTakesTheSelectedOptionAndHides) {
  for (int k : {1, 2, 3, 4}) {
    VnaState state;
    SelectDemoController c(state);
    c.Form_Load();
    c.Option_Click(k);
    EXPECT_EQ(c.SelectedOption(), k);
    // Counts the set options as well, because SelectedOption returns one number and would not show
    // two buttons set at once.
    int selected = 0;
    for (const DialogControl* o : c.Options()) selected += o->Value ? 1 : 0;
    EXPECT_EQ(selected, 1);
    c.Command1_Click();
    EXPECT_EQ(state.demo.DemoChoice, k);
    EXPECT_FALSE(c.Form.Visible);
    EXPECT_EQ(DemoNumberFromChoice(state.demo.DemoChoice), k);
  }
}

TEST(SelectDemoController, StartUpUsesSetTwoOutsideOneToFour) {
  // 0 and 5 are the nearest values outside the range. They give 2, the same set that Form_Load
  // preselects.
  const std::pair<int, int> cases[] = {{0, 2}, {-1, 2}, {5, 2}, {1, 1}, {3, 3}, {4, 4}, {255, 2}};
  for (auto [choice, number] : cases) EXPECT_EQ(DemoNumberFromChoice(choice), number) << choice;
}

// Qt allows one application object per process and needs it before the first widget, so an
// existing one is reused. argc and argv are static because QApplication keeps referring to them
// for its whole life.
QApplication& App() {
  static int argc = 1;
  static char name[] = "instrument_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

TEST(SelectDemoView, MirrorsTheControllerAndRendersOffscreen) {
  App();
  VnaState state;
  SelectDemoController c(state);
  SchemeColours colours;
  // An unusual green, unlikely in a default palette, so that finding it in the image shows the
  // scheme reached the painting.
  colours.back = QColor(10, 200, 30);
  SelectDemoView view(c, colours);
  c.Form_Load();
  // The view was built before Form_Load ran, so it is synchronised before its widgets are read.
  view.Sync();
  EXPECT_EQ(view.windowTitle(), "Select Demo");
  // The indexes below rely on the buttons being found in option order: radios[1] is option 2 and
  // radios[3] is option 4.
  auto radios = view.findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 4);
  EXPECT_EQ(radios[0]->text(), " 1: Attenuator");
  EXPECT_TRUE(radios[1]->isChecked());
  auto frames = view.findChildren<QGroupBox*>();
  ASSERT_EQ(frames.size(), 1);
  EXPECT_EQ(frames[0]->title(), "Available demonstrations");
  EXPECT_TRUE(frames[0]->font().bold());

  view.resize(360, 220);
  QImage image = view.grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 0);
  EXPECT_GT(image.height(), 0);
  // The background is painted with the scheme's colour somewhere.
  bool backSeen = false;
  // Looks at every second pixel in both directions, and backSeen in both conditions ends the
  // search at the first match.
  for (int y = 0; y < image.height() && !backSeen; y += 2)
    for (int x = 0; x < image.width() && !backSeen; x += 2)
      backSeen = image.pixelColor(x, y).rgb() == colours.back.rgb();
  EXPECT_TRUE(backSeen);

  // Clicks go to the controller.
  radios[3]->click();
  EXPECT_EQ(c.SelectedOption(), 4);
  // The stored choice was 2 after Form_Load, so 4 here needs both clicks to have arrived: the
  // radio button's and then the command button's.
  view.findChildren<QPushButton*>().at(0)->click();
  EXPECT_EQ(state.demo.DemoChoice, 4);
  EXPECT_FALSE(c.Form.Visible);
}

}  // namespace
}  // namespace vorn
