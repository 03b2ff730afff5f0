#pragma once
// Where a print goes: the printer dialog and the device a print draws on.
//
// The dialog's own check of a print file ("Print to File (PDF)") opens the named file for
// appending before it accepts, which on a pipe waits for a reader and freezes the
// program. The name is therefore checked first, without blocking, by the rule of every
// file the program writes (CheckFileCreatable): a regular file the user may write or a
// new name in a folder the user may write; a pipe, a device, a folder or a name that
// cannot be written is refused with a message and the dialog stays open.
//
// A print to a file is drawn into memory with the printer's page set-up and then written
// like every other file of the program (WriteFileReplacing): to a temporary beside the
// file, flushed, and renamed into place only when the document is complete. A failure
// (a full disk, say) is reported and leaves the file that was there whole.

#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QPainter;
class QWidget;

namespace vorn {

// The printer dialog on `printer`, without page ranges: true when the user chose to
// print. A print file's name is checked when OK is pressed (see above).
bool RunPrinterDialog(QPrinter& printer, QWidget* parent);

// Why a print could not be written to the file `name` (checked without blocking); empty
// when it could.
std::string PrintFileRefusal(const QString& name);

// A print to a PDF file: a printer set up as the one it stands for (page layout,
// resolution, colour mode, document name), whose PDF goes to an anonymous file in memory
// until Finish writes it.
class PdfPrintFile final : public QPrinter {
public:
  explicit PdfPrintFile(const QPrinter& printer);
  ~PdfPrintFile() override;
  PdfPrintFile(const PdfPrintFile&) = delete;
  PdfPrintFile& operator=(const PdfPrintFile&) = delete;
  // After the painter ended: the document checked complete and written into place. The
  // failure's text, empty on success.
  std::string Finish();

private:
  QString file_;
  int memory_ = -1;  // the anonymous file the PDF is written to
};

// The print file standing for `printer` when it prints to a PDF file; null when it
// prints on a printer.
std::unique_ptr<PdfPrintFile> PrintFileOf(const QPrinter& printer);

// One print: `draw` paints on an active painter on the printer or, for a print to a
// file, on its PDF, which is then written into place. The failure's text, empty on
// success ("Printer error" when the printer cannot be drawn on).
std::string PrintOnto(QPrinter& printer, const std::function<void(QPainter&)>& draw);

}  // namespace vorn
