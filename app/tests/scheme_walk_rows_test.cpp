// The colour scheme's walk in the running program (demo mode), for the windows with
// their own rules: the short/open and load calibration dialogs change only their
// measure buttons, the load-measurements dialog takes the colours in its two steps, and
// the tools made at each opening show the colours the walk gave at their place (not
// colours set since without a walk, and not button colours a remade colour dialog reset
// before their place).

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

#include "demo_program_rig.h"
#include "controls/gui/colour_value.h"
#include "platform/tests/qt_test_app.h"

namespace vorn::test {
namespace {

struct SchemeWalkRows : DemoProgramRig {
  static QColor Back(const QWidget* w) { return w->palette().color(QPalette::Window); }
  static QColor Face(const QWidget* w) { return w->palette().color(QPalette::Button); }
  static QWidget* WindowTitled(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowTitle() == title) return w;
    return nullptr;
  }
  static QPushButton* Button(QWidget* w, const QString& text) { return ChildShowing<QPushButton>(*w, text); }
  ColourRoles& Roles() { return program->State().colours; }

  // A tool made at each opening, as shown: its background and the face of its button
  // captioned `button`.
  struct Shown {
    QColor back, face;
  };
  Shown Open(const char* command, const char* button) {
    Shown shown;
    int seen = 0;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      ++seen;
      shown.back = Back(modal);
      if (QPushButton* b = Button(modal, button)) shown.face = Face(b);
      modal->close();
    });
    closer.start();
    program->OnCommand(command);
    closer.stop();
    EXPECT_EQ(seen, 1) << command;
    return shown;
  }
};

TEST_F(SchemeWalkRows, ShortOpenAndLoadCalChangeOnlyTheirMeasureButtons) {
  QWidget* shortCal = WindowTitled("Short/Open Cal");
  QWidget* matchCal = WindowTitled("Load Cal");
  QWidget* openCal = WindowTitled("Open Calibration");
  QWidget* load = WindowTitled("Load Touchstone Data");
  ASSERT_TRUE(shortCal && matchCal && openCal && load);
  const QColor shortBack = Back(shortCal);
  Roles().BackColour = 0x00B4E6C8;
  Roles().ButtonColour = 0x0080C0FF;
  program->SetDefaultScheme();
  const QColor back = ColourValueToQColor(Roles().BackColour), face = ColourValueToQColor(Roles().ButtonColour);

  for (QWidget* w : {shortCal, matchCal}) {
    SCOPED_TRACE(w->windowTitle().toStdString());
    auto* frame = w->findChild<QGroupBox*>();
    ASSERT_NE(frame, nullptr);
    const auto measure = frame->findChildren<QPushButton*>();
    ASSERT_EQ(measure.size(), 2u);
    for (QPushButton* b : measure) EXPECT_EQ(Face(b), face) << b->text().toStdString();
    EXPECT_EQ(Back(w), shortBack);
    EXPECT_NE(Back(frame), back);
    EXPECT_NE(Face(Button(w, "Close")), face);
  }
  // The open calibration and the load-measurements dialogs take the colours throughout.
  for (QWidget* w : {openCal, load}) {
    SCOPED_TRACE(w->windowTitle().toStdString());
    EXPECT_EQ(Back(w), back);
    for (QGroupBox* f : w->findChildren<QGroupBox*>()) EXPECT_EQ(Back(f), back);
    for (QRadioButton* o : w->findChildren<QRadioButton*>()) EXPECT_EQ(Back(o), back) << o->text().toStdString();
    for (QPushButton* b : w->findChildren<QPushButton*>()) EXPECT_EQ(Face(b), face) << b->text().toStdString();
  }
}

TEST_F(SchemeWalkRows, ToolsMadeAtEachOpeningShowTheColoursOfTheLastWalk) {
  const ColourRoles defaults;
  // Colours read without a walk (the last run's, read after the start-up walk) do not
  // show until the next walk, on these dialogs as on the ones kept for the run.
  Roles().BackColour = 0x00B4E6C8;
  EXPECT_EQ(Open("SigGen", "Close").back, ColourValueToQColor(defaults.BackColour));
  program->SetDefaultScheme();
  EXPECT_EQ(Open("SigGen", "Close").back, ColourValueToQColor(Roles().BackColour));

  // A colour dialog remade by the walk resets the button colours from its place on:
  // the rows before it keep the loaded button colour, the rows after it the default.
  QWidget* colours = Opens("SetColour");
  ASSERT_NE(colours, nullptr);
  colours->close();  // its close box unloads it
  Roles().ButtonColour = 0x0080C0FF;
  const QColor loaded = ColourValueToQColor(Roles().ButtonColour);
  program->SetDefaultScheme();
  EXPECT_EQ(Roles().ButtonColour, defaults.ButtonColour);
  program->State().cal.Cal12Term = true;  // the amplifier tests need a transmission calibration
  EXPECT_EQ(Open("AMtoPMConversion", "Close").face, loaded);
  EXPECT_EQ(Open("SigGen", "Close").face, ColourValueToQColor(defaults.ButtonColour));
  EXPECT_EQ(Open("P1dB", "Close").face, ColourValueToQColor(defaults.ButtonColour));
}

// The compare dialog's load buttons lose their highlight of a good load with the walk.
TEST_F(SchemeWalkRows, TheCompareDialogsLoadHighlightGoes) {
  QWidget* compare = WindowTitled("Compare data");
  ASSERT_NE(compare, nullptr);
  program->State().cal.Cal12Term = true;
  const fs::path file = root / "inst.dat";
  {
    std::ofstream out(file, std::ios::binary);
    out << "[REFLECTION],[RANGEDB],-300,300,[FREQ],0,9000,[MAGDB],0.1,[PHASE],1\r\n"
           "[TRANSMISSION],[RANGEDB],-300,300,[FREQ],0,9000,[MAGDB],0.1,[PHASE],1\r\n";
  }
  prompter.files.push_back(file.string());
  QPushButton* load = Button(compare, "Select file holding data");
  ASSERT_NE(load, nullptr);
  load->click();
  ASSERT_FALSE(load->styleSheet().isEmpty()) << ::testing::PrintToString(prompter.MessageTexts());
  program->SetDefaultScheme();
  EXPECT_TRUE(load->styleSheet().isEmpty());
  EXPECT_EQ(Face(load), ColourValueToQColor(Roles().ButtonColour));
}

}  // namespace
}  // namespace vorn::test
