/*
 * Checks the comma and quote item form from both sides: ItemWriter's exact bytes, ItemReader's
 * reading of them, and its handling of foreign, cut and random input. Most tests write a text or
 * take a literal one, then read it back with typed calls in the same order as its items. A reader
 * keeps its first failure, so one look at ok() or Error() after a run of reads covers the whole
 * run. Generated data comes from fixed seeds.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/items.h"
#include "base/number_text.h"

namespace vorn {
namespace {

TEST(ItemWriterTest, LineForm) {
  ItemWriter w;
  // The Single must be spelled from its own 7 digits: widened to a double, 10.1f would print as
  // 10.1000003814697.
  w.String("S11").Flag(true).Flag(false).Integer(-3).Double(0.5).Single(10.1f).Double(1e-5).EndLine();
  w.Double(8.5e9).Double(1e15).Integer(10001).EndLine();
  w.String("a,b").EndLine();
  EXPECT_EQ(w.Text(),
            "\"S11\",\"True\",\"False\",-3,0.5,10.1,1E-05\r\n"
            "8500000000,1E+15,10001\r\n"
            "\"a,b\"\r\n");
}

TEST(ItemWriterTest, QuoteAndLineBreakInAStringAreReplacedSoTheFileReadsBack) {
  ItemWriter w;
  w.String("say \"hi\"\r\nnow").Integer(1).EndLine();
  // CR and LF are replaced one by one, which is why two blanks stand before "now".
  EXPECT_EQ(w.Text(), "\"say 'hi'  now\",1\r\n");
  ItemReader r(w.Text());
  std::string s;
  int16_t n = 0;
  ASSERT_TRUE(r.ReadText(s) && r.ReadInteger(n));
  EXPECT_EQ(s, "say 'hi'  now");
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(r.AtEnd());
}

TEST(ItemsTest, RoundTrip) {
  std::mt19937_64 rng(99);
  std::uniform_real_distribution<double> mant(-10.0, 10.0);
  std::uniform_int_distribution<int> ex(-40, 40);
  std::vector<double> doubles;
  std::vector<float> singles;
  for (int i = 0; i < 2000; ++i) {
    doubles.push_back(mant(rng) * std::pow(10.0, ex(rng)));
    // The low 32 bits serve as a raw float pattern, so tiny and huge Singles turn up as well as
    // ordinary ones; infinities and NaN are swapped for 1 below.
    uint32_t bits = static_cast<uint32_t>(rng());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    singles.push_back(std::isfinite(f) ? f : 1.0f);
  }
  // Holds the 253 byte values that a quoted item carries unchanged, the comma and the zero byte
  // among them. The quote, CR and LF are left out because the writer replaces them.
  std::string bytes;
  for (int c = 0; c < 256; ++c)
    if (c != '"' && c != '\r' && c != '\n') bytes.push_back(static_cast<char>(c));

  ItemWriter w;
  w.String("calfile04").EndLine();
  // The two integers are the lowest 16-bit and the highest 32-bit value, so the reads below also
  // test the edges of their ranges.
  w.String(bytes).Flag(true).Flag(false).Integer(-32768).Integer(2147483647).EndLine();
  for (size_t i = 0; i < doubles.size(); ++i) w.Double(doubles[i]).Single(singles[i]).EndLine();
  w.String("EOF").EndLine();

  ItemReader r(w.Text());
  std::string s;
  // Both flags start as the opposite of what is expected, so a read that succeeds without storing
  // anything is caught.
  bool t = false, f = true;
  int16_t i16 = 0;
  int32_t i32 = 0;
  ASSERT_TRUE(r.ReadText(s));
  EXPECT_EQ(s, "calfile04");
  ASSERT_TRUE(r.ReadText(s));
  EXPECT_EQ(s, bytes);
  ASSERT_TRUE(r.ReadFlag(t) && r.ReadFlag(f) && r.ReadInteger(i16) && r.ReadLong(i32));
  EXPECT_TRUE(t);
  EXPECT_FALSE(f);
  EXPECT_EQ(i16, -32768);
  EXPECT_EQ(i32, 2147483647);
  for (size_t i = 0; i < doubles.size(); ++i) {
    double d = 0;
    float g = 0;
    ASSERT_TRUE(r.ReadDouble(d) && r.ReadSingle(g)) << r.Error();
    // Doubles come back to 15 significant digits, Singles exactly.
    ASSERT_EQ(GeneralText(d), GeneralText(doubles[i]));
    // Rounding to 15 digits moves a value by at most 5e-15 of its size, which leaves room for the
    // rounding of the read.
    ASSERT_NEAR(d, doubles[i], std::fabs(doubles[i]) * 1e-14);
    ASSERT_EQ(g, singles[i]);
  }
  ASSERT_TRUE(r.ReadText(s));
  EXPECT_EQ(s, "EOF");
  EXPECT_TRUE(r.AtEnd());
  EXPECT_TRUE(r.ok());
}

// One step of a read script: 'T' text, 'D' double, 'I' 16-bit, 'L' 32-bit, 'S' single, 'F' flag.
struct Step {
  char kind;
  const char* expect;  // text read, or the value in general text; nullptr: the read fails
};

struct ReadCase {
  const char* name;
  std::string input;
  std::vector<Step> steps;
  const char* error;  // description after the script; "" when every read succeeded
  // Also compared after a failure: a mismatched last item has been consumed, while an unterminated
  // quote leaves the reader short of the end.
  bool atEnd;
};

// Turns each typed read into text, so that one table column can hold the expected result of any
// kind. After a failed read the text only shows the local's starting value, and the caller ignores
// it.
std::string RunStep(ItemReader& r, char kind, bool& ok) {
  std::string t;
  double d = 0;
  float s = 0;
  int16_t i = 0;
  int32_t l = 0;
  bool b = false;
  switch (kind) {
    case 'T': ok = r.ReadText(t); return t;
    case 'D': ok = r.ReadDouble(d); return GeneralText(d);
    case 'S': ok = r.ReadSingle(s); return GeneralTextSingle(s);
    case 'I': ok = r.ReadInteger(i); return IntegerText(i);
    case 'L': ok = r.ReadLong(l); return IntegerText(l);
    case 'F': ok = r.ReadFlag(b); return b ? "T" : "F";
  }
  // An unknown kind counts as a failed read, so a mistyped step that expects a value fails the
  // test.
  ok = false;
  return {};
}

TEST(ItemsTest, EveryFiniteDoubleWrittenReadsBack) {
  // Random bit patterns over the whole range and the extremes: each reads back within
  // the fifteen digits of the file form, and never fails.
  std::vector<double> values = {DBL_MAX, -DBL_MAX, std::nextafter(DBL_MAX, 0.0), DBL_MIN, -DBL_MIN,
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(), 2.5e-320, 0.0, -0.0,
                                1.79769313486231e308, 1.7976931348623e308, 1e308, 1e-308};
  std::mt19937_64 rng(7);
  while (values.size() < 20000) {
    const uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) values.push_back(d);
  }
  ItemWriter w;
  for (double v : values) w.Double(v).EndLine();
  ItemReader r(w.Text());
  for (double v : values) {
    double got = 12345.0;
    ASSERT_TRUE(r.ReadDouble(got)) << v << " " << r.Error();
    // Near the bottom of the range doubles are a fixed step apart, so a relative bound could
    // shrink below one step. For values under 1e-300 the 15-digit rounding is at most 5e-315,
    // inside the absolute bound.
    if (std::fabs(v) < 1e-300) {
      EXPECT_LE(std::fabs(got - v), 1e-314) << v;  // denormals keep their few digits
    } else {
      EXPECT_LE(std::fabs(got - v), 6e-15 * std::fabs(v)) << v;
    }
    // The sign must survive unless the result is zero, because -0.0 may come back as plain 0.
    EXPECT_FALSE(std::signbit(got) != std::signbit(v) && got != 0.0) << v;
  }
  EXPECT_TRUE(r.AtEnd());
}

TEST(ItemReaderTest, Table) {
  // Integer items are rounded half to even before the range check: -2147483648.5 becomes
  // -2147483648 and fits, while 32767.5 becomes 32768 and overflows a 16-bit item. For Singles,
  // 1e-50 is too small and reads as 0 without an error, but 4e38 is too large and fails.
  const ReadCase cases[] = {
      {"quoted text holds commas", "\"a,b\",12\r\n", {{'T', "a,b"}, {'D', "12"}}, "", true},
      {"text after a closing quote is dropped", "  \"x\"  junk,5", {{'T', "x"}, {'D', "5"}}, "", true},
      {"a number ends at a blank", "1 2,3", {{'D', "1"}, {'D', "2"}, {'D', "3"}}, "", true},
      {"a text runs to the comma", "abc def,ghi", {{'T', "abc def"}, {'T', "ghi"}}, "", true},
      {"empty number items read 0", ",,7", {{'D', "0"}, {'D', "0"}, {'D', "7"}}, "", true},
      {"line breaks and blanks before items are passed over", "\r\n\r\n  \"EOF\"\r\n\r\n", {{'T', "EOF"}}, "", true},
      {"number forms", ".5,-.25,1.5E+12,1e-5,+3,5.", {{'D', "0.5"}, {'D', "-0.25"}, {'D', "1500000000000"}, {'D', "1E-05"}, {'D', "3"}, {'D', "5"}}, "", true},
      {"any line end", "1\r\n2\n3\r4", {{'D', "1"}, {'D', "2"}, {'D', "3"}, {'D', "4"}}, "", true},
      {"a quoted item may hold a line break", "\"a\r\nb\",1", {{'T', "a\r\nb"}, {'D', "1"}}, "", true},
      {"quoted number", "\"2.5\"", {{'D', "2.5"}}, "", true},
      {"items after EOF are still items", "\"EOF\"\r\n\"[TRL]\"\r\n", {{'T', "EOF"}, {'T', "[TRL]"}}, "", true},
      {"a header with a trailing space keeps it", "\"calfile04 \"", {{'T', "calfile04 "}}, "", true},
      {"halves to even", "2.5,3.5,-2.5,-32768.4", {{'I', "2"}, {'I', "4"}, {'I', "-2"}, {'I', "-32768"}}, "", true},
      {"flags", "\"True\",\"False\",true,1,0,-1,2.5", {{'F', "T"}, {'F', "F"}, {'F', "T"}, {'F', "T"}, {'F', "F"}, {'F', "T"}, {'F', "T"}}, "", true},
      {"singles", "3e38,1e-50,10.1", {{'S', "3E+38"}, {'S', "0"}, {'S', "10.1"}}, "", true},
      {"longs", "2147483647,-2147483648.5", {{'L', "2147483647"}, {'L', "-2147483648"}}, "", true},
      // Failures.
      {"empty file", "", {{'T', nullptr}}, ItemReader::kPastEnd, true},
      {"only line ends", "\r\n \r\n", {{'D', nullptr}}, ItemReader::kPastEnd, true},
      {"unterminated quote", "\"abc", {{'T', nullptr}}, ItemReader::kPastEnd, false},
      {"file ends inside a section", "1,2", {{'D', "1"}, {'D', "2"}, {'D', nullptr}}, ItemReader::kPastEnd, true},
      {"a number item that holds text", "abc,1", {{'D', nullptr}}, "Type mismatch", false},
      {"a flag read as a number", "\"True\"", {{'D', nullptr}}, "Type mismatch", true},
      {"not a flag", "\"maybe\"", {{'F', nullptr}}, "Type mismatch", true},
      {"double overflow", "1e999", {{'D', nullptr}}, "Overflow", true},
      {"integer overflow", "32767.5", {{'I', nullptr}}, "Overflow", true},
      {"long overflow", "3e9", {{'L', nullptr}}, "Overflow", true},
      {"single overflow", "4e38", {{'S', nullptr}}, "Overflow", true},
      {"the first failure sticks", "x,1,2", {{'I', nullptr}, {'I', nullptr}, {'T', nullptr}}, "Type mismatch", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ItemReader r(c.input);
    for (const auto& s : c.steps) {
      bool ok = false;
      std::string got = RunStep(r, s.kind, ok);
      // A null expectation asks only that the read fails; its text is not compared.
      if (s.expect) {
        EXPECT_TRUE(ok) << r.Error();
        EXPECT_EQ(got, s.expect);
      } else {
        EXPECT_FALSE(ok);
      }
    }
    EXPECT_EQ(r.Error(), c.error);
    EXPECT_EQ(r.ok(), std::string(c.error).empty());
    EXPECT_EQ(r.AtEnd(), c.atEnd);
  }
}

TEST(ItemReaderTest, FailedReadLeavesItsOutputUntouched) {
  ItemReader r("abc");
  double d = 42;
  EXPECT_FALSE(r.ReadDouble(d));
  EXPECT_EQ(d, 42);
  std::string s = "keep";
  // "abc" would be a valid text item, but the failed number read before it sticks, so this read
  // fails too.
  EXPECT_FALSE(r.ReadText(s));
  EXPECT_EQ(s, "keep");
  ItemReader e("");
  int16_t i = 7;
  bool b = true;
  EXPECT_FALSE(e.ReadInteger(i));
  EXPECT_FALSE(e.ReadFlag(b));
  EXPECT_EQ(i, 7);
  EXPECT_TRUE(b);
}

// Every truncation of a file and random garbage either reads or fails cleanly.
TEST(ItemReaderTest, TruncatedAndMalformedInputFailsCleanly) {
  ItemWriter w;
  w.String("calfile04").EndLine().String("[sweepplan]").EndLine();
  w.Integer(101).Double(1e6).Integer(1).Double(1e6).Double(8.5e9).Double(84990000).EndLine();
  w.Flag(true).EndLine().String("EOF").EndLine();
  const std::string full = w.Text();
  // Reads the ten items in the order written above and ignores the single results, since the first
  // failure sticks. The later calls also show that a failed reader can still be called.
  auto readAll = [](std::string_view text) {
    ItemReader r(text);
    std::string s;
    int32_t n = 0;
    double d = 0;
    int16_t k = 0;
    bool b = false;
    r.ReadText(s);
    r.ReadText(s);
    r.ReadLong(n);
    r.ReadDouble(d);
    r.ReadInteger(k);
    r.ReadDouble(d);
    r.ReadDouble(d);
    r.ReadDouble(d);
    r.ReadFlag(b);
    r.ReadText(s);
    return r.ok();
  };
  EXPECT_TRUE(readAll(full));
  for (size_t n = 0; n < full.size(); ++n) {
    std::string cut = full.substr(0, n);
    bool ok = readAll(cut);
    // Only a cut inside the final line end still holds every item.
    if (n < full.size() - 2) {
      // A cut inside a number may leave a shorter number that reads well, such as 84 for 84990000,
      // but the items after it are then gone and the script fails.
      EXPECT_FALSE(ok) << n;
    }
  }
  std::mt19937 rng(3);
  const char alphabet[] = "\",\r\n 0123456789.eE+-abcTrueFals[]\t";
  for (int i = 0; i < 3000; ++i) {
    std::string g;
    int len = static_cast<int>(rng() % 40);
    // Odd rounds draw from characters that matter to the item form, which gets deeper into the
    // parser; even rounds use arbitrary bytes. The size less one leaves out the literal's closing
    // zero.
    for (int k = 0; k < len; ++k) g.push_back(i % 2 ? alphabet[rng() % (sizeof alphabet - 1)] : static_cast<char>(rng()));
    // The verdict is ignored, as garbage may happen to be readable; the reads only have to return.
    readAll(g);
  }
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

TEST(ItemsTest, BareItemsAndWholeLineSkips) {
  ItemWriter w;
  w.Bare("#TRUE#").Integer(3).EndLine().String("a").EndLine().Bare("EOF").EndLine();
  EXPECT_EQ(w.Text(), "#TRUE#,3\r\n\"a\"\r\nEOF\r\n");

  // A skipped line may hold anything; the skip ends at its line end (CR LF, LF or CR).
  ItemReader r("x,\"unclosed\r\nnot a number\nlast\rEOF");
  std::string t;
  EXPECT_TRUE(r.SkipLine());
  EXPECT_TRUE(r.SkipLine());
  EXPECT_TRUE(r.ReadText(t));
  EXPECT_EQ(t, "last");
  EXPECT_TRUE(r.ReadText(t));
  EXPECT_EQ(t, "EOF");
  // The last item ended the text, so there is no line left to skip and the reader reports the end.
  EXPECT_FALSE(r.SkipLine());
  EXPECT_EQ(r.Error(), ItemReader::kPastEnd);
}

// Number items give exactly the value of std::from_chars, for the forms of our writer
// and of others (".5", "1E-07", 16 and more digits, big exponents).
TEST(ItemReaderNumbers, AgreeWithFromCharsBitForBit) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mant(-10.0, 10.0);
  std::uniform_int_distribution<int> exp10(-30, 30);
  std::uniform_int_distribution<int> prec(1, 17);
  std::string text;
  std::vector<double> expected;
  for (int i = 0; i < 20000; ++i) {
    const double v = mant(rng) * std::pow(10.0, exp10(rng));
    char buf[64];
    // Three notations take turns with 1 to 17 digits of precision. The longest text is a %f of
    // about 1e31 with 17 decimals, some 51 characters, which fits the buffer.
    std::snprintf(buf, sizeof buf, i % 3 == 0 ? "%.*G" : (i % 3 == 1 ? "%.*e" : "%.*f"), prec(rng), v);
    std::string t = buf;
    if (t.rfind("0.", 0) == 0) t.erase(0, 1);  // ".5"
    double d = 0;
    // Points into t, so the leading zero has to be erased before this and t must stay unchanged
    // until the number is parsed.
    const char* b = t.c_str();
    std::from_chars(b + (*b == '-'), b + t.size(), d);
    // The minus was stepped over for the parse and is put back here, except on a zero: "-0.000" is
    // expected as 0.
    expected.push_back(*b == '-' && d != 0 ? -d : d);
    text += t + (i % 2 ? "," : "\r\n");
  }
  ItemReader r(text);
  for (double e : expected) {
    double got = 1;
    ASSERT_TRUE(r.ReadDouble(got)) << r.Error();
    // Compared without a tolerance, so a reader that is off by one last bit fails.
    ASSERT_EQ(got, e);
  }
  EXPECT_TRUE(r.AtEnd());
}

}  // namespace
}  // namespace vorn
