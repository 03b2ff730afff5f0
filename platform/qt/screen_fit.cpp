#include "platform/qt/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVariant>

#include <algorithm>

namespace vorn {

namespace {

constexpr char kScrollName[] = "vornScreenFitScroll";
constexpr char kFittedProperty[] = "vornScreenFitted";

// The window system's frame around the window; before the window is mapped a window
// manager has not told it yet, so room is kept for a title bar and borders.
QMargins FrameMargins(const QWidget* w) {
  const QRect frame = w->frameGeometry(), inner = w->geometry();
  QMargins m(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
             frame.bottom() - inner.bottom());
  if (m.isNull() && QGuiApplication::platformName() != "offscreen" &&
      !(w->windowFlags() & Qt::FramelessWindowHint)) {
    const int title = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w);
    m = QMargins(4, title + 4, 4, 4);
  }
  return m;
}

// Puts the window's contents into a scroll area: the central widget of a main window, the
// laid-out or placed children of any other window (its menu bar stays on top).
QScrollArea* WrapInScrollArea(QWidget* window) {
  if (QScrollArea* done = window->findChild<QScrollArea*>(kScrollName, Qt::FindDirectChildrenOnly)) return done;
  if (auto* main = qobject_cast<QMainWindow*>(window)) {
    if (auto* scroll = qobject_cast<QScrollArea*>(main->centralWidget()); scroll && scroll->objectName() == kScrollName)
      return scroll;
    const QSize size = main->centralWidget() ? main->centralWidget()->size() : QSize();
    QWidget* central = main->takeCentralWidget();
    if (!central) return nullptr;
    central->setMinimumSize(size.expandedTo(central->minimumSizeHint()));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(kScrollName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(central);
    main->setCentralWidget(scroll);
    scroll->show();
    return scroll;
  }
  const QSize size = window->size();
  auto* content = new QWidget;
  QWidget* menu = nullptr;
  if (QLayout* old = window->layout()) {
    menu = old->menuBar();
    old->setMenuBar(nullptr);
    content->setLayout(old);  // takes the layout and the widgets it manages
  } else {
    content->setMinimumSize(size);
  }
  for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child == menu || child->isWindow()) continue;
    const bool hidden = child->isHidden();
    const QPoint at = child->pos();
    child->setParent(content);
    child->move(at);
    if (!hidden) child->show();
  }
  auto* scroll = new QScrollArea(window);
  scroll->setObjectName(kScrollName);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(content);
  auto* outer = new QVBoxLayout(window);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setMenuBar(menu);
  outer->addWidget(scroll);
  scroll->show();
  return scroll;
}

class ShowFilter : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->isWidgetType()) {
      auto* w = static_cast<QWidget*>(o);
      if (w->isWindow() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
                             w->windowType() == Qt::SplashScreen || w->windowType() == Qt::Desktop))
        FitWindowToScreen(w);
    }
    return false;
  }
};

}  // namespace

void FitWindowToScreen(QWidget* window) {
  if (!window || !window->isWindow()) return;
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins frame = FrameMargins(window);
  const QSize room(std::max(1, area.width() - frame.left() - frame.right()),
                   std::max(1, area.height() - frame.top() - frame.bottom()));
  if (QLayout* l = window->layout()) l->activate();
  QSize size = window->size();
  bool shrunk = false;
  if (size.width() > room.width() || size.height() > room.height()) {
    if (QScrollArea* scroll = WrapInScrollArea(window)) {
      // Room for the scroll bar across the direction that is cut.
      const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
      if (size.height() > room.height()) size.rwidth() += bar;
      if (size.width() > room.width()) size.rheight() += bar;
      window->setMinimumSize(0, 0);
      if (QLayout* l = window->layout()) l->activate();
      window->resize(size.boundedTo(room));
      shrunk = true;
    }
  }
  // Onto the area, frame included, when first shown or made smaller; afterwards the
  // window stays where the user puts it.
  const bool first = !window->property(kFittedProperty).toBool();
  window->setProperty(kFittedProperty, true);
  if (!first && !shrunk) return;
  const QSize outer = window->size().grownBy(frame);
  const QPoint origin = window->frameGeometry().topLeft();
  const int x = std::clamp(origin.x(), area.left(), std::max(area.left(), area.left() + area.width() - outer.width()));
  const int y = std::clamp(origin.y(), area.top(), std::max(area.top(), area.top() + area.height() - outer.height()));
  if (QPoint(x, y) != origin) window->move(x, y);
}

void FitWindowsToScreenWhenShown(QApplication& app) {
  static ShowFilter* filter = nullptr;
  if (filter) return;
  filter = new ShowFilter(&app);
  app.installEventFilter(filter);
}

}  // namespace vorn
