#pragma once
// The platform's side of printing: the printer dialog (print set-up, the orientation
// chosen there) and the capture of the window in front for the utility dialogs' Print
// buttons.

#include <QImage>

#include "graph/graph_print.h"

class QWidget;

namespace vorn {

// The printer dialog; the printer chosen, or cancelled.
PrinterChoice ChoosePrinterWithDialog(QWidget* parent);

// The whole window in front, frame included where the platform gives it; an empty
// picture when no window of the program is active.
QImage CopyForegroundWindow();

// A utility dialog's Print button: printer dialog, then the window in front on one page.
// Cancel is silent; other failures give their text.
bool PrintForegroundWindow(QWidget* dialog, std::string& error);

}  // namespace vorn
