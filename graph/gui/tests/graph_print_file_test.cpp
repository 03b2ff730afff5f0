// Print Graphics through the stock printer dialog into a PDF file: a pipe or a device
// named as the file is refused at once, a full disk is said and keeps the old print.

#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace vorn
