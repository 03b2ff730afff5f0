/*
 * Grabs a widget as a pixmap and draws it scaled on one page, with the printer either chosen in a
 * dialog or set up for a PDF file.
 */
#include "controls/gui/dialog_print.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QWidget>

#include "controls/gui/print_target.h"

namespace vorn {

std::string PrintPictureToFitPage(QPrinter& printer, QWidget& widget) {
  const QPixmap picture = widget.grab();
  return PrintOnto(printer, [&picture](QPainter& painter) {
    const QRect page = painter.viewport();
    QSize size = picture.size();
    // A 400x300 picture on a 1000x1400 page is fitted into 800x1120 and becomes 800x600; the
    // margins below are then 80 and 60, taken from the drawn size, not the page.
    size.scale(static_cast<int>(page.width() * 0.8), static_cast<int>(page.height() * 0.8), Qt::KeepAspectRatio);
    const QRect target(static_cast<int>(size.width() * 0.1), static_cast<int>(size.height() * 0.1), size.width(),
                       size.height());
    painter.drawPixmap(target, picture);
  });
}

std::string PrintDialogOf(QWidget& widget) {
  QPrinter printer(QPrinter::HighResolution);
  if (!RunPrinterDialog(printer, &widget)) return "cancel";
  widget.repaint();
  return PrintPictureToFitPage(printer, widget);
}

std::string PrintDialogToPdf(QWidget& widget, const QString& pdfPath) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdfPath);
  return PrintPictureToFitPage(printer, widget);
}

}  // namespace vorn
