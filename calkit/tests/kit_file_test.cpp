/*
 * Checks the kit file reader against both writers, short hand-made texts and generated sample
 * files, then the data table readers and the lengths derived from phase. The round-trip tests
 * write a kit, parse the text, compare the values and write again, so a loss in either direction
 * shows up as a changed value or byte. ParseKitFile takes a reader kind, and some texts are read
 * with two kinds because the same bytes give different results. ReaderCases pins down which flags
 * and end markers are accepted and which error text a bad file gives. The tests share no changing
 * state, just the constant text pieces defined above ReaderCases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/tests/name_cases.h"
#include "base/text_file.h"
#include "calkit/kit_data_file.h"
#include "calkit/kit_file.h"
#include "calkit/kit_lengths.h"
#include "calkit/tests/kit_test_data.h"

namespace vorn {
namespace {

using kit_test::DataFile;
using kit_test::FullKit;

void ExpectSameKit(const KitFileContents& a, const KitFileContents& b) {
  EXPECT_EQ(a.kit.Name, b.kit.Name);
  EXPECT_EQ(a.kit.Male, b.kit.Male);
  EXPECT_EQ(a.kit.ShortOffset, b.kit.ShortOffset);
  EXPECT_EQ(a.kit.OpenOffset, b.kit.OpenOffset);
  // These values go through decimal text, so they get a tolerance relative to x. Delays are around
  // 1e-11, where a fixed tolerance of ordinary size would pass a wrong value. When x is 0 the
  // tolerance is 0 too, so a zero has to come back as exactly zero.
  for (auto [x, y] : {std::pair{a.kit.ShortDelay, b.kit.ShortDelay}, {a.kit.OpenDelay, b.kit.OpenDelay},
                      {a.kit.C0, b.kit.C0}, {a.kit.C1, b.kit.C1}, {a.kit.C2, b.kit.C2}, {a.kit.C3, b.kit.C3},
                      {a.kit.ShortL, b.kit.ShortL}, {a.kit.ShortLoss, b.kit.ShortLoss},
                      {a.kit.OpenLoss, b.kit.OpenLoss}})
    EXPECT_NEAR(x, y, std::fabs(x) * 1e-14);
  // Tables are compared whatever their flags say, so a kit with a flag off must also hold an empty
  // table to match what is read back.
  EXPECT_EQ(a.kit.LoadDataAvail, b.kit.LoadDataAvail);
  EXPECT_EQ(a.kit.LoadData, b.kit.LoadData);
  EXPECT_EQ(a.ThruFlag, b.ThruFlag);
  EXPECT_EQ(a.Thru, b.Thru);
  EXPECT_EQ(a.HasShortOpenFlag, b.HasShortOpenFlag);
  EXPECT_EQ(a.kit.ShortOpenByData, b.kit.ShortOpenByData);
  EXPECT_EQ(a.kit.ShortData, b.kit.ShortData);
  EXPECT_EQ(a.kit.OpenData, b.kit.OpenData);
  EXPECT_EQ(a.HasTrl, b.HasTrl);
  EXPECT_EQ(a.Trl, b.Trl);
}

TEST(KitFileTest, EditorDialectRoundTripsAndRewritesByteIdentical) {
  const KitFileContents full = FullKit();
  KitFileContents without = full;  // no tables, no TRL block
  // HasShortOpenFlag is left as it was: the written file still has a short/open flag line, now
  // saying False. Clearing it here would make the comparison with the parsed kit fail.
  without.kit.LoadDataAvail = without.ThruFlag = without.kit.ShortOpenByData = without.HasTrl = false;
  without.kit.LoadData = without.kit.ShortData = without.kit.OpenData = {};
  without.Thru = {};
  without.Trl = {};
  for (const KitFileContents& kit : {full, without}) {
    // The parsed kit is written once more and compared as bytes, which also catches formatting
    // drift too small for the tolerances in ExpectSameKit.
    const std::string first = WriteEditorKitFile(kit);
    KitFileContents back;
    ASSERT_TRUE(ParseKitFile(first, KitReaderKind::Port1, back).ok);
    ExpectSameKit(back, kit);
    EXPECT_EQ(WriteEditorKitFile(back), first);
  }
  // The written form: quoted flags, CR LF lines, the frequencies in MHz, bare EOF.
  const std::string text = WriteEditorKitFile(full);
  // With a start position of 0, rfind can match at the very beginning or not at all, so this tests
  // for a prefix. Line three opens with the short offset in metres.
  EXPECT_EQ(text.rfind("\"Full kit 3.5mm\"\r\n\"False\"\r\n0.0051234,", 0), 0u);
  // The load flag is followed at once by its first row, where 0.3 MHz stands for 300000 Hz.
  EXPECT_NE(text.find("\r\n\"True\"\r\n0.3,"), std::string::npos);
  // The last row's 8.5003 GHz held at single precision is 8500.299776 MHz.
  EXPECT_NE(text.find("\r\n8500.299776,"), std::string::npos);
  EXPECT_NE(text.find("\r\n690000000\r\n4310000000\r\n0\r\n0\r\n1\r\nEOF\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 5), "EOF\r\n");
}

TEST(KitFileTest, LibraryDialectRoundTripsAndRewritesByteIdentical) {
  const KitFileContents full = FullKit();
  LibraryKitFile f;
  f.kit = full.kit;
  f.kit.ShortOpenDataAvail = true;
  f.ThruDataAvail = true;
  // The file structure holds a pointer to the thru table, so full has to outlive f and the copy
  // made from it below.
  f.Thru = &full.Thru;
  f.UseEcal = true;
  f.EcalMode = 3;
  f.Port1Name = "Module kit";
  f.TrlInForce = true;
  f.Trl = full.Trl;
  f.TRLReflectType = "Open";
  const std::string first = WriteLibraryKitFile(f);
  // The prefix is 27 characters: 16 for the quoted name, 7 for the flag and 2 for each of the two
  // line ends. The sex is a bare #FALSE# here, where the editor dialect writes a quoted word.
  EXPECT_EQ(first.substr(0, 27), "\"Full kit 3.5mm\"\r\n#FALSE#\r\n");
  // The tail follows the order of the fields set above: the ECal marker, UseEcal as 1, EcalMode 3
  // and the port 1 name, then the TRL marker, its in-force flag and the first line frequency in
  // Hz.
  EXPECT_NE(first.find("\"[ECal]\"\r\n1\r\n3\r\n\"Module kit\"\r\n\"[TRL]\"\r\n\"True\"\r\n690000000\r\n"),
            std::string::npos);

  KitFileContents lib, prog;
  ASSERT_TRUE(ParseKitFile(first, KitReaderKind::Library, lib).ok);
  EXPECT_FALSE(lib.HasTrl);  // the library's reader stops after the short/open block
  EXPECT_EQ(lib.kit.LoadData, full.kit.LoadData);
  EXPECT_EQ(lib.Thru, full.Thru);
  EXPECT_EQ(lib.kit.OpenData, full.kit.OpenData);
  // The delays and losses are single precision in this dialect.
  EXPECT_EQ(static_cast<float>(lib.kit.ShortDelay), static_cast<float>(full.kit.ShortDelay));
  // Equality with the double 0.95 needs both the text 0.95 and a double-precision parse. The
  // single-precision value widened to double would be about 0.949999988 and would fail.
  EXPECT_EQ(lib.kit.OpenLoss, 0.95);

  // The program's reader takes the "[ECal]" and "[TRL]" tail for what it says.
  ASSERT_TRUE(ParseKitFile(first, KitReaderKind::Port1, prog).ok);
  EXPECT_TRUE(prog.HasTrl);
  EXPECT_EQ(prog.Trl, full.Trl);

  // The Library reader returns neither the ECal nor the TRL tail, so those fields are kept from f
  // and just the kit and the thru table are replaced by what was read.
  LibraryKitFile again = f;
  again.kit = lib.kit;
  // The reader reports the short/open flag in ShortOpenByData, so it is carried over to
  // ShortOpenDataAvail, the member set by hand for the first write.
  again.kit.ShortOpenDataAvail = lib.kit.ShortOpenByData;
  again.Thru = &lib.Thru;
  EXPECT_EQ(WriteLibraryKitFile(again), first);
}

// A kit name comes in cleaned, and both writers give it back as the reader took it.
TEST(KitFileTest, EveryKitNameReadsBackAsWritten) {
  for (const test::NameCase& c : test::NameCases()) {
    SCOPED_TRACE("\"" + c.held + "\"");
    // The name as a file gives it: quoted (a quoted item may span lines), or bare where
    // it holds a quote.
    const bool quoted = c.raw.find('"') == std::string::npos;
    // A name holding a quote can't be given in quotes, and a bare item can't begin with a quote or
    // contain a comma or line break without being split or read as quoted. Such names have no form
    // in a file and are skipped. Calling front() is valid here because an unquoted raw name
    // contains at least one character, the quote.
    if (!quoted && (c.raw.front() == '"' || c.raw.find_first_of(",\r\n") != std::string::npos)) continue;
    KitFileContents kit = FullKit();
    // A one-letter name makes the first item exactly three characters long, which is what the
    // replace below swaps out. The assertion on the prefix guards that length.
    kit.kit.Name = "X";
    std::string text = WriteEditorKitFile(kit);
    ASSERT_EQ(text.rfind("\"X\"\r\n", 0), 0u);
    text.replace(0, 3, quoted ? "\"" + c.raw + "\"" : c.raw);
    KitFileContents in;
    ASSERT_TRUE(ParseKitFile(text, KitReaderKind::Port1, in).ok);
    EXPECT_EQ(in.kit.Name, c.held);

    KitFileContents back;
    ASSERT_TRUE(ParseKitFile(WriteEditorKitFile(in), KitReaderKind::Port1, back).ok);
    EXPECT_EQ(back.kit.Name, c.held);
    // Just the kit is filled in. The thru, ECal and TRL members keep their defaults, since this
    // pass is about the name.
    LibraryKitFile lib;
    lib.kit = in.kit;
    ASSERT_TRUE(ParseKitFile(WriteLibraryKitFile(lib), KitReaderKind::Library, back).ok);
    EXPECT_EQ(back.kit.Name, c.held);
  }
}

// Rows are filled by position, so the member order matters. The members from male onward have
// defaults, which lets a failing case stop after its error text; they are compared for successful
// reads alone.
struct ReaderCase {
  const char* what;
  std::string text;
  KitReaderKind kind;
  bool ok;
  std::string error;
  bool male = true;
  bool hasSoFlag = false;
  bool hasTrl = false;
  KitTrlBlock trl{};
};

// Stops right before the load flag, so that a case can put any item there. It must stay above
// kNoTables, which is built from it during static initialisation in order of definition.
const std::string kHead =
    "\"K\"\r\n\"True\"\r\n0.001,3.3E-12,0.002,6.6E-12,2.5E-15,2.9E-25,-1E-35,2.4E-46\r\n0\r\n0,0\r\n";
// Adds the load and thru flags, both False, and stops where the short/open flag would stand.
const std::string kNoTables = kHead + "\"False\"\r\n\"False\"\r\n";

// Builds as many rows as a table holds. None of the items is a number, so the rows get through
// only a reader that steps over them without converting.
std::string Junk201() {
  std::string s;
  for (int i = 0; i < 201; ++i) s += "this row is, no number\r\n";
  return s;
}

TEST(KitFileTest, ReaderCases) {
  // Begins with the short/open flag, so appended to kNoTables it makes a complete library file
  // with its ECal and TRL parts.
  const std::string libTail =
      "\"False\"\r\n\"[ECal]\"\r\n1\r\n2\r\n\"K\"\r\n\"[TRL]\"\r\n\"True\"\r\n5E8\r\n2E9\r\n0\r\n0\r\n\"Open\"\r\nEOF\r\n";
  // Two errors are told apart. An item that is present but of the wrong sort gives "Type
  // mismatch", and running out of text gives "Input past end of file". An EOF marker is a valid
  // end where the short/open flag stands, but a type mismatch where the load flag stands. A bare
  // -1 counts as true: in the #false# case it is the thru flag, and the port-2 reader then has to
  // pass over the 201 rows to reach EOF.
  const ReaderCase cases[] = {
      {"EOF where the short/open flag stands: no short/open data, no TRL lines", kNoTables + "EOF\r\n",
       KitReaderKind::Port1, true, ""},
      {"short/open flag then EOF", kNoTables + "\"False\"\r\nEOF\r\n", KitReaderKind::Port1, true, "", true, true},
      {"TRL block with line 2 = 0/0, reflect 1 is the open",
       kNoTables + "\"False\"\r\n1000000000\r\n4000000000\r\n0\r\n0\r\n1\r\nEOF\r\n", KitReaderKind::Port1, true,
       "", true, true, true, {1e9, 4e9, 0, 0, true}},
      {"reflect 0 is the short", kNoTables + "\"False\"\r\n1E9\r\n4E9\r\n2E9\r\n6E9\r\n0\r\nEOF\r\n",
       KitReaderKind::Port1, true, "", true, true, true, {1e9, 4e9, 2e9, 6e9, false}},
      {"the library's tail read by the program's reader", kNoTables + libTail, KitReaderKind::Port1, true, "",
       true, true, true, {5e8, 2e9, 0, 0, true}},
      {"the library's reader stops before the tail", kNoTables + libTail, KitReaderKind::Library, true, "", true,
       true, false},
      {"quoted #TRUE# and a bare #false#: flags",
       "\"K\"\r\n\"#TRUE#\"\r\n0,0,0,0,0,0,0,0\r\n0\r\n0,0\r\n#false#\r\n-1\r\n" + Junk201() + "EOF\r\n",
       KitReaderKind::Port2, true, "", true, false},
      {"the sex as 0: female", "\"K\"\r\n0\r\n0,0,0,0,0,0,0,0\r\n0\r\n0,0\r\n\"False\"\r\n\"FALSE\"\r\nEOF\r\n",
       KitReaderKind::Port1, true, "", false, false},
      {"thru rows passed over whole by the port-2 reader",
       kHead + "\"False\"\r\n\"True\"\r\n" + Junk201() + "EOF\r\n", KitReaderKind::Port2, true, ""},
      {"...but read as numbers by the port-1 reader", kHead + "\"False\"\r\n\"True\"\r\n" + Junk201() + "EOF\r\n",
       KitReaderKind::Port1, false, "Type mismatch"},
      {"a bad flag", "\"K\"\r\n\"Yes\"\r\n", KitReaderKind::Port1, false, "Type mismatch"},
      {"EOF where the load flag stands", kHead + "EOF\r\n", KitReaderKind::Port1, false, "Type mismatch"},
      {"text where a number stands", "\"K\"\r\n\"True\"\r\n0.001,abc,0,0,0,0,0,0\r\n", KitReaderKind::Port1, false,
       "Type mismatch"},
      {"file ends inside the load rows", kHead + "\"True\"\r\n0.3,0,0\r\n", KitReaderKind::Port1, false,
       "Input past end of file"},
      {"file ends where the short/open flag stands", kNoTables, KitReaderKind::Port1, false,
       "Input past end of file"},
      {"TRL block cut short", kNoTables + "\"False\"\r\n1E9\r\n4E9\r\n", KitReaderKind::Port1, false,
       "Input past end of file"},
      {"empty file", "", KitReaderKind::Port1, false, "Input past end of file"},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    KitFileContents out;
    // Marks the output so that a failing read which wrote to it anyway would be noticed.
    out.kit.Name = "untouched";
    auto r = ParseKitFile(c.text, c.kind, out);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.error, c.error);
    if (!c.ok) {
      EXPECT_EQ(out.kit.Name, "untouched");  // a failed read leaves the staging value as it was
      continue;
    }
    EXPECT_EQ(out.kit.Male, c.male);
    EXPECT_EQ(out.HasShortOpenFlag, c.hasSoFlag);
    EXPECT_EQ(out.HasTrl, c.hasTrl);
    // Also checked when there is no TRL block: the expected value is then the default block.
    EXPECT_EQ(out.Trl, c.trl);
  }
}

TEST(KitFileTest, FilesOfAnIndependentGeneratorRead) {
  for (const char* name : {"gen_editor_lf.kit", "gen_editor_crlf.kit"}) {
    SCOPED_TRACE(name);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(DataFile(name), bytes).ok);
    KitFileContents c;
    auto r = ParseKitFile(bytes, KitReaderKind::Port1, c);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(c.kit.Name, "Gen kit A");
    EXPECT_TRUE(c.kit.Male);
    EXPECT_FLOAT_EQ(c.kit.ShortOffset, 0.0051f);
    EXPECT_DOUBLE_EQ(c.kit.OpenDelay, 1.40097e-11);
    EXPECT_DOUBLE_EQ(c.kit.C2, -1e-35);
    EXPECT_DOUBLE_EQ(c.kit.ShortL, 1.5e-12);
    EXPECT_DOUBLE_EQ(c.kit.ShortLoss, 1.25);
    EXPECT_DOUBLE_EQ(c.kit.OpenLoss, 2.5);
    // Stops here if a table is missing, so the row checks below don't report many misleading
    // differences.
    ASSERT_TRUE(c.kit.LoadDataAvail && c.ThruFlag && c.kit.ShortOpenByData && c.HasTrl);
    // Index 0 is the first row and 200 the last; an error of one row would shift the expected
    // values.
    for (int i : {0, 1, 100, 200}) {
      // The table holds frequencies in single precision, where neighbouring values between about
      // 4.3 and 8.6 GHz are 512 Hz apart, so the expected value is rounded the same way.
      EXPECT_FLOAT_EQ(c.kit.LoadData.Freq[i], static_cast<float>(kit_test::GenFreqHz(i)));
      EXPECT_FLOAT_EQ(c.kit.LoadData.Re[i], 0.001f * i);
      EXPECT_FLOAT_EQ(c.kit.LoadData.Im[i], -0.0005f * i);
      // The thru's phase falls 5 degrees a row at magnitude 0.9. At row 1 that gives a real part
      // of about 0.8966 and an imaginary part of about -0.0784.
      const double a = -i * 5.0 * M_PI / 180.0;
      EXPECT_NEAR(c.Thru.S21Re[i], 0.9 * std::cos(a), 1e-6);
      EXPECT_NEAR(c.Thru.S12Im[i], 0.9 * std::sin(a), 1e-6);
      EXPECT_FLOAT_EQ(c.Thru.S22Re[i], 0.01f);
      EXPECT_NEAR(c.kit.OpenData.Im[i], std::sin(-i * 3.0 * M_PI / 180.0), 1e-6);
    }
    EXPECT_EQ(c.Trl, (KitTrlBlock{1e9, 4e9, 0, 0, true}));
    // The short's phase falls 7 degrees a row: the derived offset is that slope.
    auto len = ShortOffsetFromData(c.kit.ShortData);
    ASSERT_TRUE(len);
    // One row is 42.5 MHz, and the wave passes the offset twice, hence 4 pi instead of 2 pi. Seven
    // degrees a row comes to about 0.0686 m.
    EXPECT_NEAR(*len, 7.0 * M_PI / 180.0 / 42.5e6 / (4 * M_PI) * kSpeedOfLight, 1e-6);
  }
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(DataFile("gen_library.kit"), bytes).ok);
  KitFileContents c;
  ASSERT_TRUE(ParseKitFile(bytes, KitReaderKind::Port1, c).ok);
  EXPECT_EQ(c.kit.Name, "Gen kit B");
  EXPECT_FALSE(c.kit.Male);
  EXPECT_TRUE(c.kit.LoadDataAvail);
  EXPECT_FALSE(c.ThruFlag);
  // The two flags differ in meaning: the first says that the file had a short/open line, the
  // second is the value on it.
  EXPECT_TRUE(c.HasShortOpenFlag);
  EXPECT_FALSE(c.kit.ShortOpenByData);
  EXPECT_EQ(c.Trl, (KitTrlBlock{5e8, 2e9, 2.5e9, 6e9, true}));
}

TEST(KitDataFileTest, RowsInAnySeparatorsAndTooFewRowsRefused) {
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(DataFile("gen_load.dat"), bytes).ok);
  StandardDataTable t;
  auto r = ParseKitDataFile(bytes, t);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_FLOAT_EQ(t.Freq[0], 300000.0f);
  EXPECT_FLOAT_EQ(t.Freq[200], static_cast<float>(kit_test::GenFreqHz(200)));
  // The real part grows by 0.001 a row, so index 150 holds 0.15.
  EXPECT_FLOAT_EQ(t.Re[150], 0.15f);

  ASSERT_TRUE(ReadWholeFile(DataFile("gen_thru.dat"), bytes).ok);
  ThruDataTable thru;
  ASSERT_TRUE(ParseKitThruDataFile(bytes, thru).ok);
  EXPECT_FLOAT_EQ(thru.S11Re[7], 0.01f);
  EXPECT_NEAR(thru.S21Im[1], 0.9 * std::sin(-5.0 * M_PI / 180.0), 1e-6);

  // 200 rows are refused and leave the table as it was; so is a load file read as a thru.
  const StandardDataTable before = t;
  ASSERT_TRUE(ReadWholeFile(DataFile("gen_load_200.dat"), bytes).ok);
  // The file is one row short of the 201 needed, so the reader runs out of text while t still
  // holds the earlier good table.
  r = ParseKitDataFile(bytes, t);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Input past end of file");
  EXPECT_EQ(t, before);
  ASSERT_TRUE(ReadWholeFile(DataFile("gen_load.dat"), bytes).ok);
  const ThruDataTable thruBefore = thru;
  // A load row has a frequency and one complex value, too few numbers to fill the S-parameter
  // columns of a thru table.
  EXPECT_FALSE(ParseKitThruDataFile(bytes, thru).ok);
  EXPECT_EQ(thru, thruBefore);
}

TEST(KitLengthsTest, PhaseStepWrapsAcrossTheHalfTurn) {
  struct Case {
    double deg200, deg201;  // phase at rows 200 and 201 (open: rows 100 and 101)
    double stepDeg;         // expected phase fall
  };
  // The fall is the first phase minus the second, brought back into the half turn either side of
  // zero. From -179 to 179 the difference is -358, and adding 360 gives 2; from -170 to 175 it is
  // -345, which gives 15.
  const Case cases[] = {{-179, 179, 2}, {179, -179, -2}, {10, 3, 7}, {-170, 175, 15}, {0, 0, 0}};
  const double df = 42.5e6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deg200);
    StandardDataTable t;
    ThruDataTable thru;
    for (int i = 0; i < kKitTableRows; ++i) t.Freq[i] = thru.Freq[i] = static_cast<float>(1e6 + i * df);
    // Takes row numbers counted from 1, as in the Case comment, and stores the same unit-magnitude
    // phase in the reflection table and in the thru's S12.
    auto put = [&](int row, double deg) {
      const double a = deg * M_PI / 180.0;
      t.Re[row - 1] = thru.S12Re[row - 1] = static_cast<float>(std::cos(a));
      t.Im[row - 1] = thru.S12Im[row - 1] = static_cast<float>(std::sin(a));
    };
    put(200, c.deg200);
    put(201, c.deg201);
    put(100, c.deg200);
    put(101, c.deg201);
    // For the 15 degree case this is about 0.147 m. A rising phase gives a negative offset.
    const double expected = c.stepDeg * M_PI / 180.0 / df / (4 * M_PI) * kSpeedOfLight;
    EXPECT_NEAR(*ShortOffsetFromData(t), expected, 1e-5);
    EXPECT_NEAR(*OpenOffsetFromData(t), expected, 1e-5);
    // A thru is passed once, so the same phase step means twice the length; with metres turned
    // into millimetres the factor is 2000. The length has no sign: steps of 2 and -2 degrees both
    // give about 39.2 mm.
    EXPECT_NEAR(*ThruLengthMm(thru), std::fabs(expected) * 2000.0, 1e-2);
  }
  StandardDataTable flat;  // every frequency 0: no slope
  EXPECT_FALSE(ShortOffsetFromData(flat));
  EXPECT_FALSE(ThruLengthMm(ThruDataTable{}));
}

}  // namespace
}  // namespace vorn
