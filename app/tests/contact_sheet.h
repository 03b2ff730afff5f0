/*
 * Paints captioned pixmaps into one white image, left to right and then down in the order given.
 */
#pragma once
// A contact sheet of window pictures: three to a row, each under its caption.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace vorn::test {

inline QImage ContactSheet(const std::vector<std::pair<QString, QPixmap>>& shots, int cellWidth = 420,
                           int cellHeight = 340) {
  constexpr int kCaption = 22, kColumns = 3;
  // Rounds up, so 4 shots give (4 + 2) / 3 = 2 rows.
  const int rows = static_cast<int>((shots.size() + kColumns - 1) / kColumns);
  // Without shots one blank row remains, as an image of zero height could not be painted on.
  QImage sheet(kColumns * cellWidth, std::max(1, rows) * cellHeight, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  QFont f = p.font();
  f.setPixelSize(14);
  p.setFont(f);
  for (size_t i = 0; i < shots.size(); ++i) {
    const int x = static_cast<int>(i % kColumns) * cellWidth, y = static_cast<int>(i / kColumns) * cellHeight;
    p.setPen(Qt::black);
    p.drawText(QRect(x + 4, y, cellWidth - 8, kCaption), Qt::AlignVCenter | Qt::AlignLeft, shots[i].first);
    // By default a picture fits into 412 by 312 pixels and keeps its proportions.
    const QPixmap scaled = shots[i].second.scaled(cellWidth - 8, cellHeight - kCaption - 6, Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation);
    p.drawPixmap(x + 4, y + kCaption, scaled);
    p.setPen(Qt::gray);
    // The outline runs one pixel outside the picture and covers none of it.
    p.drawRect(x + 3, y + kCaption - 1, scaled.width() + 1, scaled.height() + 1);
  }
  p.end();
  return sheet;
}

}  // namespace vorn::test
