#pragma once
// What is wrong with the layout of a shown window: the window outside the screen's
// available area, a visible control outside its container, two sibling controls
// overlapping (a control drawn on a frame that holds it whole is no overlap, nor a
// connecting line that touches the controls it joins), a caption wider or taller than
// the room its control's style gives it (font metrics), a chart text cut short, a
// scrolling window that leaves room on the screen.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace vorn::test {

inline std::string Name(const QWidget* w) {
  std::string n = w->metaObject()->className();
  if (!w->objectName().isEmpty()) n += " '" + w->objectName().toStdString() + "'";
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) n += " \"" + b->text().toStdString() + "\"";
  if (auto* l = qobject_cast<const QLabel*>(w)) n += " \"" + l->text().left(40).toStdString() + "\"";
  if (auto* g = qobject_cast<const QGroupBox*>(w)) n += " \"" + g->title().toStdString() + "\"";
  return n;
}

inline std::string RectText(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// The size a text takes in a font, mnemonics shown as the control shows them.
inline QSize TextSize(const QFontMetrics& fm, const QString& text, int flags = Qt::TextShowMnemonic) {
  return fm.boundingRect(QRect(0, 0, 100000, 100000), flags, text).size();
}

// A fault when the caption of `w` does not fit the room its style gives the text.
inline std::optional<std::string> CaptionFault(QWidget* w) {
  const QFontMetrics fm = w->fontMetrics();
  QSize need, room;
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    if (b->text().isEmpty()) return std::nullopt;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    if (b->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).size();
    need = TextSize(fm, b->text());
    if (!b->icon().isNull()) need.rwidth() += b->iconSize().width() + 4;
  } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
    auto* b = static_cast<QAbstractButton*>(w);
    if (b->text().isEmpty()) return std::nullopt;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
    room = b->style()
               ->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b)
               .size();
    need = TextSize(fm, b->text());
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->text().isEmpty() || !l->pixmap().isNull()) return std::nullopt;
    room = l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin())).size();
    if (l->wordWrap() || l->textFormat() == Qt::RichText ||
        (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))) {
      // Wrapped or rich: the height the text takes at the label's width.
      if (l->heightForWidth(l->width()) > l->height() + 1)
        return Name(w) + " needs " + std::to_string(l->heightForWidth(l->width())) + " px high, has " +
               std::to_string(l->height());
      return std::nullopt;
    }
    need = TextSize(fm, l->text(), Qt::TextExpandTabs | (l->buddy() ? Qt::TextShowMnemonic : 0));
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    if (g->title().isEmpty()) return std::nullopt;
    room = QSize(g->width(), g->height());
    need = QSize(fm.horizontalAdvance(g->title()) + 4, fm.height());
    if (g->isCheckable()) need.rwidth() += g->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, g) + 4;
  } else {
    return std::nullopt;
  }
  if (need.width() <= room.width() && need.height() <= room.height() + 1) return std::nullopt;
  return Name(w) + " needs " + std::to_string(need.width()) + "x" + std::to_string(need.height()) + " px, has " +
         std::to_string(room.width()) + "x" + std::to_string(room.height());
}

// Widgets whose children are their own parts, not controls of the window.
inline bool IsLeaf(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QMenuBar*>(w) ||
         (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w));
}

// A connecting line drawn between controls, not a control.
inline bool IsLine(const QWidget* w) {
  auto* f = qobject_cast<const QFrame*>(w);
  return f && (f->frameShape() == QFrame::HLine || f->frameShape() == QFrame::VLine);
}

// A frame that draws controls on it: a group box or a framed plain frame.
inline bool IsFrame(const QWidget* w) {
  if (qobject_cast<const QGroupBox*>(w)) return true;
  auto* f = qobject_cast<const QFrame*>(w);
  return f && f->metaObject() == &QFrame::staticMetaObject && f->frameShape() != QFrame::NoFrame;
}

inline void CheckContainer(QWidget* container, std::vector<std::string>& faults) {
  std::vector<QWidget*> shown;
  for (QWidget* c : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!c->isWindow() && c->isVisible() && c->width() > 0 && c->height() > 0) shown.push_back(c);
  const auto* scroll = qobject_cast<QScrollArea*>(container);
  for (QWidget* c : shown) {
    // A scroll area's contents may be larger than its view: that is what it scrolls.
    const bool scrolled = scroll && c == scroll->widget();
    if (!scrolled && !QRect(QPoint(), container->size()).contains(c->geometry()))
      faults.push_back(Name(c) + " at " + RectText(c->geometry()) + " lies outside " + Name(container) + " (" +
                       RectText(QRect(QPoint(), container->size())) + ")");
    if (auto f = CaptionFault(c)) faults.push_back(*f);
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      QWidget *a = shown[i], *b = shown[j];
      if (!a->geometry().intersects(b->geometry())) continue;
      if (IsLine(a) || IsLine(b)) {
        // A connecting line may touch the controls it joins, not run across one.
        if ((a->geometry() & b->geometry()).width() > 2 && !IsLine(a) + !IsLine(b) == 1)
          faults.push_back(Name(a) + " at " + RectText(a->geometry()) + " runs across " + Name(b) + " at " +
                           RectText(b->geometry()));
        continue;
      }
      // A control drawn on a frame that holds it whole.
      if ((IsFrame(a) && a->geometry().contains(b->geometry())) || (IsFrame(b) && b->geometry().contains(a->geometry())))
        continue;
      faults.push_back(Name(a) + " at " + RectText(a->geometry()) + " overlaps " + Name(b) + " at " +
                       RectText(b->geometry()));
    }
  for (QWidget* c : shown) {
    if (auto* view = qobject_cast<QGraphicsView*>(c); view && view->scene()) {
      // Chart texts (axis labels, titles): none cut short for want of room.
      for (QGraphicsItem* item : view->scene()->items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible() && t->toPlainText().endsWith("..."))
          faults.push_back(Name(view) + " shows a text cut to \"" + t->toPlainText().toStdString() + "\"");
    }
    if (scroll && c != scroll->widget()) continue;  // the scroll bars and their corner
    if (!IsLeaf(c)) CheckContainer(c, faults);
  }
}

// Everything wrong with the layout of a shown window.
inline std::vector<std::string> LayoutFaults(QWidget* window) {
  std::vector<std::string> faults;
  QApplication::processEvents();
  const QRect area = window->screen()->availableGeometry();
  if (!area.contains(window->frameGeometry()))
    faults.push_back("the window at " + RectText(window->frameGeometry()) + " is not inside the screen's area " +
                     RectText(area));
  CheckContainer(window, faults);
  // A window that scrolls its contents uses the room it has in the direction it cuts.
  for (const QScrollArea* scroll : window->findChildren<QScrollArea*>()) {
    if (!scroll->isVisible() || !scroll->widget() || scroll->window() != window) continue;
    const QSize shown = scroll->viewport()->size(), whole = scroll->widget()->size();
    const QRect f = window->frameGeometry();
    if ((whole.height() > shown.height() && f.height() < area.height() - 8) ||
        (whole.width() > shown.width() && f.width() < area.width() - 8))
      faults.push_back("the window at " + RectText(f) + " scrolls its contents (" + RectText(QRect(QPoint(), whole)) +
                       " in " + RectText(QRect(QPoint(), shown)) + ") but leaves room on the screen");
  }
  return faults;
}

}  // namespace vorn::test
