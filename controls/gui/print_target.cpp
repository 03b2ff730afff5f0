/*
 * Runs the printer dialog and carries out drawing on the chosen printer. Output to a named PDF
 * file takes a detour: PrintOnto() draws on a PdfPrintFile, which collects the document in an
 * anonymous memory file, and Finish() writes it to the real name once it is complete. Other
 * printers are drawn on directly. Failures come back as text, and an empty string means success.
 */
#include "controls/gui/print_target.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <string_view>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text_file.h"

namespace vorn {

namespace {

constexpr const char* kPrinterError = "Printer error";

std::string NamedFailure(const char* what, const std::string& error, const QString& name) {
  return std::string(what) + " " + error + ": " + name.toStdString();
}

// A PDF document ends with its end-of-file marker, perhaps followed by a line end.
bool CompletePdf(std::string_view pdf) {
  while (!pdf.empty() && (pdf.back() == '\n' || pdf.back() == '\r')) pdf.remove_suffix(1);
  constexpr std::string_view kEnd = "%%EOF";
  // Both ends are checked: "%PDF-1.4 ... %%EOF" passes with or without a final newline, while a
  // document cut off before its end marker fails.
  return pdf.substr(0, 5) == "%PDF-" && pdf.size() >= kEnd.size() && pdf.substr(pdf.size() - kEnd.size()) == kEnd;
}

// Puts the name check in front of the dialog's own check of the print file. The dialog's
// OK runs its private check, which opens the file; that slot now runs only after the
// name passed. Without the parts this relies on, the dialog stays as it is.
void CheckPrintFileFirst(QPrintDialog& dialog) {
  auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
  // These are internals of Qt's dialog, found by name at run time, so each is tested before
  // anything is rewired.
  if (buttons == nullptr || name == nullptr || dialog.metaObject()->indexOfMethod("_q_checkFields()") < 0) return;
  // Qt's own connection has to go first, or OK would still run its check without waiting for the
  // name check.
  QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, name] {
    if (name->isEnabled()) {
      const std::string refusal = PrintFileRefusal(name->text());
      if (!refusal.empty()) {
        QMessageBox::warning(&dialog, dialog.windowTitle(), QString::fromStdString(refusal));
        // Returning here leaves the dialog open, so the user can enter another name.
        return;
      }
    }
    QMetaObject::invokeMethod(&dialog, "_q_checkFields");
  });
}

}  // namespace

bool RunPrinterDialog(QPrinter& printer, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  CheckPrintFileFirst(dialog);
  return dialog.exec() == QDialog::Accepted;
}

std::string PrintFileRefusal(const QString& name) {
  const FileResult r = CheckFileCreatable(name.toStdString());
  return r.ok ? std::string() : NamedFailure("The print file cannot be written.", r.error, name);
}

// Takes over the settings of the chosen printer, so the drawing has the same resolution and page
// layout, but sends the output to the memory file through its /proc/self/fd path. The real file
// name is kept only for Finish().
PdfPrintFile::PdfPrintFile(const QPrinter& printer)
    : QPrinter(QPrinter::HighResolution), file_(printer.outputFileName()),
      memory_(static_cast<int>(::memfd_create("vorn-print", MFD_CLOEXEC))) {
  setOutputFormat(QPrinter::PdfFormat);
  setPdfVersion(printer.pdfVersion());
  setResolution(printer.resolution());
  setFullPage(printer.fullPage());
  setPageLayout(printer.pageLayout());
  setColorMode(printer.colorMode());
  setDocName(printer.docName());
  setCreator(printer.creator());
  // Without the anonymous file the printer has no file to write and cannot be drawn on.
  setOutputFileName(memory_ >= 0 ? QStringLiteral("/proc/self/fd/%1").arg(memory_) : QString());
}

PdfPrintFile::~PdfPrintFile() {
  if (memory_ >= 0) ::close(memory_);
}

// Call this after the painter has ended, since the end of the PDF is written only then.
std::string PdfPrintFile::Finish() {
  std::string pdf;
  struct stat st {};
  if (memory_ < 0 || ::fstat(memory_, &st) != 0 || st.st_size < 0)
    return NamedFailure("The print file was not written.", "The document is incomplete", file_);
  pdf.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  // pread() may return fewer bytes than asked, so reading goes on until the whole size is in or a
  // read fails.
  while (got < pdf.size()) {
    const ssize_t n = ::pread(memory_, pdf.data() + got, pdf.size() - got, static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  // Dropping the unread tail leaves a short read without its end marker, so the check below
  // reports it as incomplete.
  pdf.resize(got);
  if (!CompletePdf(pdf)) return NamedFailure("The print file was not written.", "The document is incomplete", file_);
  const FileResult r = WriteFileReplacing(file_.toStdString(), pdf);
  return r.ok ? std::string() : NamedFailure("The print file was not written.", r.error, file_);
}

// Returns null when the printer can be drawn on directly, that is, when it has another format or
// no file name.
std::unique_ptr<PdfPrintFile> PrintFileOf(const QPrinter& printer) {
  if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return nullptr;
  return std::make_unique<PdfPrintFile>(printer);
}

std::string PrintOnto(QPrinter& printer, const std::function<void(QPainter&)>& draw) {
  // Declared before the painter, so it is destroyed after it and the painter never outlives its
  // device.
  const std::unique_ptr<PdfPrintFile> file = PrintFileOf(printer);
  QPainter painter;
  if (!painter.begin(file ? static_cast<QPrinter*>(file.get()) : &printer)) return kPrinterError;
  draw(painter);
  // end() must come before Finish(), which reads back what the painter has written.
  if (!painter.end()) return kPrinterError;
  return file ? file->Finish() : std::string();
}

}  // namespace vorn
