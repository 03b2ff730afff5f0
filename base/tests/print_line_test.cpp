#include <gtest/gtest.h>

#include <string>

#include "base/format_mask.h"
#include "base/print_line.h"

namespace vorn {
namespace {

TEST(PrintLineTest, NumbersCarrySignSpaceAndTrailingSpace) {
  EXPECT_EQ(PrintLine().Number(0.5).Number(-0.25).Content(), " .5 -.25 ");
  EXPECT_EQ(PrintLine().Number(1000.5).Content(), " 1000.5 ");
  EXPECT_EQ(PrintLine().Number(6e9).Content(), " 6000000000 ");
  EXPECT_EQ(PrintLine().Number(1e-5).Content(), " 1E-05 ");
  EXPECT_EQ(PrintLine().Single(2.1f).Content(), " 2.1 ");
  EXPECT_EQ(PrintLine().Number(static_cast<double>(2.1f)).Content(), " 2.09999990463257 ");
  // EEPROM back-up layout: bytes 86, 0 and 255.
  EXPECT_EQ(PrintLine().Integer(86).Integer(0).Integer(255).Content(), " 86  0  255 ");
  EXPECT_EQ(PrintLine().Integer(-3).Content(), "-3 ");
}

TEST(PrintLineTest, ZoneMovesToTheNextZoneStartAfterTheColumn) {
  const struct {
    size_t before;  // characters already on the line
    size_t after;   // column - 1 of the next item
  } cases[] = {{0, 14}, {1, 14}, {13, 14}, {14, 28}, {15, 28}, {20, 28}, {27, 28}, {28, 42}, {30, 42}};
  for (const auto& c : cases) {
    PrintLine p;
    p.Text(std::string(c.before, 'x')).Zone();
    EXPECT_EQ(p.Content().size(), c.after) << c.before;
    EXPECT_EQ(p.Content().find_first_not_of('x'), c.before == c.after ? std::string::npos : c.before);
    EXPECT_EQ(p.Column(), static_cast<int>(c.after) + 1);
  }
}

TEST(PrintLineTest, ExportRowColumns) {
  // A Touchstone row of a plan starting at 300 kHz: magnitude at column 15, angle at 29.
  PrintLine t;
  t.Text(FormatMask(0.3, "###0.0000")).Zone();
  EXPECT_EQ(t.Column(), 15);
  t.Text(FormatMask(0.5, "#0.00###")).Zone();
  EXPECT_EQ(t.Column(), 29);
  t.Text(FormatMask(-12.5, "##0.00")).Zone().Text(" ");
  EXPECT_EQ(t.Line(), "0.3000        0.50          -12.50         \r\n");

  // A LogMag row at 1 GHz starts with a space, 1000, a space and the fill to column 15.
  PrintLine l;
  l.Number(1000).Zone();
  EXPECT_EQ(l.Content(), " 1000         ");
  EXPECT_EQ(l.Column(), 15);
}

TEST(PrintLineTest, LineEndsWithCrLfAndClearEmpties) {
  PrintLine p;
  p.Text("Key: ").Number(1);
  EXPECT_EQ(p.Line(), "Key:  1 \r\n");
  p.Clear();
  EXPECT_EQ(p.Line(), "\r\n");
}

}  // namespace
}  // namespace vorn
