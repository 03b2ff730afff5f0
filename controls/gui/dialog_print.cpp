#include "controls/gui/dialog_print.h"

#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

namespace vorn {

void PrintPictureToFitPage(QPrinter& printer, QWidget& widget) {
  const QPixmap picture = widget.grab();
  QPainter painter(&printer);
  const QRect page = painter.viewport();
  QSize size = picture.size();
  size.scale(static_cast<int>(page.width() * 0.8), static_cast<int>(page.height() * 0.8), Qt::KeepAspectRatio);
  const QRect target(static_cast<int>(size.width() * 0.1), static_cast<int>(size.height() * 0.1), size.width(),
                     size.height());
  painter.drawPixmap(target, picture);
  painter.end();
}

std::string PrintDialogOf(QWidget& widget) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, &widget);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (dialog.exec() != QDialog::Accepted) return "cancel";
  widget.repaint();
  PrintPictureToFitPage(printer, widget);
  return {};
}

std::string PrintDialogToPdf(QWidget& widget, const QString& pdfPath) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdfPath);
  PrintPictureToFitPage(printer, widget);
  return {};
}

}  // namespace vorn
