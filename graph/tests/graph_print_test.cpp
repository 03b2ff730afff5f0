// The graph on a printer page and in an image file: the page rectangle, a PDF of one
// page, the print palette and the label around the commands, and Save Graphics' names.

#include <gtest/gtest.h>

#include <QImageReader>
#include <QPdfWriter>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "graph/graph_display.h"
#include "graph/gui_application.h"
#include "graph/graph_print.h"
#include "sweep/display_channels.h"

namespace vorn {
namespace {

TEST(GraphPrintRect, FitsThePageWithItsMargins) {
  struct Case {
    QSize picture, page;
    QRect rect;
  };
  // The smaller of the two page-to-picture ratios sets the scale, then a margin factor shrinks it.
  // In the third case 500/1000 = 0.5 is below 700/800 = 0.875, so 0.95 x 0.5 = 0.475 gives 475 by
  // 380. A picture without width gives an empty rectangle.
  const Case cases[] = {
      // Portrait page 5.6 picture widths wide: 0.95 x 5.6 of the picture, never wider than the page.
      {{100, 50}, {560, 800}, {0, 50, 532, 266}},
      // Landscape, limited by the height: 0.92 x 2.
      {{400, 300}, {1000, 600}, {0, 48, 736, 552}},
      // A picture larger than the page is shrunk, not dropped.
      {{1000, 800}, {500, 700}, {0, 320, 475, 380}},
      {{0, 10}, {500, 700}, {}},
  };
  for (const Case& c : cases) {
    const QRect r = GraphPrintRect(c.picture, c.page);
    EXPECT_EQ(r, c.rect) << c.picture.width() << "x" << c.picture.height();
    if (!r.isEmpty()) {
      EXPECT_LE(r.right(), c.page.width());
      // QRect's bottom() is top + height - 1, so the second case, 48 + 552 = 600, ends at 599 and
      // still fits a page 600 high.
      EXPECT_LE(r.bottom(), c.page.height());
    }
  }
}

// The offsets are a tenth of the drawn size, not half of the space left over: 0.8 x 1500 = 1200
// wide and 600 high starts at (120, 60).
TEST(PicturePageRect, EightyPercentOfThePrintableAreaAspectKept) {
  // Twice as wide as high on a page 1.5 times as wide as high: limited by the width.
  EXPECT_EQ(PicturePageRect({200, 100}, {1500, 1000}), QRectF(120, 60, 1200, 600));
  // Taller than the page's shape: limited by the height.
  EXPECT_EQ(PicturePageRect({100, 200}, {1000, 1000}), QRectF(40, 80, 400, 800));
  EXPECT_TRUE(PicturePageRect({0, 200}, {1000, 1000}).isEmpty());
}

// Runs the print and save commands on a real graph and label, with a PDF writer in place of the
// printer and queued file names in place of the file dialog. cmds is built from the members above
// it and stays last, so that it is destroyed before them.
struct Commands : ::testing::Test {
  TestServices ts;
  Services svc = ts.Get();
  VnaState state;
  std::unique_ptr<GraphDisplay> graph;
  std::unique_ptr<GraphLabelController> label;
  ImageWriter writer;
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "vorn_print";
  // The background colour in force at each request for a printer, which shows the palette used
  // inside the command after the screen colours are back.
  std::vector<int32_t> backAtPrint;
  bool cancel = false;
  std::unique_ptr<GraphicsCommands> cmds;

