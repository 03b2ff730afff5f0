#pragma once
// Printing a dialog: its picture drawn as large as fits in 80 % of the page, keeping its
// aspect ratio, 10 % of the drawn size from the page's top-left corner.

#include <QString>

#include <string>

class QPrinter;
class QWidget;

namespace vorn {

// Draws the widget's picture on the printer's page and ends the document (a print to a
// file is written into place then): the failure's text, empty on success.
std::string PrintPictureToFitPage(QPrinter& printer, QWidget& widget);
// The printer dialog, then the picture: "" when printed, "cancel" when cancelled, else
// the failure's text.
std::string PrintDialogOf(QWidget& widget);
// Into a PDF file without asking (tests, unattended use); as PrintDialogOf.
std::string PrintDialogToPdf(QWidget& widget, const QString& pdfPath);

}  // namespace vorn
