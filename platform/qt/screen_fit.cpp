#include "platform/qt/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QResizeEvent>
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

// A scroll area that asks for its contents' whole size, as far as the screen has room.
class FitScrollArea : public QScrollArea {
public:
  using QScrollArea::QScrollArea;
  QSize room{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};

  QSize sizeHint() const override {
    if (!widget()) return QScrollArea::sizeHint();
    QSize want = widget()->sizeHint().expandedTo(widget()->minimumSize());
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Room for the scroll bar across the direction that is cut.
    if (want.height() > room.height()) want.rwidth() += bar;
    if (want.width() > room.width()) want.rheight() += bar;
    return want.boundedTo(room);
  }
};

// Puts the window's contents into a scroll area: the central widget of a main window, the
// laid-out or placed children of any other window (its menu bar stays on top).
FitScrollArea* WrapInScrollArea(QWidget* window) {
  if (auto* done = window->findChild<FitScrollArea*>(kScrollName, Qt::FindDirectChildrenOnly)) return done;
  auto* main = qobject_cast<QMainWindow*>(window);
  if (main) {
    if (auto* done = dynamic_cast<FitScrollArea*>(main->centralWidget())) return done;
    if (!main->centralWidget()) return nullptr;
  }
  auto* scroll = new FitScrollArea;
  scroll->setObjectName(kScrollName);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  if (main) {
    const QSize size = main->centralWidget()->size();
    QWidget* central = main->takeCentralWidget();
    central->setMinimumSize(size.expandedTo(central->minimumSizeHint()));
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
  scroll->setParent(window);
  scroll->setWidget(content);
  auto* outer = new QVBoxLayout(window);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setMenuBar(menu);
  outer->addWidget(scroll);
  scroll->show();
  return scroll;
}

// The available area of the window's screen (empty without a screen).
QRect AvailableArea(const QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// Moves the window, frame included, onto the area as far as its size allows.
void MoveOntoArea(QWidget* window, const QRect& area, const QMargins& frame) {
  const QSize outer = window->size().grownBy(frame);
  const QPoint origin = window->frameGeometry().topLeft();
  const int x = std::clamp(origin.x(), area.left(), std::max(area.left(), area.left() + area.width() - outer.width()));
  const int y = std::clamp(origin.y(), area.top(), std::max(area.top(), area.top() + area.height() - outer.height()));
  if (QPoint(x, y) != origin) window->move(x, y);
}

bool IsFittedKind(const QWidget* w) {
  return w->isWindow() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
                            w->windowType() == Qt::SplashScreen || w->windowType() == Qt::Desktop);
}

class ShowFilter : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (e->type() == QEvent::Show && IsFittedKind(w)) {
      FitWindowToScreen(w);
    } else if (e->type() == QEvent::Resize && IsFittedKind(w) && w->isVisible() &&
               !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
               w->property(kFittedProperty).toBool()) {
      // A window that lay inside the area stays inside when the program makes it larger;
      // one the user put partly off the screen stays where it is.
      const QRect area = AvailableArea(w);
      const QMargins frame = FrameMargins(w);
      const QSize before = static_cast<QResizeEvent*>(e)->oldSize();
      const QRect was(w->frameGeometry().topLeft(), before.grownBy(frame));
      if (before.isValid() && !area.isEmpty() && area.contains(was) && !area.contains(w->frameGeometry()))
        MoveOntoArea(w, area, frame);
    }
    return false;
  }
};

}  // namespace

void FitWindowToScreen(QWidget* window) {
  if (!window || !window->isWindow()) return;
  const QRect area = AvailableArea(window);
  if (area.isEmpty()) return;
  const QMargins frame = FrameMargins(window);
  const QSize room(std::max(1, area.width() - frame.left() - frame.right()),
                   std::max(1, area.height() - frame.top() - frame.bottom()));
  if (QLayout* l = window->layout()) l->activate();
  const QSize size = window->size();
  bool shrunk = false;
  if (size.width() > room.width() || size.height() > room.height()) {
    // What the window holds around its contents: a main window's menu and status bars,
    // another window's menu bar.
    QSize around(0, 0);
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->centralWidget())
      around = (size - main->centralWidget()->size()).expandedTo(QSize(0, 0));
    else if (window->layout() && window->layout()->menuBar())
      around = QSize(0, window->layout()->menuBar()->sizeHint().height());
    if (FitScrollArea* scroll = WrapInScrollArea(window)) {
      scroll->room = (room - around).expandedTo(QSize(1, 1));
      window->setMinimumSize(0, 0);
      if (QLayout* l = window->layout()) l->activate();
      window->resize(size.expandedTo(scroll->sizeHint() + around).boundedTo(room));
      shrunk = true;
    }
  }
  // Onto the area, frame included, when first shown or made smaller; afterwards the
  // window stays where the user puts it.
  const bool first = !window->property(kFittedProperty).toBool();
  window->setProperty(kFittedProperty, true);
  if (!first && !shrunk) return;
  MoveOntoArea(window, area, frame);
}

void FitWindowsToScreenWhenShown(QApplication& app) {
  static ShowFilter* filter = nullptr;
  if (filter) return;
  filter = new ShowFilter(&app);
  app.installEventFilter(filter);
}

}  // namespace vorn
