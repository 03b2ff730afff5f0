// Every window of the running program (offscreen, demo mode) on the screen the platform
// was started with (ctest runs this at 1280x800, 1366x768 and 1920x1080): the window
// lies inside the screen's available area wherever it was first placed, every visible
// control inside its container, no two sibling controls overlap, and every caption fits
// its control by the font's metrics. Each run writes a contact sheet of the windows it
// saw, each drawn at its place on the screen, to test_output/windows_<width>x<height>.png,
// and each window's picture into the folder of that name.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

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
  std::string name;
  std::function<void(Program&)> open;
  // The buttons clicked on the way, each in the window that shows it, in turn.
  std::vector<const char*> clicks;
  std::function<void(VnaState&)> prepare;
};

// A menu item or a set-up button of the main window.
Route Command(const char* command, std::vector<const char*> clicks = {},
              std::function<void(VnaState&)> prepare = {}) {
  return {command, [command](Program& p) { p.OnCommand(command); }, std::move(clicks), std::move(prepare)};
}

// A right press on the label of a marker on the graph opens its "Trace Markers".
void RightPressOnAMarker(Program& p) {
  VnaState& s = p.State();
  s.display.ChannelLayout = "one";
  s.display.DisplayChannels[0].IsActive = true;
  s.markers.MarkersOn = true;
  s.markers.MarkerSetup[0] = {true, false, true, 20};
  p.Parts().graph.Redraw(-1);
  const MarkerRecord& r = s.markers.MarkerTable[0][0];
  p.GraphEvents().MouseDown(2, static_cast<float>(r.ScreenX), static_cast<float>(r.LabelY));
}

// Every window the program opens: from its menus and set-up buttons, the ones opened from
// those, from the graph, and those of the start-up and the shut-down.
std::vector<Route> Routes() {
  std::vector<Route> routes = {
      Command("SaveMeasurements"),
      Command("LoadMeasFile"),
      Command("CalKit", {"Cal Kit Editor"}),
      Command("CalKit", {"Elecronic Cal Kit"}),
      Command("HardwareID"),
      Command("Diagnostics"),
      Command("CompareData", {}, MemoryOfEachChannel),
      Command("MixMeas", {"1. Conversion loss and RF and IF port match"}),
      Command("MixMeas", {"2. Port to port isolation"}),
      Command("MixMeas", {"3. Conversion loss output compression"}),
      Command("SetDisplay"),
      Command("SetMemory", {}, MemoryOfEachChannel),
      Command("Cursors"),
      Command("LimiLines"),
      Command("Printgraphics"),
      Command("UserLabel"),
      Command("SetColour"),
      Command("SetEnhancement"),
      Command("SetDomain"),
      Command("SetCal", {"Info"}),
      Command("SigGen"),
      Command("P1dB", {}, TransmissionCalibrated),
      Command("AMtoPMConversion", {}, TransmissionCalibrated),
      Command("SaveonTrigSettings"),
  };
  routes.push_back({"Trace Markers", RightPressOnAMarker, {}, {}});
  routes.push_back({"Initialising", [](Program& p) { p.ShowInitialising(true); }, {}, {}});
  routes.push_back({"Select Demo",
                    [](Program& p) {
                      auto hook = std::move(p.selectDemo);
                      p.selectDemo = nullptr;
                      p.ShowSelectDemo();
                      p.selectDemo = std::move(hook);
                    },
                    {},
                    {}});
  routes.push_back({"Closing", [](Program& p) { p.Closing().SetShown(true); }, {}, {}});
  return routes;
}

// Where a window system might put a window the program has not placed: its first showing
// puts it into the bottom right corner of the available area (the program's own placing
// runs after this, and a dialog's centring over its parent is left out, as when a window
// manager places it). A window that grows afterwards must still lie inside the area.
class FirstPlacement final : public QObject {
public:
  explicit FirstPlacement(const QWidget* mainWindow) : main_(mainWindow) { qApp->installEventFilter(this); }
  ~FirstPlacement() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (!w->isWindow() || w == main_ || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
        !placed_.insert(w).second || w->testAttribute(Qt::WA_Moved))
      return false;
    const QRect area = w->screen()->availableGeometry();
    w->move(std::max(area.left(), area.left() + area.width() - w->frameGeometry().width()),
            std::max(area.top(), area.top() + area.height() - w->frameGeometry().height()));
    return false;
  }

private:
  const QWidget* main_;
  std::set<const QObject*> placed_;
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

  // The window as the screen shows it: the available area (dark grey) with the window
  // drawn at its place, so that a part off the screen is cut off.
  static QPixmap OnScreen(QWidget* w) {
    const QRect area = w->screen()->availableGeometry();
    QPixmap screen(area.size());
    screen.fill(Qt::darkGray);
    QPainter painter(&screen);
    painter.drawPixmap(w->geometry().topLeft() - area.topLeft(), w->grab());
    painter.end();
    return screen;
  }

  // Runs a route: every window it shows is checked and pictured, then closed.
  std::vector<Seen> Walk(const Route& r) {
    std::vector<Seen> seen;
    std::set<QWidget*> done = VisibleWindows();
    size_t click = 0;
    const auto visit = [&](QWidget* w) {
      if (done.count(w)) return;
      done.insert(w);
      seen.push_back({w->windowTitle(), QPixmap(), LayoutFaults(w)});
      seen.back().picture = OnScreen(w);
    };
    // The next click of the route where the window shows its button, posted so that a
    // modal window it opens runs under the driver below; until the click returns, its
    // window is left alone.
    QWidget* clickedIn = nullptr;
    const auto clickIn = [&](QWidget* w) {
      if (click >= r.clicks.size()) return false;
      QPointer<QAbstractButton> b = ButtonShowing(w, r.clicks[click]);
      if (!b) return false;
      ++click;
      clickedIn = w;
      QTimer::singleShot(0, b, [b, &clickedIn] {
        if (b) b->click();
        clickedIn = nullptr;
      });
      return true;
    };
    std::set<QWidget*> closing;
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal == clickedIn || closing.count(modal)) return;
      visit(modal);
      if (clickIn(modal)) return;
      closing.insert(modal);
      QTimer::singleShot(0, modal, [modal] {
        if (auto* d = qobject_cast<QDialog*>(modal))
          d->reject();
        else
          modal->close();
      });
    });
    driver.start();
    if (r.prepare) r.prepare(program->State());
    r.open(*program);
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
    EXPECT_EQ(click, r.clicks.size()) << r.name << ": a button of the route was not found";
    return seen;
  }
};

TEST_F(WindowFit, EveryWindowFitsTheScreenAndShowsWholeCaptions) {
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const std::string size = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
  SCOPED_TRACE("screen " + size);
  std::vector<std::pair<QString, QPixmap>> sheet;
  std::set<QString> titles;
  const FirstPlacement placement(&program->Window());
  {
    MainWindow& w = program->Window();
    const auto faults = LayoutFaults(&w);
    for (const std::string& f : faults) ADD_FAILURE() << "main window: " << f;
    sheet.emplace_back(w.windowTitle(), OnScreen(&w));
  }
  for (const Route& r : Routes()) {
    SCOPED_TRACE(r.name);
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
