/*
 * Paints the display's finished picture and holds its refresh callback for as long as the view
 * lives.
 */
#include "graph/gui/graph_view.h"

#include <QPainter>
#include <QResizeEvent>

#include "graph/graph_display.h"

namespace vorn {

GraphView::GraphView(GraphDisplay& display, QWidget* parent) : QWidget(parent), display_(display) {
  setCursor(Qt::CrossCursor);
  setAttribute(Qt::WA_OpaquePaintEvent);
  display_.onRefresh = [this] { update(); };
}

// The callback captures this view, so it is cleared before the view goes; the display has to
// outlive the view.
GraphView::~GraphView() { display_.onRefresh = nullptr; }

void GraphView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, display_.Picture());
}

void GraphView::resizeEvent(QResizeEvent* event) {
  const QSize s = event->size();
  if (s.width() != display_.Canvas().Width() || s.height() != display_.Canvas().Height()) {
    display_.Resize(s.width(), s.height());
    display_.Redraw(-1);
  }
  QWidget::resizeEvent(event);
}

}  // namespace vorn
