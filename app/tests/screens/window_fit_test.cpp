// Every window of the running program (offscreen, demo mode) on the screen the platform
// was started with (ctest runs this at 1280x800, 1366x768 and 1920x1080): the window
// lies inside the screen's available area, every visible control inside its container,
// no two sibling controls overlap, and every caption fits its control by the font's
// metrics. Each run writes a contact sheet of the windows it saw to
// test_output/windows_<width>x<height>.png, and each window's picture into the folder
// of that name.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../contact_sheet.h"
#include "../layout_faults.h"
#include "../demo_program_rig.h"

namespace vorn::test {
namespace {

struct Route {
  const char* command;
  // The buttons clicked on the way, each in the window that shows it, in turn.
  std::vector<const char*> clicks;
  std::function<void(VnaState&)> prepare;
};

void MemoryOfEachChannel(VnaState& s) {
  const char* params[] = {"S11", "S21", "S12", "S22"};
  for (size_t c = 0; c < 4; ++c) {
    s.display.DisplayChannels[c].MemoryStored = true;
    s.display.DisplayChannels[c].MemoryParameter = params[c];
  }
}

void TransmissionCalibrated(VnaState& s) { s.cal.Cal12Term = true; }

// Every window the program opens from its menus and set-up buttons, and the ones opened
// from those.
const Route kRoutes[] = {
    {"SaveMeasurements", {}, {}},
    {"LoadMeasFile", {}, {}},
    {"CalKit", {"Cal Kit Editor"}, {}},
    {"CalKit", {"Elecronic Cal Kit"}, {}},
    {"HardwareID", {}, {}},
    {"Diagnostics", {}, {}},
    {"CompareData", {}, MemoryOfEachChannel},
    {"MixMeas", {"1. Conversion loss and RF and IF port match"}, {}},
    {"MixMeas", {"2. Port to port isolation"}, {}},
    {"MixMeas", {"3. Conversion loss output compression"}, {}},
    {"SetDisplay", {}, {}},
    {"SetMemory", {}, MemoryOfEachChannel},
    {"Cursors", {}, {}},
    {"LimiLines", {}, {}},
    {"Printgraphics", {}, {}},
    {"UserLabel", {}, {}},
    {"SetColour", {}, {}},
    {"SetEnhancement", {}, {}},
    {"SetDomain", {}, {}},
    {"SetCal", {}, {}},
    {"SigGen", {}, {}},
    {"P1dB", {}, TransmissionCalibrated},
    {"AMtoPMConversion", {}, TransmissionCalibrated},
    {"SaveonTrigSettings", {}, {}},
};

QAbstractButton* ButtonShowing(QWidget* window, const char* text) {
  for (auto* b : window->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->text().trimmed() == text) return b;
  return nullptr;
}

struct WindowFit : DemoProgramRig {
  bool RealScreen() const override { return true; }

  struct Seen {
    QString title;
    QPixmap picture;
    std::vector<std::string> faults;
  };

  // Runs a route: every window it shows is checked and pictured, then closed.
  std::vector<Seen> Walk(const Route& r) {
    std::vector<Seen> seen;
    std::set<QWidget*> done = VisibleWindows();
    size_t click = 0;
    const auto visit = [&](QWidget* w) {
      if (done.count(w)) return;
      done.insert(w);
      seen.push_back({w->windowTitle(), QPixmap(), LayoutFaults(w)});
      seen.back().picture = w->grab();
    };
    // The next click of the route where the window shows its button.
    const auto clickIn = [&](QWidget* w) {
      if (click >= r.clicks.size()) return false;
      QAbstractButton* b = ButtonShowing(w, r.clicks[click]);
      if (!b) return false;
      ++click;
      QTimer::singleShot(0, b, &QAbstractButton::click);
      return true;
    };
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      const bool fresh = !done.count(modal);
      visit(modal);
      if (fresh && clickIn(modal)) return;
      if (fresh) QTimer::singleShot(0, modal, [modal] {
          if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
          else
            modal->close();
        });
    });
    driver.start();
    if (r.prepare) r.prepare(program->State());
    program->OnCommand(r.command);
    // Modeless windows: checked, and their buttons of the route clicked.
    for (int round = 0; round < 4; ++round) {
      QApplication::processEvents();
      std::vector<QWidget*> fresh;
      for (QWidget* w : VisibleWindows())
        if (!done.count(w)) fresh.push_back(w);
      if (fresh.empty()) break;
      for (QWidget* w : fresh) {
        visit(w);
        clickIn(w);
      }
    }
    QApplication::processEvents();
    driver.stop();
    for (QWidget* w : VisibleWindows())
      if (w != &program->Window()) w->close();
    QApplication::processEvents();
    EXPECT_EQ(click, r.clicks.size()) << r.command << ": a button of the route was not found";
    return seen;
  }
};

TEST_F(WindowFit, EveryWindowFitsTheScreenAndShowsWholeCaptions) {
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const std::string size = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
  SCOPED_TRACE("screen " + size);
  std::vector<std::pair<QString, QPixmap>> sheet;
  std::set<QString> titles;
  {
    MainWindow& w = program->Window();
    const auto faults = LayoutFaults(&w);
    for (const std::string& f : faults) ADD_FAILURE() << "main window: " << f;
    sheet.emplace_back(w.windowTitle(), w.grab());
  }
  for (const Route& r : kRoutes) {
    SCOPED_TRACE(r.command);
    const std::vector<Seen> seen = Walk(r);
    EXPECT_FALSE(seen.empty()) << "opened no window";
    for (const Seen& s : seen) {
      for (const std::string& f : s.faults) ADD_FAILURE() << s.title.toStdString() << ": " << f;
      if (titles.insert(s.title).second) sheet.emplace_back(s.title, s.picture);
    }
  }
  // The sheet, and each window's picture beside it for a closer look.
  const fs::path pictures = fs::path("test_output") / ("windows_" + size);
  fs::create_directories(pictures);
  EXPECT_TRUE(ContactSheet(sheet, 480, 380).save(QString::fromStdString("test_output/windows_" + size + ".png")));
  for (size_t i = 0; i < sheet.size(); ++i)
    EXPECT_TRUE(sheet[i].second.save(QString::fromStdString((pictures / (std::to_string(i + 1) + ".png")).string())));
}

}  // namespace
}  // namespace vorn::test
