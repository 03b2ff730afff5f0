// Windows kept on the screen as they are shown: one larger than the available area
// scrolls its contents (its menu and status bars stay put) and fits the area; one that
// fits is left as it is; a window the user moved keeps its place when shown again; one
// the program makes larger after its showing stays on the area.

#include "platform/qt/screen_fit.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/tests/qt_test_app.h"

namespace vorn {
namespace {

struct Built {
  std::unique_ptr<QWidget> window;
  QPushButton* bottom = nullptr;  // the lowest control
  QWidget* bar = nullptr;         // a menu or status bar that must not scroll away
};

// A dialog laid out by a layout, `rows` buttons high, with a menu bar.
Built LaidOutDialog(int rows) {
  Built b;
  auto* d = new QDialog;
  b.window.reset(d);
  auto* l = new QVBoxLayout(d);
  auto* menu = new QMenuBar(d);
  menu->addMenu("File");
  l->setMenuBar(menu);
  b.bar = menu;
  for (int i = 0; i < rows; ++i) {
    b.bottom = new QPushButton(QString("Button %1").arg(i + 1));
    b.bottom->setMinimumHeight(30);
    l->addWidget(b.bottom);
  }
  return b;
}

// A window whose controls are placed by position, `height` pixels high.
Built PlacedWindow(int height) {
  Built b;
  b.window = std::make_unique<QWidget>();
  b.window->resize(300, height);
  new QLabel("Top", b.window.get());
  b.bottom = new QPushButton("Bottom", b.window.get());
  b.bottom->setGeometry(20, height - 40, 120, 30);
  return b;
}

// A main window with a status bar and a central widget of `height` pixels.
Built MainWindowOf(int height) {
  Built b;
  auto* m = new QMainWindow;
  b.window.reset(m);
  m->menuBar()->addMenu("File");
  b.bar = m->statusBar();
  m->statusBar()->showMessage("Ready");
  auto* central = new QWidget;
  central->setMinimumSize(400, height);
  b.bottom = new QPushButton("Bottom", central);
  b.bottom->setGeometry(10, height - 40, 120, 30);
  m->setCentralWidget(central);
  return b;
}

TEST(ScreenFit, WindowsLargerThanTheScreenScrollAndFit) {
  FitWindowsToScreenWhenShown(TestApp());
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const int tall = area.height() * 2;
  struct Case {
    const char* name;
    std::function<Built()> build;
    bool scrolls;
  } cases[] = {
      {"laid-out dialog, too tall", [tall] { return LaidOutDialog(tall / 34); }, true},
      {"laid-out dialog, small", [] { return LaidOutDialog(3); }, false},
      {"placed controls, too tall", [tall] { return PlacedWindow(tall); }, true},
      {"placed controls, small", [] { return PlacedWindow(200); }, false},
      {"main window, too tall", [tall] { return MainWindowOf(tall); }, true},
      {"main window, small", [] { return MainWindowOf(200); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Built b = c.build();
    QWidget* w = b.window.get();
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(w->frameGeometry())) << w->frameGeometry().height() << " in " << area.height();
    auto* scroll = w->findChild<QScrollArea*>();
    ASSERT_EQ(scroll != nullptr, c.scrolls);
    ASSERT_TRUE(b.bottom->isVisible());
    if (b.bar) {
      EXPECT_TRUE(b.bar->isVisible());
      EXPECT_FALSE(scroll && scroll->isAncestorOf(b.bar));  // the bars stay on the window
    }
    if (!c.scrolls) continue;
    EXPECT_TRUE(scroll->isAncestorOf(b.bottom));
    // The window takes the whole height it has, and the lowest control is reached by
    // scrolling.
    EXPECT_GE(w->frameGeometry().height(), area.height() - 8);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    scroll->ensureWidgetVisible(b.bottom);
    QApplication::processEvents();
    const QRect inView(b.bottom->mapTo(scroll->viewport(), QPoint(0, 0)), b.bottom->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inView));
    w->hide();
  }
}

TEST(ScreenFit, AWindowMovedByTheUserKeepsItsPlaceWhenShownAgain) {
  FitWindowsToScreenWhenShown(TestApp());
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  Built b = PlacedWindow(200);
  QWidget* w = b.window.get();
  w->move(area.right() + 100, area.top());  // off the screen before its first showing
  w->show();
  QApplication::processEvents();
  EXPECT_TRUE(area.contains(w->frameGeometry()));
  const QPoint moved(area.right() - 100, area.top() + 10);  // partly off the screen
  w->move(moved);
  w->hide();
  w->show();
  QApplication::processEvents();
  EXPECT_EQ(w->pos(), moved);
}

// A window the program makes larger once it is shown (wider for a graph, taller for a
// panel) stays inside the area wherever it was placed; one the user put partly off the
// screen keeps its place.
TEST(ScreenFit, AWindowMadeLargerAfterItsShowingStaysOnTheArea) {
  FitWindowsToScreenWhenShown(TestApp());
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* name;
    QSize grown;
  } cases[] = {
      {"wider", QSize(area.width() - 40, 200)},
      {"taller", QSize(300, area.height() - 40)},
      {"both", QSize(area.width() - 40, area.height() - 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Built b = PlacedWindow(200);
    QWidget* w = b.window.get();
    w->show();
    QApplication::processEvents();
    // In the bottom right corner, as a window system may place it.
    w->move(area.left() + area.width() - w->frameGeometry().width(),
            area.top() + area.height() - w->frameGeometry().height());
    QApplication::processEvents();
    ASSERT_TRUE(area.contains(w->frameGeometry()));
    w->resize(c.grown);
    QApplication::processEvents();
    EXPECT_EQ(w->size(), c.grown);
    EXPECT_TRUE(area.contains(w->frameGeometry())) << w->frameGeometry().x() << "," << w->frameGeometry().y();
  }
  Built b = PlacedWindow(200);
  QWidget* w = b.window.get();
  w->show();
  QApplication::processEvents();
  const QPoint moved(area.right() - 100, area.top() + 10);  // partly off the screen
  w->move(moved);
  w->resize(400, 300);
  QApplication::processEvents();
  EXPECT_EQ(w->pos(), moved);
}

}  // namespace
}  // namespace vorn
