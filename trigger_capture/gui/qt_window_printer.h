#pragma once
// WindowPrinter on Qt Print Support: the printer set-up dialog, then the window's
// picture scaled to fit the page (orientation as chosen).

#include <QPrinter>
#include <QWidget>

#include "trigger_capture/window_printer.h"

namespace vorn {

class QtWindowPrinter final : public WindowPrinter {
public:
  explicit QtWindowPrinter(QWidget& window) : window_(window) {}
  Choice ChoosePrinter(std::string& error) override;
  std::string PrintWindow() override;
  void BusyPointer(bool on) override;
  // The printer the next print goes to (tests print to a PDF file).
  QPrinter& Printer() { return printer_; }

private:
  QWidget& window_;
  QPrinter printer_;
};

}  // namespace vorn
