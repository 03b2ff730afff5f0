#pragma once
// WindowPrinter on Qt Print Support: the printer set-up dialog, then the window's
// picture scaled to fit the page (orientation as chosen).

#include <QPrinter>
#include <QWidget>

#include "trigger_capture/window_printer.h"

namespace vorn {

class QtWindowPrinter final : public WindowPrinter {
public:
  // pageFraction: the part of the page's width and height the picture may take (it is
  // centred then); 1 fills the page.
  explicit QtWindowPrinter(QWidget& window, double pageFraction = 1.0)
      : window_(window), pageFraction_(pageFraction) {}
  Choice ChoosePrinter(std::string& error) override;
  std::string PrintWindow() override;
  void BusyPointer(bool on) override;
  // The printer the next print goes to (tests print to a PDF file).
  QPrinter& Printer() { return printer_; }

private:
  QWidget& window_;
  double pageFraction_;
  QPrinter printer_;
};

}  // namespace vorn
