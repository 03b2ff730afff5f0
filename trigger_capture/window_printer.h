#pragma once
// Printing a dialog's window: the printer set-up dialog, then the window's picture fitted
// to one page. The program puts the desktop's printing behind it; tests record.

#include <string>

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

}  // namespace vorn
