/*
 * Measures how wide a control must be for its caption and rearranges controls placed by position
 * until the captions fit. The fitting first widens, then sweeps each row left to right to clear
 * overlaps, then right to left to bring it back inside the container, and finally checks all
 * pairs. Each sweep reads the geometry the previous step left, so the steps cannot be reordered.
 * Connecting lines are left out of the fitting and are shortened separately, against the positions
 * the controls have at that time.
 */
#include "app/gui/caption_fit.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <vector>

namespace vorn {

namespace {

constexpr int kGap = 4;  // between neighbours moved apart, pixels
constexpr int kPad = 4;  // beside a caption inside its control

// The huge rectangle keeps the text from being wrapped at its edge. The flags decide what counts:
// with TextShowMnemonic the ampersand of "&Save" adds no width.
int TextWidth(const QWidget* w, const QString& text, int flags) {
  return w->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), flags, text).width();
}

bool IsLine(const QWidget* w) {
  auto* f = qobject_cast<const QFrame*>(w);
  return f && (f->frameShape() == QFrame::HLine || f->frameShape() == QFrame::VLine);
}

bool IsFrame(const QWidget* w) { return qobject_cast<const QGroupBox*>(w) != nullptr; }

int Right(const QWidget* w) { return w->x() + w->width(); }  // one past the last column

// True when the vertical extents overlap. Touching is not enough: a control at y 10 with height 20
// and one at y 30 are in different rows.
bool SameRow(const QWidget* a, const QWidget* b) {
  return a->y() < b->y() + b->height() && b->y() < a->y() + a->height();
}

// A frame with the other control drawn on it.
bool Holds(const QWidget* a, const QWidget* b) {
  return (IsFrame(a) && a->geometry().contains(b->geometry())) || (IsFrame(b) && b->geometry().contains(a->geometry()));
}

// The narrowest a control may become: its caption, or for a frame the controls it holds.
int NarrowestWidth(const QWidget* w) {
  if (!IsFrame(w)) return CaptionWidth(w);
  // Child positions are relative to the frame, so a child at x 10 with width 80 needs a frame of
  // 92, with 2 for the border.
  int right = 0;
  for (const QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!c->isHidden() && !IsLine(c)) right = std::max(right, Right(c));
  return right + 2;
}

}  // namespace

int CaptionWidth(const QWidget* control) {
  if (auto* b = qobject_cast<const QPushButton*>(control)) {
    if (b->text().isEmpty()) return 0;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    // initFrom does not set this, and a style may reserve extra room around an auto-default
    // button.
    if (b->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    // The style's own frame is what remains of the present width once the contents are taken off.
    const int frame = opt.rect.width() - b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
    return TextWidth(b, b->text(), Qt::TextShowMnemonic) + frame + kPad;
  }
  if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control)) {
    auto* b = static_cast<const QAbstractButton*>(control);
    if (b->text().isEmpty()) return 0;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const auto element =
        qobject_cast<const QCheckBox*>(control) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
    const int indicator = opt.rect.width() - b->style()->subElementRect(element, &opt, b).width();
    return TextWidth(b, b->text(), Qt::TextShowMnemonic) + indicator + kPad / 2;
  }
  if (auto* l = qobject_cast<const QLabel*>(control)) {
    if (l->text().isEmpty()) return 0;
    return TextWidth(l, l->text(), Qt::TextExpandTabs) + 2 * (l->margin() + l->frameWidth()) + kPad / 2;
  }
  // Other kinds of control report no need, so the fitting never widens them.
  return 0;
}

