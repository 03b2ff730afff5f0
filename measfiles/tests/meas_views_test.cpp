// The two windows, offscreen: they mirror their controllers and hand clicks to them.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>
#include <gtest/gtest.h>

#include "measfiles/gui/meas_files_views.h"
#include "meas_fixture.h"

namespace vorn {
namespace {

// Opens the save, load and compare windows on an offscreen Qt platform, clicks their widgets by
// caption, and checks both the widgets and the controllers behind them. Each test builds its own
// instrument state, a scripted prompter that supplies file names and records messages, and a
// MeasFilesWindows that ties them to the views. App() has to run before any widget exists, so it
// is the first call in each test. It reuses a running application or creates one that is never
// deleted, and its argument variables are static because QApplication keeps references to them.
QApplication& App() {
  static int argc = 1;
  static char name[] = "measfiles_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) {
    // The platform is chosen when QApplication is constructed, so this has to come first. The last
    // argument 0 keeps a value already set in the environment, which lets someone watch the tests
    // on a real display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app = new QApplication(argc, argv);
  }
  return *app;
}

// Searches all descendants of type W and returns the first whose text is exactly equal, or
// nullptr. Captions are therefore part of what is tested, down to the trailing blank of "Save ".
template <class W>
W* Child(QWidget& parent, const QString& text) {
  for (W* w : parent.findChildren<W*>())
    if (w->text() == text) return w;
  return nullptr;
}

TEST(MeasViews, SaveWindowMirrorsAndDrivesItsController) {
  App();
  auto st = test::ThreePointState();
  test::TempFolder folder;
  st->folders.DataFolder = folder.Dir().string();
  ScriptedPrompter prompter;
  RecordingGraphPort graph;
  MeasFilesWindows windows(*st, prompter, graph, nullptr);
  SaveMeasView& view = windows.SaveView();
  windows.Save().Show();
  view.Sync();
  view.show();

  auto* uncorrected = Child<QCheckBox>(view, "Save uncorrected data");
  auto* memMath = Child<QCheckBox>(view, "Apply memory math");
  auto* td = Child<QRadioButton>(view, "TD (magnitude)");
  auto* s2p = Child<QRadioButton>(view, "Touchstone (S2p)");
  ASSERT_TRUE(uncorrected && memMath && td && s2p);
  EXPECT_TRUE(s2p->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(view, "S22")->isChecked());

  uncorrected->click();
  memMath->click();  // the two exclude each other
  EXPECT_TRUE(memMath->isChecked());
  EXPECT_FALSE(uncorrected->isChecked());
  // TD disables the uncorrected box, and choosing S2p below enables it again; the widget must
  // follow the controller both ways.
  td->click();
  EXPECT_FALSE(uncorrected->isEnabled());
  EXPECT_STREQ(windows.Save().LayoutKey(), "TD");
  s2p->click();
  EXPECT_TRUE(uncorrected->isEnabled());

  auto* comment = view.findChild<QComboBox*>();
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->count(), 5);
  comment->setEditText("amplifier 3");
  // The path is queued before the click, because the Save command asks the prompter for a name
  // while it runs.
  prompter.files.push_back(folder.Path("amp.s2p"));
  Child<QPushButton>(view, "Save ")->click();
  EXPECT_EQ(test::ReadFile(folder.Path("amp.s2p")).substr(0, 14), "! amplifier 3 ");
  // The saved comment has moved to the top of the list, and the blank entries follow it.
  EXPECT_EQ(comment->itemText(0), "amplifier 3");
  EXPECT_EQ(comment->itemText(1), " ");
  EXPECT_TRUE(view.isVisible());

  view.resize(460, 330);
  EXPECT_TRUE(view.grab().toImage().save(QString::fromStdString(testing::TempDir() + "save_measurements.png")));

  Child<QPushButton>(view, "Close")->click();
  EXPECT_FALSE(windows.Save().Form.Visible);
}

