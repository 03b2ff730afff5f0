/*
 * Puts a 640 by 400 view over a display made at 100 by 100, then checks that the display took the
 * new size, redrew its panes and appears unchanged in the widget.
 */
#include "graph/gui/graph_view.h"

#include <QApplication>
#include <gtest/gtest.h>

#include "graph/graph_display.h"
#include "sweep/display_channels.h"

namespace vorn {
namespace {

// Qt keeps references to argc and argv, hence the statics; an application that already exists is
// reused.
QApplication& App() {
  static int argc = 1;
  static char name[] = "graph_gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

// The view keeps the picture its own size and shows exactly the graph's picture.
TEST(GraphView, ShowsThePictureAtItsOwnSize) {
  App();
  TestServices svc;
  VnaState s;
  SetDisplayChannelDefaults(s.display);
  GraphDisplay display(s, svc.Get(), 100, 100);
  GraphView view(display);
  view.resize(640, 400);
  // A widget resized while hidden gets its resize event when it is shown, so the display follows
  // only from here.
  view.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(display.Canvas().Width(), 640);
  EXPECT_EQ(display.Canvas().Height(), 400);
  EXPECT_EQ(s.graph.PaneFormats[3].InUse, -1);  // the resize redrew all four panes
  const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage& picture = display.Picture();
  ASSERT_EQ(shown.size(), picture.size());
  int differ = 0;
  for (int y = 0; y < shown.height(); y += 3)
    for (int x = 0; x < shown.width(); x += 3) differ += shown.pixel(x, y) != picture.pixel(x, y);
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace vorn
