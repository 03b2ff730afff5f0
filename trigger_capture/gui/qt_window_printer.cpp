#include "trigger_capture/gui/qt_window_printer.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>

namespace vorn {

WindowPrinter::Choice QtWindowPrinter::ChoosePrinter(std::string& error) {
  QPrintDialog dialog(&printer_, &window_);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (dialog.exec() != QDialog::Accepted) return Choice::Cancelled;
  if (!printer_.isValid()) {
    error = "Printer error";
    return Choice::Failed;
  }
  return Choice::Print;
}

std::string QtWindowPrinter::PrintWindow() {
  window_.activateWindow();
  const QPixmap picture = window_.grab();
  QPainter painter;
  if (!painter.begin(&printer_)) return "Printer error";
  const QRect page = painter.viewport();
  const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
  painter.drawPixmap(QRect(page.topLeft(), size), picture);
  painter.end();
  return {};
}

void QtWindowPrinter::BusyPointer(bool on) {
  if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

}  // namespace vorn
