#pragma once
// Printing a dialog's window: the printer set-up dialog, then the window's picture fitted
// to one page. The program puts the desktop's printing behind it; tests record.

#include <string>

#include "platform/prompter.h"

namespace vorn {

class WindowPrinter {
public:
  enum class Choice { Print, Cancelled, Failed };
  virtual ~WindowPrinter() = default;
  // Shows the printer set-up dialog; on Failed, error describes why.
  virtual Choice ChoosePrinter(std::string& error) = 0;
  // Prints the window fitted to the page with the orientation chosen; the failure's
  // description, empty on success.
  virtual std::string PrintWindow() = 0;
  // The hourglass on, or the pointer as it was.
  virtual void BusyPointer(bool on) = 0;
};

// A window's "Print" command: the busy pointer, the printer dialog (cancel ends it
// silently), the picture, and any failure shown in a message.
inline void PrintWindowCommand(WindowPrinter& printer, Prompter* prompter) {
  printer.BusyPointer(true);
  std::string error;
  switch (printer.ChoosePrinter(error)) {
    case WindowPrinter::Choice::Cancelled: break;
    case WindowPrinter::Choice::Failed: break;
    case WindowPrinter::Choice::Print: error = printer.PrintWindow(); break;
  }
  printer.BusyPointer(false);
  if (!error.empty() && prompter) prompter->Message(error);
}

}  // namespace vorn
