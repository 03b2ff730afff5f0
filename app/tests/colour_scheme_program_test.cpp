// The colour scheme in the running program (demo mode): a pick in "Set Main Display
// Colours" recolours every window of the program through one walk (the limit dialog's
// tab pages included), START and STOP follow the measurement, and the dialog's close box
// unloads it while "Close" only hides it.

#include <QColorDialog>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/gui/main_window.h"
#include "controls/gui/scheme_colours.h"
#include "demo_program_rig.h"
#include "graph/colour_scheme.h"
#include "controls/gui/colour_value.h"
#include "markers/gui/limits_view.h"

namespace vorn::test {
namespace {

struct ProgramScheme : DemoProgramRig {
  QWidget* colours = nullptr;

  void SetUp() override {
    DemoProgramRig::SetUp();
    colours = Opens("SetColour");
    ASSERT_NE(colours, nullptr);
    ASSERT_EQ(colours->windowTitle(), "Set Main Display Colours");
  }
  // The preview box beside a label of the colour dialog.
  QPushButton* Preview(const char* label) {
    for (QLabel* l : colours->findChildren<QLabel*>()) {
      if (l->text() != label) continue;
      auto* grid = qobject_cast<QGridLayout*>(l->parentWidget()->layout());
      int row = 0, col = 0, rs = 0, cs = 0;
      grid->getItemPosition(grid->indexOf(l), &row, &col, &rs, &cs);
      return qobject_cast<QPushButton*>(grid->itemAtPosition(row, col + 1)->widget());
    }
    return nullptr;
  }
  // Clicks a preview box and answers the colour dialog with `picked`.
  void Pick(const char* label, const QColor& picked) {
    QPushButton* box = Preview(label);
    ASSERT_NE(box, nullptr) << label;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
        d->setCurrentColor(picked);
        d->accept();
      }
    });
    answer.start();
    box->click();
    answer.stop();
  }
  static QColor Back(const QWidget* w) { return w->palette().color(QPalette::Window); }
  static QColor Face(const QWidget* w) { return w->palette().color(QPalette::Button); }
  QWidget* Control(const char* name) { return program->Window().Control(name); }
};

TEST_F(ProgramScheme, APickRecoloursEveryOpenWindow) {
  std::vector<QWidget*> open;
  for (const char* c : {"SetDisplay", "SetEnhancement", "LimiLines", "Cursors", "SetDomain", "UserLabel"}) {
    QWidget* w = Opens(c);
    ASSERT_NE(w, nullptr) << c;
    open.push_back(w);
  }
  auto* limits = dynamic_cast<LimitsSetView*>(open[2]);
  ASSERT_NE(limits, nullptr);
  limits->Tabs()->setCurrentIndex(2);

  const QColor back(200, 230, 180), button(250, 240, 200);
  Pick("General background", back);
  Pick("Command buttons", button);
  const ColourRoles& roles = program->State().colours;
  EXPECT_EQ(ColourValueToQColor(roles.BackColour), back);
  EXPECT_EQ(ColourValueToQColor(roles.ButtonColour), button);

  for (QWidget* w : open) {
    SCOPED_TRACE(w->windowTitle().toStdString());
    EXPECT_EQ(Back(w), back);
    for (QLabel* l : w->findChildren<QLabel*>()) EXPECT_EQ(Back(l), back) << l->text().toStdString();
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (!b->property("vornButtonOn").toBool()) {
        EXPECT_EQ(Face(b), button) << b->text().toStdString();
      }
  }
  EXPECT_EQ(Back(colours), back);
  // The limit dialog's pages take the background too, and its first page shows.
  for (int n = 0; n < limits->Tabs()->count(); ++n) EXPECT_EQ(Back(limits->Tabs()->widget(n)), back) << n;
  EXPECT_EQ(limits->Tabs()->currentIndex(), 0);
  // The main window: its background, its plain buttons, STOP lit at rest.
  MainWindow& main = program->Window();
  EXPECT_EQ(Back(main.centralWidget()), back);
  EXPECT_EQ(Face(Control("StartMeasurement")), button);
  EXPECT_EQ(Face(Control("StopMeasurement")), ColourValueToQColor(roles.ButtonOnColour));
  EXPECT_EQ(Face(Control("SmoothButton")), button);
  // A launcher whose dialog is open is plain after the walk too.
  EXPECT_TRUE(open[0]->isVisible());
  EXPECT_EQ(Face(Control("SetDisplay")), button);
  // Windows opened later show the scheme as well (they were made by the walk).
  QWidget* memory = Opens("SetMemory");
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(Back(memory), back);

  fs::create_directories("test_output");
  EXPECT_TRUE(open[2]->grab().save("test_output/limits_dialog_scheme.png"));
}

