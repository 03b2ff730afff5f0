// The label and colour windows offscreen, grabbed to pictures.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <memory>
#include <vector>

#include "controls/gui/colour_value.h"
#include "controls/gui/scheme_apply.h"
#include "graph/gui/scheme_dialog_views.h"
#include "platform/services.h"

namespace vorn {
namespace {

// One application serves the whole process: an existing one is taken over, else one is made and
// kept to the end. Its arguments are static because QApplication refers to them for as long as it
// lives.
QApplication& SchemeApp() {
  static int argc = 1;
  static char name[] = "graph_gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

// Saves a grab of the widget under the temporary directory and returns the path, so that a test
// can load the picture back. A later grab with the same name replaces the file.
QString Picture(QWidget& w, const char* name) {
  const QString dir = QDir::tempPath() + "/vorn_graph_views";
  QDir().mkpath(dir);
  const QString path = dir + "/" + name;
  w.grab().save(path);
  return path;
}

// Follows a label from the edit box through the controller to the preview. The date comes from a
// fixed function, so the expected text does not depend on the day of the run.
TEST(SchemeViews, LabelWindowAddsTheTypedLabel) {
  SchemeApp();
  TestServices ts;
  GraphLabelState label;
  GraphLabelController c{label, ts.Get(), [] { return std::string("19/12/2026"); }};
  GraphLabelView v{c};
  // Show acts on the controller alone; the view takes up the change in Sync.
  c.Show();
  v.Sync();
  auto* list = v.findChild<QComboBox*>();
  ASSERT_NE(list, nullptr);
  // Emits editTextChanged just as typing does, which is how the text reaches the controller.
  list->setEditText("Filter A");
  // Set on the controller rather than by a click; the Sync that follows the Add click brings the
  // check box into line.
  c.Check1.Value = true;
  // The button is found by its caption, so the test depends on the controller calling it "Add".
  for (QPushButton* b : v.findChildren<QPushButton*>())
    if (b->text() == "Add") b->click();
  EXPECT_EQ(label.LabelText, "Filter A  (19/12/2026)");
  QLineEdit* preview = nullptr;
  // The editable combo box has a line edit of its own; being read-only tells the preview apart
  // from it.
  for (QLineEdit* e : v.findChildren<QLineEdit*>())
    if (e->isReadOnly()) preview = e;
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->text(), "Filter A  (19/12/2026)");
  EXPECT_FALSE(QPixmap(Picture(v, "label.png")).isNull());
}

// Passes once the window has been grabbed, saved and read back as a picture; a swatch's colour is
// compared in ColourPreviewsKeepTheirRoleColours.
TEST(SchemeViews, ColourWindowShowsTheRoles) {
  SchemeApp();
  ColourRoles roles;
  roles.DataTraceColour = 0x000000FF;  // red
  ColoursController c{roles};
  c.Form_Load();
  c.Visible = true;
  ColoursView v{c};
  v.Sync();
  EXPECT_FALSE(QPixmap(Picture(v, "colours.png")).isNull());
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// Gives the three roles different values, so that a widget coloured from the wrong role shows up
// in the comparison.
TEST(SchemeApply, WindowColoursGoToBackgroundsAndButtonsOnly) {
  SchemeApp();
  ColourRoles roles;
  roles.BackColour = 0x00102030;
  roles.ButtonColour = 0x00405060;
  roles.ButtonOnColour = 0x00708090;
  QWidget window;
  auto* label = new QLabel("a", &window);
  auto* frame = new QGroupBox("f", &window);
  auto* check = new QCheckBox("c", frame);
  auto* option = new QRadioButton("o", frame);
  auto* plain = new QPushButton("p", &window);
  auto* lit = new QPushButton("l", &window);
  auto* edit = new QLineEdit(&window);
  // Read before the scheme is applied, so the check holds whatever base colour the platform starts
  // with.
  const QColor editBase = edit->palette().color(QPalette::Base);
  // The highlight is set before the walk and has to survive it: lit ends with 0x00708090 while
  // plain gets 0x00405060.
  SetButtonHighlighted(lit, true, roles);
  ApplySchemeToWindow(&window, roles);
  const QColor back = ColourValueToQColor(roles.BackColour);
  // The check box and the option button sit inside the frame, so nested widgets are covered as
  // well as direct children.
  for (QWidget* w : std::initializer_list<QWidget*>{&window, label, frame, check, option})
    EXPECT_EQ(w->palette().color(QPalette::Window), back) << w->metaObject()->className();
  EXPECT_EQ(plain->palette().color(QPalette::Button), ColourValueToQColor(roles.ButtonColour));
  EXPECT_EQ(lit->palette().color(QPalette::Button), ColourValueToQColor(roles.ButtonOnColour));
  EXPECT_EQ(edit->palette().color(QPalette::Base), editBase) << "text boxes are not touched";
  SetButtonHighlighted(lit, false, roles);
  ApplySchemeToWindow(&window, roles);
  EXPECT_EQ(lit->palette().color(QPalette::Button), ColourValueToQColor(roles.ButtonColour));
}

// A window made when first needed: not made until asked for; made after a walk, it shows
// the last walk's colours (its extra step included); made already, a walk colours it at
// once.
TEST(SchemeApply, AWindowMadeWhenNeededTakesTheLastWalksColours) {
  SchemeApp();
  int made = 0;
  QLabel* label = nullptr;
  std::vector<int32_t> extra;
  // The first function makes the window and counts how often it is called; the second is the extra
  // step and records the BackColour it was given.
  WindowWhenNeeded<QWidget> window(
      [&] {
        ++made;
        auto w = std::make_unique<QWidget>();
        label = new QLabel("a", w.get());
        return w;
      },
      [&](QWidget&, const ColourRoles& r) { extra.push_back(r.BackColour); });
  ColourRoles first, second, third;
  first.BackColour = 0x00102030;
  second.BackColour = 0x00203040;
  third.BackColour = 0x00304050;
  second.ButtonColour = 0x00405060;
  // Two walks before the window exists: neither makes it, and the second replaces the first as the
  // colours to be used later.
  window.Scheme(first);
  window.Scheme(second);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(window.IfMade(), nullptr);
  // The first Get makes the window and colours it with the second walk's roles. The extra step
  // runs once, so extra holds 0x00203040 and nothing from the first walk.
  QWidget& w = window.Get();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(&window.Get(), &w);
  EXPECT_EQ(window.IfMade(), &w);
  EXPECT_EQ(label->palette().color(QPalette::Window), ColourValueToQColor(second.BackColour));
  EXPECT_EQ(extra, std::vector<int32_t>{second.BackColour});
  // The window exists now, so this walk colours it without another Get and adds a second entry to
  // extra.
  window.Scheme(third);
  EXPECT_EQ(w.palette().color(QPalette::Window), ColourValueToQColor(third.BackColour));
  EXPECT_EQ(label->palette().color(QPalette::Window), ColourValueToQColor(third.BackColour));
  EXPECT_EQ(extra, (std::vector<int32_t>{second.BackColour, third.BackColour}));
  // After Reset the window counts as not made; w and label are not to be used past this point.
  window.Reset();
  EXPECT_EQ(window.IfMade(), nullptr);
}

TEST(SchemeApply, ColourPreviewsKeepTheirRoleColours) {
  SchemeApp();
  ColourRoles roles;
  // The low byte is red in these values, so 0x000000FF has to come out as QColor(255, 0, 0) on one
  // of the swatches.
  roles.GraphBackColour = 0x000000FF;
  ColoursController c{roles};
  c.Form_Load();
  ColoursView v{c};
  v.Sync();
  // The walk gives command buttons ButtonColour; the swatches are push buttons too, yet must keep
  // the colours Sync gave them.
  ApplySchemeToWindow(&v, roles);
  bool found = false;
  for (QPushButton* b : v.findChildren<QPushButton*>())
    if (b->property("vornPreview").toBool() && b->palette().color(QPalette::Button) == QColor(255, 0, 0)) found = true;
  EXPECT_TRUE(found);
}

// The walk may colour a window in two steps: its option buttons alone, then the rest;
// together they give what one whole application gives.
TEST(SchemeApply, OptionButtonsAndTheRestAreColouredApart) {
  SchemeApp();
  ColourRoles roles;
  roles.BackColour = 0x00C8E6B4;
  roles.ButtonColour = 0x00FFC080;
  QWidget window;
  auto* frame = new QGroupBox("f", &window);
  auto* option = new QRadioButton("o", frame);
  auto* button = new QPushButton("p", &window);
  const QColor back = ColourValueToQColor(roles.BackColour), face = ColourValueToQColor(roles.ButtonColour);
  // The starting colours, read before either step. back0 serves for the frame too, since a child
  // takes its parent's palette until it is given its own.
  const QColor back0 = window.palette().color(QPalette::Window), face0 = button->palette().color(QPalette::Button);

  ApplySchemeToWindow(&window, roles, SchemeControls::OptionButtons);
  EXPECT_EQ(option->palette().color(QPalette::Window), back);
  EXPECT_EQ(window.palette().color(QPalette::Window), back0);
  EXPECT_EQ(frame->palette().color(QPalette::Window), back0);
  EXPECT_EQ(button->palette().color(QPalette::Button), face0);

  roles.BackColour = 0x00102030;  // the rest, given other colours, leaves the options alone
  ApplySchemeToWindow(&window, roles, SchemeControls::AllButOptionButtons);
  const QColor back2 = ColourValueToQColor(roles.BackColour);
  // Still 0x00C8E6B4 from the first step, although the window and the frame now have 0x00102030.
  EXPECT_EQ(option->palette().color(QPalette::Window), back);
  EXPECT_EQ(window.palette().color(QPalette::Window), back2);
  EXPECT_EQ(frame->palette().color(QPalette::Window), back2);
  EXPECT_EQ(button->palette().color(QPalette::Button), face);
}

}  // namespace
}  // namespace vorn
