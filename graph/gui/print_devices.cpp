#include "graph/gui/print_devices.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

namespace vorn {

PrinterChoice ChoosePrinterWithDialog(QWidget* parent) {
  PrinterChoice c;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(printer.get(), parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (dialog.exec() != QDialog::Accepted) {
    c.cancelled = true;
    return c;
  }
  if (!printer->isValid()) {
    c.error = "The printer cannot be used.";
    return c;
  }
  c.device = std::move(printer);
  return c;
}

QImage CopyForegroundWindow() {
  QWidget* w = QApplication::activeWindow();
  if (w == nullptr) return {};
  return w->grab().toImage();
}

bool PrintForegroundWindow(QWidget* dialog, std::string& error) {
  PrinterChoice c = ChoosePrinterWithDialog(dialog);
  if (c.cancelled) return false;
  if (!c.device) {
    error = c.error;
    return false;
  }
  if (dialog != nullptr) {
    dialog->activateWindow();
    dialog->raise();
  }
  const QImage picture = dialog != nullptr && QApplication::activeWindow() != dialog ? dialog->window()->grab().toImage()
                                                                                     : CopyForegroundWindow();
  PrintPictureOnPage(*c.device, picture);
  return true;
}

}  // namespace vorn
