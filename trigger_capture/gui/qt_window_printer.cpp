/*
 * Shows the printer set-up dialog, then draws a grabbed picture of the window on the same
 * printer_, so the settings chosen in ChoosePrinter are the ones PrintWindow draws with.
 */
#include "trigger_capture/gui/qt_window_printer.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include "controls/gui/print_target.h"

namespace vorn {

WindowPrinter::Choice QtWindowPrinter::ChoosePrinter(std::string& error) {
  if (!RunPrinterDialog(printer_, &window_)) return Choice::Cancelled;
  if (!printer_.isValid()) {
    error = "Printer error";
    return Choice::Failed;
  }
  return Choice::Print;
}

std::string QtWindowPrinter::PrintWindow() {
  window_.activateWindow();
  const QPixmap picture = window_.grab();
  return PrintOnto(printer_, [&](QPainter& painter) {
    const QRect page = painter.viewport();
    const QSize room(static_cast<int>(page.width() * pageFraction_), static_cast<int>(page.height() * pageFraction_));
    // Keeps the picture's proportions: a 1000 by 800 page at fraction 0.5 gives room for 500 by
    // 400, and a 1000 by 500 picture becomes 500 by 250.
    const QSize size = picture.size().scaled(room, Qt::KeepAspectRatio);
    const QPoint corner = pageFraction_ >= 1.0 ? page.topLeft()
                                                : page.topLeft() + QPoint((page.width() - size.width()) / 2,
                                                                          (page.height() - size.height()) / 2);
    painter.drawPixmap(QRect(corner, size), picture);
  });
}

// Qt stacks override cursors, so each call with true needs one with false.
void QtWindowPrinter::BusyPointer(bool on) {
  if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

}  // namespace vorn