TEST(MeasViews, LoadWindowIsRefusedUnderZoConversionAndLoadsOtherwise) {
  App();
  VnaState st;
  st.plan.StartFreq = 1e6;
  st.plan.StepFreq = 1e6;
  st.plan.NumPoints = 3;
  st.display.ChannelLayout = "one";
  test::TempFolder folder;
  ScriptedPrompter prompter;
  RecordingGraphPort graph;
  MeasFilesWindows windows(st, prompter, graph, nullptr);
  LoadMeasView& view = windows.LoadView();

  // With the conversion on, the window must stay hidden and exactly one message appear. Turning it
  // off lets the same call succeed.
  st.enh.ZoConversionOn = true;
  windows.ShowLoadMeasurements();
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(prompter.MessageTexts().size(), 1u);
  st.enh.ZoConversionOn = false;
  windows.ShowLoadMeasurements();
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(view.windowTitle(), "Load Touchstone Data");
  EXPECT_TRUE(Child<QRadioButton>(view, "Load to memory")->isChecked());

  // The sweep is 1, 2 and 3 MHz but the file has rows at 1 and 3 MHz only, so the middle point
  // needs a value from between them. Both rows hold 0.5, hence 0.5 is expected.
  prompter.files.push_back(folder.Write("dut.s1p", "# MHZ S RI R 50\r\n1 0.5 0\r\n3 0.5 0\r\n"));
  Child<QPushButton>(view, "Select Data File")->click();
  // Still the single message from the refusal above: the load itself reported nothing.
  EXPECT_EQ(prompter.MessageTexts().size(), 1u);
  EXPECT_TRUE(st.display.DisplayChannels[0].MemoryStored);
  EXPECT_NEAR(st.arrays.MemoryTrace(1, 2, 0), 0.5, 1e-7);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the pointer is back

  Child<QPushButton>(view, "Close")->click();
  EXPECT_FALSE(view.isVisible());
}

TEST(MeasViews, CompareWindowLoadsComparesAndPages) {
  App();
  auto st = test::ThreePointState();
  test::TempFolder folder;
  st->folders.CalKitsFolder = folder.Dir().string();
  st->cal.Cal12Term = true;
  ScriptedPrompter prompter;
  RecordingGraphPort graph;
  MeasFilesWindows windows(*st, prompter, graph, nullptr);
  CompareDataView& view = windows.CompareView();

  windows.ShowCompareData();  // no memory traces yet: refused
  EXPECT_FALSE(view.isVisible());
  ASSERT_EQ(prompter.MessageTexts().size(), 1u);
  const char* params[] = {"S11", "S21", "S12", "S22"};
  // Gives each of the four display channels a stored memory trace and its own S-parameter, which
  // is what the refused call above lacked.
  for (int c = 0; c < 4; ++c) {
    st->display.DisplayChannels[static_cast<size_t>(c)].MemoryStored = true;
    st->display.DisplayChannels[static_cast<size_t>(c)].MemoryParameter = params[c];
  }
  windows.ShowCompareData();
  EXPECT_TRUE(view.isVisible());
  EXPECT_FALSE(Child<QPushButton>(view, "Page down")->isEnabled());

  prompter.files.push_back(folder.Write(
      "inst.dat", "[REFLECTION],[RANGEDB],-300,300,[FREQ],0,9000,[MAGDB],0.1,[PHASE],1\r\n"
                  "[TRANSMISSION],[RANGEDB],-300,300,[FREQ],0,9000,[MAGDB],0.1,[PHASE],1\r\n"));
  auto* load = view.findChildren<QPushButton*>()[0];
  // The button is taken by position, so its caption is checked before the click.
  ASSERT_EQ(load->text(), "Select file holding data");
  load->click();
  EXPECT_TRUE(windows.Compare().InstUncertaintyLoaded);
  EXPECT_FALSE(load->styleSheet().isEmpty());  // the highlight of a good load
  windows.SetDefaultScheme();
  EXPECT_TRUE(load->styleSheet().isEmpty());
  auto edits = view.findChildren<QPlainTextEdit*>();
  ASSERT_EQ(edits.size(), 2);
  // The two text boxes are told apart by their read-only flag, not by the order in which Qt lists
  // them: the editable one is the heading, the other shows the results.
  QPlainTextEdit* heading = edits[0]->isReadOnly() ? edits[1] : edits[0];
  QPlainTextEdit* results = edits[0]->isReadOnly() ? edits[0] : edits[1];
  heading->setPlainText("Filter 4");
  Child<QPushButton>(view, "Compare")->click();
  EXPECT_TRUE(results->toPlainText().startsWith("Filter 4 [Test failed]"));  // the memories are zero
  EXPECT_TRUE(Child<QPushButton>(view, "Page down")->isEnabled());
  // The S22 section is reached by paging, and the button became enabled only once a comparison had
  // produced text.
  Child<QPushButton>(view, "Page down")->click();
  EXPECT_TRUE(results->toPlainText().contains("S22 Measurement"));
  EXPECT_TRUE(view.grab().toImage().save(QString::fromStdString(testing::TempDir() + "compare_data.png")));
  Child<QPushButton>(view, "Close")->click();
  EXPECT_FALSE(view.isVisible());
}

}  // namespace
}  // namespace vorn
