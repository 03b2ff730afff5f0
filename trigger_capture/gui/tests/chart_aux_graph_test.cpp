// The dialog's graph on Qt Charts, offscreen: the plots drive it through its interface;
// a picture of 16 sweeps of S21 is grabbed for a look.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLegendMarker>
#include <QValueAxis>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "base/text_file.h"

#include "controls/gui/tests/print_dialog_driver.h"
#include "platform/tests/qt_test_app.h"
#include "trigger_capture/capture_plots.h"
#include "trigger_capture/gui/chart_aux_graph.h"
#include "trigger_capture/gui/qt_window_printer.h"

namespace vorn {
namespace {

// Fills only the S21 parts, plots all sixteen sweeps and checks the series that reach the chart.
TEST(ChartAuxGraphTest, SixteenSweepsOfS21) {
  TestApp();
  CaptureSet set;
  set.CaptStartFreq = 1e6;
  set.CaptStepFreq = 1e6;
  set.CaptNumPoints = 201;
  set.CaptStopFreq = 201e6;
  for (int s = 1; s <= 16; ++s)
    for (int p = 1; p <= 201; ++p) {
      // The level falls by 0.1 dB per sweep and 10 dB along the sweep: about -3.15 dB at s = 1, p
      // = 1 and -14.6 dB at s = 16, p = 201. Every trace so stays inside the -20 to 0 dB axis.
      const double mag = std::pow(10.0, (-3.0 - 0.1 * s - 10.0 * p / 201.0) / 20.0);
      set.Put(CaptPart::S21Re, p, s, mag * std::cos(0.01 * p), 201, 16);
      set.Put(CaptPart::S21Im, p, s, mag * std::sin(0.01 * p), 201, 16);
    }
  ChartAuxGraph graph;
  graph.View()->resize(900, 500);
  PlotRequest r;
  r.yMin = -20;
  r.yMax = 0;
  // The order is S11, S21, S12, S22, so the second entry selects S21.
  r.params = {false, true, false, false};
  r.list = ParseSweepList("1-16", 16);
  PlotSweeps(graph, set, r);
  ASSERT_EQ(graph.Elements(), 16);
  const auto series = graph.View()->chart()->series();
  // An ASSERT, because series[0] is read next and must exist.
  ASSERT_EQ(series.size(), 16);
  auto* first = qobject_cast<QLineSeries*>(series[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name(), "S21_1");
  EXPECT_EQ(first->count(), 201);
  EXPECT_EQ(first->pen().color(), QColor(127, 102, 200));
  EXPECT_EQ(graph.View()->chart()->title(), "Magnitude (dB)");
  // The picture is written only if VORN_PICTURES names a folder; no check depends on it.
  const char* out = std::getenv("VORN_PICTURES");
  if (out != nullptr) graph.View()->grab().save(QString(out) + "/sot_16_sweeps.png");
}

// The frequency labels are never cut short ("1700..."): where they do not fit the
// room the axis gives each, only every second (fifth, ...) grid line is labelled, and
// the grid keeps all its lines.
TEST(ChartAuxGraphTest, FrequencyLabelsAreWholeAtEveryWidth) {
  TestApp();
  struct Case {
    int width;
    // Pairs narrow and wide graphs with short and long frequency labels, so that both crowded and
    // roomy axes occur.
    double start, stop;
  } cases[] = {{1000, 0.3, 8500}, {700, 0.3, 8500}, {500, 850.13, 1700.27}, {420, 1, 201}, {1400, 0.3, 6000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " px, " + std::to_string(c.start) + " to " + std::to_string(c.stop));
    ChartAuxGraph graph;
    graph.View()->resize(c.width, 400);
    graph.SetGridDivisions(10, 10);
    graph.SetRange(c.start, c.stop, -20, 0);
    graph.View()->show();
    // Lets Qt handle the pending show and layout events, so that the scene holds the final labels
    // when they are read.
    QApplication::processEvents();
    int texts = 0;
    for (QGraphicsItem* item : graph.View()->scene()->items())
      if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible() && !t->toPlainText().isEmpty()) {
        ++texts;
        EXPECT_FALSE(t->toPlainText().endsWith("...")) << t->toPlainText().toStdString();
      }
    // Ten divisions on the y axis have eleven grid lines, hence 11.
    EXPECT_GE(texts, 2 + 11);  // both ends of x and every y label at least
    const auto* x = qobject_cast<QValueAxis*>(graph.View()->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(x, nullptr);
    // Major intervals times the parts each is split into must give the ten divisions: 11 ticks
    // without minor ones, or 6 ticks with one minor tick between them (5 * 2).
    EXPECT_EQ((x->tickCount() - 1) * (x->minorTickCount() + 1), 10);
    graph.View()->hide();
  }
}

// Looks at the content instead of the name, since a picture in the wrong format would still be a
// file. The upper-case BMP shows that the case of the extension does not matter.
TEST(ChartAuxGraphTest, ThePictureIsWrittenInTheFormatOfItsExtension) {
  TestApp();
  ChartAuxGraph graph;
  graph.View()->resize(300, 200);
  const std::string dir = ::testing::TempDir();
  const struct {
    const char* name;
    const char* magic;  // the file's first bytes
  } files[] = {{"sot_g.png", "\x89PNG"}, {"sot_g.jpg", "\xFF\xD8"}, {"sot_g.BMP", "BM"}};
  for (const auto& f : files) {
    const std::string path = dir + "/" + f.name;
    EXPECT_EQ(graph.SavePicture(path), "") << f.name;
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes).ok);
    // A search backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(bytes.rfind(f.magic, 0), 0u) << f.name;
    std::filesystem::remove(path);
  }
  // An unknown extension must give an error text and leave no file behind; a missing folder must
  // give an error too.
  EXPECT_NE(graph.SavePicture(dir + "/sot_g.xyz"), "");
  EXPECT_FALSE(std::filesystem::exists(dir + "/sot_g.xyz"));
  EXPECT_NE(graph.SavePicture(dir + "/no/such/folder/g.png"), "");
}

TEST(QtWindowPrinterTest, PrintsTheWindowOntoAPage) {
  TestApp();
  ChartAuxGraph graph;
  graph.View()->resize(400, 300);
  QtWindowPrinter printer(*graph.View());
  const std::string pdf = ::testing::TempDir() + "/sot_print.pdf";
  // PDF output needs no real printer, and setting it directly bypasses the dialog of
  // ChoosePrinter.
  printer.Printer().setOutputFormat(QPrinter::PdfFormat);
  printer.Printer().setOutputFileName(QString::fromStdString(pdf));
  EXPECT_EQ(printer.PrintWindow(), "");
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(pdf, bytes).ok);
  EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
  std::filesystem::remove(pdf);
}

TEST(QtWindowPrinterTest, PrintFilesAreCheckedAndWrittenWhole) {
  TestApp();
  ChartAuxGraph graph;
  graph.View()->resize(400, 300);
  QtWindowPrinter printer(*graph.View());
  ScriptedPrompter prompter;
  ExpectPrintFilesKeptSafe(
      [&] {
        // Cleared before each run, so that a message from an earlier print is not returned as the
        // result of this one.
        prompter.shown.clear();
        PrintWindowCommand(printer, &prompter);
        // The last message stands for the outcome; an empty string means that the command said
        // nothing.
        const auto said = prompter.MessageTexts();
        return said.empty() ? std::string() : said.back();
      },
      std::filesystem::path(::testing::TempDir()) / "vorn_window_print_file");
}

}  // namespace
}  // namespace vorn
