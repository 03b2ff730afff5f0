/*
 * Picks a printer through the dialog, and prints the window in front by way of that choice. A
 * choice comes back as cancelled, with an error text, or with a device and, for a print file, a
 * finish step.
 */
#include "graph/gui/print_devices.h"

#include <QApplication>
#include <QPrinter>
#include <QWidget>

#include "controls/gui/print_target.h"

namespace vorn {

PrinterChoice ChoosePrinterWithDialog(QWidget* parent) {
  PrinterChoice c;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!RunPrinterDialog(*printer, parent)) {
    c.cancelled = true;
    return c;
  }
  if (!printer->isValid()) {
    c.error = "The printer cannot be used.";
    return c;
  }
  if (std::unique_ptr<PdfPrintFile> file = PrintFileOf(*printer)) {
    // The lambda holds a plain pointer to the file that c.device owns, so finish may run only
    // while that device lives.
    c.finish = [f = file.get()] { return f->Finish(); };
    c.device = std::move(file);
  } else {
    c.device = std::move(printer);
  }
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
  // If the dialog did not become the active window, the window holding it is grabbed directly.
  const QImage picture = dialog != nullptr && QApplication::activeWindow() != dialog ? dialog->window()->grab().toImage()
                                                                                     : CopyForegroundWindow();
  PrintPictureOnPage(*c.device, picture);
  if (c.finish) error = c.finish();
  return error.empty();
}

}  // namespace vorn
