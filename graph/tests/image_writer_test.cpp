// The image writer: extension lookup, every format written and read back, the JPEG
// quality, and the failures it reports.

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <filesystem>

#include "graph/image_writer.h"

namespace vorn {
namespace {

// Builds the picture for the write tests: yellow vertical lines every 16 pixels from x 0 on a dark
// blue ground, then a green line from bottom left to top right. QPainter does not smooth edges by
// default, so there are just three colours, which fit a GIF palette without loss.
QImage Graph(int w = 160, int h = 100) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(0, 0, 64));
  QPainter p(&img);
  p.setPen(QColor(255, 255, 0));
  for (int x = 0; x < w; x += 16) p.drawLine(x, 0, x, h - 1);
  p.setPen(QColor(0, 255, 0));
  p.drawLine(0, h - 1, w - 1, 0);
  return img;
}

// GoogleTest builds a new fixture for each test, so the writer and the error list start empty. The
// folder is shared, and nothing here deletes it.
struct ImageWriterTest : ::testing::Test {
  ImageWriter writer;
  std::vector<std::pair<int, std::string>> errors;
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "vorn_images";
  void SetUp() override {
    std::filesystem::create_directories(dir);
    writer.onError = [this](int code, const std::string& text) { errors.emplace_back(code, text); };
  }
};

TEST_F(ImageWriterTest, ExtensionOfPath) {
  struct Case {
    const char* name;
    const char* ext;
  };
  // Dots count only in the last part of the path, with either kind of slash as separator:
  // "C:\\plots.old\\graph" has no extension. The letter case is kept, and of several dots the last
  // one decides, so "a.b.tif" gives "tif".
  const Case cases[] = {{"graph.JPG", "JPG"},          {"/home/u/plots/graph.png", "png"},
                        {"C:\\plots\\graph.Jpeg", "Jpeg"}, {"C:\\plots.old\\graph", ""},
                        {"/tmp/plots.old/graph", ""},  {"graph", ""},
                        {"graph.", ""},                {"a.b.tif", "tif"}};
  for (const Case& c : cases) EXPECT_EQ(ImageWriter::ExtensionOfPath(c.name), c.ext) << c.name;
}

TEST_F(ImageWriterTest, PatternsAreMatchedWithoutLetterCase) {
  // Index is compared with index, not with a fixed number, so the order of the encoder list is
  // free to change.
  for (const char* p : {"*.jpg", "*.JPG", "*.Jpeg", "*.jpe", "*.jfif"})
    EXPECT_EQ(writer.EncoderIndexOfExtension(p), writer.EncoderIndexOfExtension("*.JPEG")) << p;
  // Without this check the comparisons above would also hold if each lookup returned -1.
  EXPECT_GE(writer.EncoderIndexOfExtension("*.jpeg"), 0);
  EXPECT_EQ(writer.EncoderIndexOfExtension("*.dib"), writer.EncoderIndexOfExtension("*.bmp"));
  EXPECT_EQ(writer.EncoderIndexOfExtension("*.tiff"), writer.EncoderIndexOfExtension("*.TIF"));
  EXPECT_EQ(writer.EncoderIndexOfExtension("*.xyz"), -1);
  EXPECT_EQ(writer.EncoderIndexOfExtension("*."), -1);
}