bool FitCaptionsInContainer(QWidget* container, int width) {
  if (width < 0) width = container->width();
  // isHidden tells whether a control was explicitly hidden, so this also works before the
  // container is shown, when isVisible would be false for all of them.
  std::vector<QWidget*> items;
  for (QWidget* c : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!c->isWindow() && !c->isHidden() && !IsLine(c)) items.push_back(c);
  const int border = IsFrame(container) ? 2 : 0;
  const int innerRight = width - border;
  std::vector<QWidget*> grown;
  for (QWidget* c : items)
    if (const int need = CaptionWidth(c); need > c->width()) {
      c->resize(need, c->height());
      grown.push_back(c);
    }
  std::stable_sort(items.begin(), items.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
  // Visits the controls of the same row that start at or right of item i, leaving out a frame and
  // what lies on it. Positions are read at each visit, so earlier moves count.
  const auto neighbours = [&](size_t i, auto&& visit) {
    for (size_t j = 0; j < items.size(); ++j)
      if (j != i && items[j]->x() >= items[i]->x() && SameRow(items[i], items[j]) && !Holds(items[i], items[j]))
        visit(items[j]);
  };
  // Left to right: each control clears the ones after it in its row.
  for (size_t i = 0; i < items.size(); ++i) {
    QWidget* a = items[i];
    const bool grew = std::find(grown.begin(), grown.end(), a) != grown.end();
    neighbours(i, [&](QWidget* b) {
      // Of two controls with the same x the wider stays, and the narrower is moved past it on the
      // wider one's turn.
      if (b->x() == a->x() && b != a && Right(b) > Right(a)) return;  // b clears a instead
      const bool overlaps = Right(a) > b->x();
      // Controls that did not grow keep a small gap they were placed with. One grown to end at 98
      // before a neighbour at 100 has less than 4 pixels: a button pushes the neighbour to 102,
      // while a label may stay at 98.
      if (!overlaps && !(grew && Right(a) + kGap > b->x())) return;
      const bool narrows = qobject_cast<QLabel*>(a) || IsFrame(a);
      const int width = b->x() - (IsFrame(a) ? 0 : kGap / 2) - a->x();
      if (narrows && width >= NarrowestWidth(a))
        a->resize(width, a->height());
      else
        b->move(Right(a) + kGap, b->y());
    });
  }
  // Right to left: a row past the right edge comes back inside.
  std::stable_sort(items.begin(), items.end(), [](const QWidget* a, const QWidget* b) { return a->x() > b->x(); });
  bool fits = true;
  for (size_t i = 0; i < items.size(); ++i) {
    QWidget* a = items[i];
    // Controls further right have already been placed. With an inner edge of 198, a 60 wide
    // control at 150 moves to 138; a 60 wide one before it at 80 must then end by 134 and moves to
    // 74.
    int limit = innerRight;
    neighbours(i, [&](QWidget* b) {
      if (b->x() > a->x()) limit = std::min(limit, b->x() - kGap);
    });
    if (Right(a) > limit) a->move(limit - a->width(), a->y());
    if (a->x() < border) fits = false;
  }
  // A control sitting on a frame's bottom edge moves up inside it where there is room.
  if (border > 0)
    for (QWidget* a : items) {
      const int excess = a->y() + a->height() - (container->height() - border);
      if (excess <= 0) continue;
      // The raise stops at the top border. In a frame 100 high, a control at y 80 with height 22
      // ends 4 below the inner edge of 98 and moves to y 76.
      const QRect raised = a->geometry().translated(0, -std::min(excess, a->y() - border));
      if (std::none_of(items.begin(), items.end(),
                       [&](const QWidget* b) { return b != a && !Holds(a, b) && raised.intersects(b->geometry()); }))
        a->setGeometry(raised);
    }
  // What is left overlapping or outside could not be fitted.
  for (size_t i = 0; i < items.size(); ++i) {
    if (Right(items[i]) > width) fits = false;
    for (size_t j = i + 1; j < items.size(); ++j)
      if (items[i]->geometry().intersects(items[j]->geometry()) && !Holds(items[i], items[j])) fits = false;
  }
  // False undoes nothing: the new sizes and positions stay, and a caller that tries again starts
  // from them.
  return fits;
}

void TrimLinesToControls(QWidget* container) {
  const auto children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* line : children) {
    if (!IsLine(line) || line->isHidden()) continue;
    // The ends only move inward. A line from 50 to 200 with controls at 30 to 80 and 180 to 240 is
    // cut to 80 to 180.
    int left = line->x(), right = Right(line);
    for (const QWidget* c : children) {
      if (c == line || c->isHidden() || c->isWindow() || IsLine(c) || !SameRow(c, line)) continue;
      if (c->x() <= left && left < Right(c)) left = Right(c);
      if (c->x() < right && right <= Right(c)) right = c->x();
    }
    // The width is kept at 1 or more when the two ends meet or cross.
    line->setGeometry(left, line->y(), std::max(1, right - left), line->height());
  }
}

}  // namespace vorn
