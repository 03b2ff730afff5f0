// Builds a help document: reads a Markdown source and writes it as a PDF with Qt's text
// document and PDF writer (A4, 20 mm margins). Written to a temporary name and renamed
// into place, so a failed run leaves no half-written document.
//
//   make_help_pdf <source.md> <output.pdf> <title>

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_help_pdf <source.md> <output.pdf> <title>\n");
    return 2;
  }
  // No display is needed to lay out text.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  QFile in(QString::fromLocal8Bit(argv[1]));
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "make_help_pdf: cannot read %s\n", argv[1]);
    return 1;
  }
  const QString text = QString::fromUtf8(in.readAll());

  const QString output = QString::fromLocal8Bit(argv[2]);
  const QString temp = output + ".part";
  {
    QPdfWriter pdf(temp);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    pdf.setResolution(300);
    pdf.setTitle(QString::fromLocal8Bit(argv[3]));
    pdf.setCreator(QStringLiteral("VornVNA3"));

    QTextDocument doc;
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(10.5);
    doc.setDefaultFont(font);
    doc.setMarkdown(text);
    doc.print(&pdf);
  }
  QFile::remove(output);
  if (!QFile::rename(temp, output)) {
    std::fprintf(stderr, "make_help_pdf: cannot write %s\n", argv[2]);
    QFile::remove(temp);
    return 1;
  }
  return 0;
}