TEST_F(ImageWriterTest, EveryFormatIsWrittenAndReadsBack) {
  const QImage img = Graph();
  struct Case {
    const char* name;
    const char* format;
    bool lossless;
  };
  // The extension alone picks the format here, in mixed letter case too; the flag says whether the
  // pixels must come back unchanged.
  const Case cases[] = {{"g.bmp", "bmp", true},  {"g.PNG", "png", true},   {"g.gif", "gif", true},
                        {"g.tif", "tiff", true}, {"g.tiff", "tiff", true}, {"g.jpg", "jpeg", false},
                        {"g.Jpeg", "jpeg", false}};
  for (const Case& c : cases) {
    const std::string path = (dir / c.name).string();
    ASSERT_TRUE(writer.PictureBoxToFile(img, path, 85)) << c.name;
    QImageReader reader(QString::fromStdString(path));
    EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.name;
    // QImage equality also compares the pixel format, so a picture read back with a palette has to
    // become RGB32 before it can equal the source.
    const QImage back = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), img.size()) << c.name;
    if (c.lossless) {
      EXPECT_EQ(back, img) << c.name;
    } else {
      // The pixel lies on the blue ground between the yellow lines at x 0 and 16, and the diagonal
      // passes x 5 only near y 96. The line at x 0 shares its 8 x 8 JPEG block, so blue may drift
      // from 64, here by up to 24.
      const QColor centre = back.pixelColor(5, 50);
      EXPECT_NEAR(centre.blue(), 64, 24) << c.name;
    }
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(ImageWriterTest, GifOfManyColoursUsesAColourCube) {
  QImage img(64, 64, QImage::Format_RGB32);
  // Red depends on x alone and green on y alone, so all 64 x 64 = 4096 pixels differ in colour,
  // far more than the 256 a GIF palette holds.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) img.setPixelColor(x, y, QColor(x * 4, y * 4, (x + y) * 2));
  const std::string path = (dir / "many.gif").string();
  ASSERT_TRUE(writer.PictureBoxToFile(img, path, 85));
  const QImage back = QImageReader(QString::fromStdString(path)).read().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(back.size(), img.size());
  // Two opposite corners and an inner point are probed. At (63, 63) the source red is 252, so 226
  // is the lowest value that passes; blue is not compared.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 63}, std::pair{30, 10}}) {
    EXPECT_NEAR(back.pixelColor(x, y).red(), img.pixelColor(x, y).red(), 26);
    EXPECT_NEAR(back.pixelColor(x, y).green(), img.pixelColor(x, y).green(), 22);
  }
}

TEST_F(ImageWriterTest, JpegQualityChangesTheFileOthersIgnoreIt) {
  const QImage img = Graph(320, 200);
  // An ASSERT macro needs a void function, and this lambda returns the size, so it uses EXPECT.
  auto size = [&](const char* name, int q) {
    const std::string path = (dir / name).string();
    EXPECT_TRUE(writer.PictureBoxToFile(img, path, q));
    return std::filesystem::file_size(path);
  };
  EXPECT_LT(size("q10.jpg", 10), size("q95.jpg", 95));
  EXPECT_EQ(size("q10.bmp", 10), size("q95.bmp", 95));
}

TEST_F(ImageWriterTest, FailuresAndTheirTexts) {
  // The dot belongs to the folder, so the file has no extension. The folder is not created here
  // either, yet the error list must stay empty, unlike with the missing folder further down, where
  // an encoder is found.
  EXPECT_FALSE(writer.PictureBoxToFile(Graph(), (dir / "plots.old" / "graph").string(), 85));
  EXPECT_FALSE(writer.PictureBoxToFile(Graph(), (dir / "graph.xyz").string(), 85));
  EXPECT_TRUE(errors.empty()) << "no encoder: no report";
  EXPECT_FALSE(std::filesystem::exists(dir / "graph.xyz"));

  // The order of these two calls fixes the order of the entries compared by index below.
  EXPECT_FALSE(writer.PictureBoxToFile(Graph(), (dir / "no" / "such" / "folder.png").string(), 85));
  EXPECT_FALSE(writer.PictureBoxToFile(QImage(), (dir / "null.png").string(), 85));
  // Stops the test on a wrong count, since the next lines index the list.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], (std::pair<int, std::string>{7, "Win32 Error"}));
  EXPECT_EQ(errors[1], (std::pair<int, std::string>{2, "Invalid Parameter"}));

  struct Case {
    int code;
    const char* text;
  };
  // Codes past the end of the list (21) or below it (-1) share the text of code 0.
  const Case cases[] = {{0, "Unknown GDI+ Error"}, {1, "Generic Error"},      {10, "File Not Found"},
                        {13, "Unknown Image Format"}, {20, "Property Not Supported"}, {21, "Unknown GDI+ Error"},
                        {-1, "Unknown GDI+ Error"}};
  for (const Case& c : cases) EXPECT_EQ(ImageWriter::GdiErrorString(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace vorn