  void SetUp() override {
    // Qt needs its application object before text can be painted, so this comes before the first
    // redraw.
    EnsureGuiApplication();
    std::filesystem::create_directories(dir);
    state.folders.DataFolder = dir.string();
    SetDisplayChannelDefaults(state.display);
    graph = std::make_unique<GraphDisplay>(state, svc, 320, 200);
    graph->Redraw(0);
    label = std::make_unique<GraphLabelController>(state.label, svc, [] { return std::string("d"); });
    GraphicsCommandLinks links;
    links.ChoosePrinter = [this]() {
      PrinterChoice c;
      // Recorded before the cancel test, so a cancelled print leaves an entry too.
      backAtPrint.push_back(state.colours.GraphBackColour);
      if (cancel) {
        c.cancelled = true;
        return c;
      }
      auto pdf = std::make_unique<QPdfWriter>(QString::fromStdString((dir / "graph.pdf").string()));
      pdf->setResolution(150);
      c.device = std::move(pdf);
      return c;
    };
    cmds = std::make_unique<GraphicsCommands>(state, *graph, *label, writer, svc, links);
  }
  std::string Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static int Count(const std::string& s, const std::string& what) {
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches would count as well.
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(Commands, PrintToPdfGivesOnePageInThePrintPalette) {
  state.colours.GraphBackColour = 0x00202020;
  state.colours.PrintWithDefaultColours = true;
  cmds->PrintGraphics_Click();
  EXPECT_EQ(backAtPrint, (std::vector<int32_t>{ColourRoles{}.GraphBackColour}));
  EXPECT_EQ(state.colours.GraphBackColour, 0x00202020) << "the screen colours come back";
  const std::string pdf = Bytes(dir / "graph.pdf");
  ASSERT_GT(pdf.size(), 1000u);
  // The character after "Page" is part of the pattern so that the "/Type /Pages" node of the page
  // tree is not counted as a page.
  EXPECT_EQ(Count(pdf, "/Type /Page\n") + Count(pdf, "/Type /Page "), 1) << "one page";
  EXPECT_GE(Count(pdf, "/Subtype /Image"), 1) << "with the graph on it";
  EXPECT_TRUE(ts.prompter.shown.empty());
}

TEST_F(Commands, CancelledPrintRestoresTheScreenColours) {
  state.colours.GridColour = 0x00123456;
  cancel = true;
  cmds->PrintGraphics_Click();
  EXPECT_EQ(state.colours.GridColour, 0x00123456);
  EXPECT_TRUE(ts.prompter.shown.empty());
  state.colours.PrintWithDefaultColours = false;
  // cancel is still set, so this click ends at the printer choice as well and only adds to
  // backAtPrint.
  cmds->PrintGraphics_Click();
  EXPECT_EQ(backAtPrint.back(), ColourRoles{}.GraphBackColour) << "the user's own colours: unchanged";
}

TEST_F(Commands, SaveGraphicsNamesAndFailures) {
  struct Case {
    const char* typed;
    const char* written;
    const char* format;
  };
  // A known image extension is kept as typed, whatever its case. No extension, or one that is not
  // an image type, gets ".jpg" added at the end, so "g.txt" becomes "g.txt.jpg".
  const Case cases[] = {{"g.png", "g.png", "png"}, {"g.JPG", "g.JPG", "jpeg"}, {"g", "g.jpg", "jpeg"},
                        {"g.txt", "g.txt.jpg", "jpeg"}};
  for (const Case& c : cases) {
    ts.prompter.files.push_back((dir / c.typed).string());
    cmds->SaveGraphics_Click();
    const std::string path = (dir / c.written).string();
    ASSERT_TRUE(std::filesystem::exists(path)) << c.typed;
    EXPECT_EQ(QImageReader(QString::fromStdString(path)).format(), QByteArray(c.format));
  }
  const FileDialogSpec& spec = ts.prompter.shown.front().file;
  EXPECT_EQ(spec.filter, kSaveGraphicsFilter);
  EXPECT_EQ(spec.filterIndex, 5);
  EXPECT_TRUE(ts.prompter.MessageTexts().empty());

  // The folder "missing" is not created here, so the write fails and must give exactly one
  // message.
  ts.prompter.files.push_back((dir / "missing" / "g.png").string());
  cmds->SaveGraphics_Click();
  ASSERT_EQ(ts.prompter.MessageTexts().size(), 1u);
  EXPECT_EQ(ts.prompter.shown.back().title, kSaveGraphicsTitle);
  ts.prompter.files.push_back(std::nullopt);
  cmds->SaveGraphics_Click();
  EXPECT_EQ(ts.prompter.MessageTexts().size(), 1u) << "cancel: silent";
}

TEST_F(Commands, ShownLabelIsInTheFileAndGoneFromTheScreen) {
  // QImage shares its pixels until one side is painted on, so this copy keeps the picture as it
  // was before the label.
  const QImage before = graph->Picture();
  label->Show();
  label->LabListText = "Filter A";
  label->Command1_Click();
  // Without this tick LabelToDraw() gives an empty text and the file would show no label.
  label->Check3.Value = true;
  ts.prompter.files.push_back((dir / "labelled.png").string());
  cmds->SaveGraphics_Click();
  const QImage saved = QImageReader(QString::fromStdString((dir / "labelled.png").string())).read();
  // QImage's comparison also looks at the pixel format, which a PNG reader may choose differently.
  // Converting both sides leaves only the pixels to differ.
  EXPECT_NE(saved.convertToFormat(QImage::Format_RGB32), before.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(graph->Picture().convertToFormat(QImage::Format_RGB32), before.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace vorn
