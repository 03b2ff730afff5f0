// The main window's widgets: every control of the layout with its caption and tool
// tip, the menus in order, the status panels, the step text of panel 6.

#include "app/gui/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>

#include <gtest/gtest.h>

#include "layout_faults.h"
#include "qt_app.h"

#include "app/status_panels.h"
#include "app/window_layout.h"

namespace vorn {
namespace {

using test::App;


// Checks the main window's widgets against literal tables of captions, tool tips, places, menu
// lines and panel texts. Each test calls App() before it builds a MainWindow, because Qt allows no
// widget before its application object exists. Controls and menu items are looked up by name
// through Control() and MenuItem(), so those names are as much under test as the texts. Most
// checks read a freshly built window; the layout test instead scales the designed layout for each
// screen, applies it and then looks for faults. Clicks are followed through the one onCommand
// callback.
TEST(MainWindowView, ControlsCaptionsToolTipsAndPlaces) {
  App();
  MainWindow w;
  EXPECT_EQ(w.windowTitle(), "VornVNA3 Control");
  struct Case {
    // Lookup key for Control(), so its spelling has to match the window's exactly, as in
    // "AutoTrigButon" and "LimiLines".
    const char* name;
    // Compared character by character: the two spaces in "Save  on trigger" count.
    const char* caption;
    const char* toolTip;
  } cases[] = {
      {"StartMeasurement", "START", ""},
      {"StopMeasurement", "STOP", ""},
      {"DataButton", "Data", ""},
      {"DataMemButton", "Data + Memory", ""},
      {"MemMathButton", "Mem Math", ""},
      {"AverButton", "Average", ""},
      {"SmoothButton", "Smooth", ""},
      {"AutoTrigButon", "Auto", ""},
      {"PosExtTrigButton", "+Ext", ""},
      {"NegExtTrigButton", "-Ext", ""},
      {"ManTriggerButton", "Manual", ""},
      {"TrigButton", "Trigger", ""},
      {"SaveonTrig", "Save  on trigger", ""},
      {"SetDisplay", "Display", "Click to set display parameters"},
      {"SetCal", "Sweep and Calibration", "Click to set calibration parameters"},
      {"SetEnhancement", "Enhance", "Click to set measurement enhancement paramaters"},
      {"SetMemory", "Memory", "Click to set memory options"},
      {"SetDomain", "Time Domain", ""},
      {"Cursors", "Markers", "Click to set markers"},
      {"LimiLines", "Limit", "Click to set limit lines"},
  };
  for (const Case& c : cases) {
    auto* b = qobject_cast<QAbstractButton*>(w.Control(c.name));
    // The cast gives null both for an unknown name and for a control that is no button; the test
    // stops here because the next lines dereference the pointer.
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_EQ(b->text().toStdString(), c.caption);
    EXPECT_EQ(b->toolTip().toStdString(), c.toolTip);
  }
  EXPECT_EQ(qobject_cast<QLabel*>(w.Control("DisplayLabel"))->text(), "Display");
  EXPECT_EQ(qobject_cast<QLabel*>(w.Control("TriggerLabel"))->text(), "Trigger");
  // Places in pixels, 15 twips to a pixel: START at 120, 360 inside its frame.
  EXPECT_EQ(w.Control("StartMeasurement")->geometry(), QRect(8, 24, 65, 41));
  // geometry() is relative to the parent widget, so the place of START means what it says only
  // while its parent is the "Measurement" frame.
  EXPECT_EQ(w.Control("StartMeasurement")->parentWidget(), w.Control("Measurement"));
  EXPECT_EQ(w.Control("PicGraph")->geometry(), QRect(24, 16, 937, 529));
  EXPECT_EQ(w.Control("SetDomain")->parentWidget(), w.Control("SetParameters"));
  EXPECT_NE(w.Control("SetCal")->parentWidget(), w.Control("SetParameters"));
}

// Scaled to screens from the designed 1024 x 768 up: every caption whole, no two controls
// overlapping, all inside their frames and the window; on the common screens the
// controls keep the window's font (the rows make room by moving apart).
TEST(MainWindowView, ScaledLayoutShowsWholeCaptionsWithoutOverlap) {
  App();
  struct Case {
    int width, height;
    bool sameFont;
  } cases[] = {{1024, 768, false}, {1280, 800, true},  {1280, 1024, true}, {1366, 768, true},
               {1440, 900, true},  {1600, 900, true},  {1920, 1080, true}, {2560, 1440, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    MainWindow w;
    // A new copy for each screen, since scaling changes the layout in place and a reused one would
    // carry the previous screen's factors along.
    WindowLayout layout = DesignedMainWindowLayout();
    std::array<float, 2> scale{};
    // The screen size goes in as twips: 1280 x 800 pixels become 19200 x 12000.
    ScaleFormToScreen(c.width * kTwipsPerPixel, c.height * kTwipsPerPixel, layout, scale);
    w.ApplyLayout(layout);
    w.show();
    // Lets Qt deliver the pending show and resize events, so that the geometry checked below has
    // settled.
    QApplication::processEvents();
    QWidget* controls = w.Control("PicGraph")->parentWidget();
    std::vector<std::string> faults;
    test::CheckContainer(controls, faults);
    // Each fault becomes a failure of its own that does not stop the test, so one run lists them
    // all for every screen.
    for (const std::string& f : faults) ADD_FAILURE() << f;
    // The controls' area holds every control whole.
    EXPECT_GE(controls->height(), w.Control("TriggerSetFrame")->geometry().bottom() + 1);
    // At 1024 x 768 the font is left unchecked, neither required to match nor to differ.
    if (c.sameFont) {
      EXPECT_EQ(w.Control("DataMemButton")->font().pointSizeF(), w.font().pointSizeF());
    }
    w.hide();
  }
}

TEST(MainWindowView, MenusInOrder) {
  App();
  MainWindow w;
  std::vector<std::string> menus;
  for (QAction* m : w.menuBar()->actions()) {
    QString line = m->text() + ":";
    // Gives lines such as "Help: Users Guide; About;". A separator has no text and would add a
    // bare " ;", so inserting one changes the expected line too.
    for (QAction* a : m->menu()->actions()) line += " " + a->text() + ";";
    menus.push_back(line.toStdString());
  }
  EXPECT_EQ(menus, (std::vector<std::string>{
                       "File: Load Cal and Status; Save Cal and Status; Save Status; Print Graphics; Save "
                       "Graphics; Add  Graphics Label; Save Measurements; Load Measurements; Exit;",
                       "Tools: Calibration Kit; Colour Scheme; Hardware ID; Diagnostic Tests; Back Up EEPROM; "
                       "Restore EEPROM; Re-Start Program; View Log;",
                       "Utilities: Signal Generator; Gain Compression; AM to PM; Compare Data; Mixer "
                       "measurements; Save on trigger data and settings; Phase Meter;",
                       "Help: Users Guide; About;"}));
  // Every item has its control name; a click reaches the owner by it.
  std::vector<std::string> clicked;
  // Menu items and buttons share this callback, which gets the control name and not the caption.
  // The list is compared without running the event loop, so a command has to arrive during the
  // click itself.
  w.onCommand = [&](const std::string& n) { clicked.push_back(n); };
  w.MenuItem("Exit")->trigger();
  w.MenuItem("Phasemeter")->trigger();
  qobject_cast<QAbstractButton*>(w.Control("TrigButton"))->click();
  EXPECT_EQ(clicked, (std::vector<std::string>{"Exit", "Phasemeter", "TrigButton"}));
}

TEST(MainWindowView, StatusPanelsAndTheirTexts) {
  App();
  MainWindow w;
  const char* expected[][2] = {
      {"0000", "Instrument S/N:"},
      {"USB, 500 Kb/s", "USB port, data rate"},
      {"UNCAL", "Cal Status"},
      {"P1 Level: 0dBm", "Test Signal Level"},
      {"Sweep Off", "Sweep Status"},
      {"29.9700 MHz", "Frequency sweep step size"},
      {"Pts: 201", "Number of sweep points"},
      {"BW: 10kHz", "Receiver bandwidth"},
      {"Aver: 1", "Number of averages in use"},
      {"20 degC", "Internal temperature"},
      {"Captured: 0", "Numer of save on trigger sweeps captured"},
  };
  for (int k = 1; k <= 11; ++k) {
    // Panels count from 1 and the table from 0: panel 6 is expected[5], "29.9700 MHz".
    EXPECT_EQ(w.Status().Panel(k), expected[k - 1][0]) << k;
    EXPECT_EQ(w.QtStatus().Label(k)->toolTip().toStdString(), expected[k - 1][1]) << k;
  }
  // Panels 12 to 16 carry nothing.
  for (int k = 12; k <= kStatusPanels; ++k) {
    EXPECT_STREQ(StatusPanelTable()[static_cast<size_t>(k - 1)].initialText, "");
    EXPECT_EQ(w.Status().Panel(k), "");
  }

  struct Step {
    double hz;
    bool cw;
    const char* text;
  } steps[] = {{100000.0, false, "100.0000 kHz"}, {100001.0, false, "0.1000 MHz"},
               {84997000.0, false, "84.9970 MHz"}, {5e3, false, "5.0000 kHz"}, {1e6, true, " CW"}};
  // 100000 Hz is the last value here shown in kHz; 100001 Hz turns to MHz and rounds to "0.1000
  // MHz". With cw set the step is not shown, and the text keeps its leading space.
  for (const Step& s : steps) EXPECT_EQ(StepPanelText(s.hz, s.cw), s.text) << s.hz;
}

}  // namespace
}  // namespace vorn
