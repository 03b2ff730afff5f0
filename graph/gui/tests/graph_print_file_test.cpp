// Print Graphics through the stock printer dialog into a PDF file: a pipe or a device
// named as the file is refused at once, a full disk is said and keeps the old print.

#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>

#include <filesystem>
#include <regex>
#include <string>

#include "base/text_file.h"
#include "controls/gui/print_target.h"
#include "controls/gui/tests/print_dialog_driver.h"
#include "graph/graph_display.h"
#include "graph/graph_print.h"
#include "graph/gui/print_devices.h"
#include "platform/tests/qt_test_app.h"
#include "sweep/display_channels.h"

namespace vorn {
namespace {

TEST(PrintGraphics, PrintFilesAreCheckedAndWrittenWhole) {
  TestApp();
  TestServices ts;
  const Services svc = ts.Get();
  VnaState state;
  SetDisplayChannelDefaults(state.display);
  GraphDisplay graph(state, svc, 320, 200);
  graph.Redraw(0);
  GraphLabelController label(state.label, svc, [] { return std::string("d"); });
  ImageWriter writer;
  GraphicsCommandLinks links;
  links.ChoosePrinter = [] { return ChoosePrinterWithDialog(nullptr); };
  GraphicsCommands commands(state, graph, label, writer, svc, links);
  ExpectPrintFilesKeptSafe(
      [&] {
        ts.prompter.shown.clear();
        commands.PrintGraphics_Click();
        const auto said = ts.prompter.MessageTexts();
        return said.empty() ? std::string() : said.back();
      },
      std::filesystem::path(::testing::TempDir()) / "vorn_graph_print_file");
}

// A print to a file keeps what the dialog chose of the printer: a grey-scale print is
// another document than the colour print of the same drawing.
TEST(PrintGraphics, APrintToAFileKeepsTheColourModeChosen) {
  TestApp();
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "vorn_print_colour_mode";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto print = [&](QPrinter::ColorMode mode, const char* name) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir / name).string()));
    printer.setColorMode(mode);
    EXPECT_EQ(PrintOnto(printer, [](QPainter& p) { p.fillRect(QRect(10, 10, 400, 300), QColor(200, 30, 40)); }), "");
    std::string pdf;
    EXPECT_TRUE(ReadWholeFile((dir / name).string(), pdf).ok);
    // The time of the print is the one part that differs between two prints.
    return std::regex_replace(pdf, std::regex("/CreationDate \\([^)]*\\)"), "");
  };
  const std::string colour = print(QPrinter::Color, "colour.pdf");
  const std::string grey = print(QPrinter::GrayScale, "grey.pdf");
  const std::string colourAgain = print(QPrinter::Color, "colour2.pdf");
  ASSERT_FALSE(colour.empty());
  EXPECT_EQ(colour, colourAgain);
  EXPECT_NE(colour, grey);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vorn