// The limit dialog is made at its first opening: it shows the colours of the last walk,
// its tab pages included, like the dialogs the walk made.
TEST_F(ProgramScheme, TheLimitDialogFirstOpenedAfterAPickShowsTheScheme) {
  ASSERT_EQ(program->Window().findChild<LimitsSetView*>(), nullptr);
  const QColor back(205, 235, 215), button(245, 230, 210);
  Pick("General background", back);
  Pick("Command buttons", button);
  auto* limits = dynamic_cast<LimitsSetView*>(Opens("LimiLines"));
  ASSERT_NE(limits, nullptr);
  EXPECT_EQ(Back(limits), back);
  for (QLabel* l : limits->findChildren<QLabel*>()) EXPECT_EQ(Back(l), back) << l->text().toStdString();
  for (QPushButton* b : limits->findChildren<QPushButton*>())
    if (!b->property("vornButtonOn").toBool()) {
      EXPECT_EQ(Face(b), button) << b->text().toStdString();
    }
  for (int n = 0; n < limits->Tabs()->count(); ++n) EXPECT_EQ(Back(limits->Tabs()->widget(n)), back) << n;
}

// The modal tools made at their opening (each time, or the first time) take the scheme as
// they show; the windows the scheme leaves alone (the mixer dialogs, save on trigger)
// keep their own colours.
TEST_F(ProgramScheme, ToolsMadeAtEachOpeningShowTheScheme) {
  const QColor back(210, 225, 245);
  Pick("General background", back);
  program->State().cal.Cal12Term = true;  // the amplifier tests need a transmission calibration
  struct Case {
    const char* command;
    bool schemed;
  };
  for (const Case& c : {Case{"SigGen", true}, Case{"P1dB", true}, Case{"AMtoPMConversion", true},
                        Case{"SaveMeasurements", true}, Case{"MixMeas", false}, Case{"SaveonTrigSettings", false}}) {
    SCOPED_TRACE(c.command);
    std::vector<QColor> shown;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      shown.push_back(Back(modal));
      modal->close();
    });
    const std::set<QWidget*> before = VisibleWindows();
    closer.start();
    program->OnCommand(c.command);
    closer.stop();
    for (QWidget* w : VisibleWindows())
      if (!before.count(w)) shown.push_back(Back(w)), w->close();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0] == back, c.schemed);
  }
}

TEST_F(ProgramScheme, DuringAMeasurementStartIsLitAndStopPlain) {
  const QColor back(190, 200, 230);
  program->State().run.Measuring = true;  // as while a loop yields
  Pick("General background", back);
  program->State().run.Measuring = false;
  const ColourRoles& roles = program->State().colours;
  EXPECT_EQ(Face(Control("StartMeasurement")), ColourValueToQColor(roles.ButtonOnColour));
  EXPECT_EQ(Face(Control("StopMeasurement")), ColourValueToQColor(roles.ButtonColour));
}

TEST_F(ProgramScheme, CloseHidesTheDialogAndItsCloseBoxUnloadsIt) {
  const QColor highlight(255, 120, 0), button(250, 240, 200);
  Pick("Highlight button", highlight);
  Pick("Command buttons", button);
  ColourRoles& roles = program->State().colours;
  ASSERT_EQ(ColourValueToQColor(roles.ButtonOnColour), highlight);
  QWidget* display = Opens("SetDisplay");
  ASSERT_NE(display, nullptr);
  QPushButton* apply = nullptr;
  for (QPushButton* b : display->findChildren<QPushButton*>())
    if (b->text() == "Apply") apply = b;
  ASSERT_NE(apply, nullptr);
  ASSERT_EQ(Face(apply), button);
  // "Close" hides it: opened again, it is as it was.
  QPushButton* close = nullptr;
  for (QPushButton* b : colours->findChildren<QPushButton*>())
    if (b->text() == "Close") close = b;
  ASSERT_NE(close, nullptr);
  close->click();
  EXPECT_FALSE(colours->isVisible());
  ASSERT_EQ(Opens("SetColour"), colours);
  EXPECT_EQ(ColourValueToQColor(roles.ButtonOnColour), highlight);
  EXPECT_EQ(Face(Preview("Highlight button")), highlight);
  // The close box unloads it: opened again, its load step gives both button colours
  // their defaults, while the dialogs keep the colours they were given.
  colours->close();
  EXPECT_FALSE(colours->isVisible());
  ASSERT_EQ(Opens("SetColour"), colours);
  const ColourRoles defaults;
  EXPECT_EQ(roles.ButtonOnColour, defaults.ButtonOnColour);
  EXPECT_EQ(roles.ButtonColour, defaults.ButtonColour);
  EXPECT_EQ(Face(Preview("Highlight button")), ColourValueToQColor(defaults.ButtonOnColour));
  EXPECT_EQ(Face(Preview("Command buttons")), ColourValueToQColor(defaults.ButtonColour));
  EXPECT_EQ(Face(apply), button);
}

}  // namespace
}  // namespace vorn::test
