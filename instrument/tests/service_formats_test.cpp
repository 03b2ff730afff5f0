// The verdict rules of the self-test, the diagnostic files against hand-checked golden
// files, the EEPROM back-up format and the factory-calibration framing.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/diagnostic_files.h"
#include "instrument/eeprom_backup.h"
#include "instrument/factory_cal_download.h"
#include "instrument/self_test.h"

namespace vorn {
namespace {

// Binary mode keeps each "\r\n" as stored, so golden files compare byte for byte on every
// platform. A file that cannot be opened gives an empty string instead of an error, and the
// comparison in the calling test then fails.
std::string ReadData(const std::string& name) {
  std::ifstream in(std::string(VORN_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SelfTestRules, LockClassesAndVerdictTexts) {
  struct Case {
    int status;
    int lockClass;
    double freq;
    const char* verdict;
  };
  // Status 128 falls in class 3 just as 0 does, but 255 falls in class 4 although its low three
  // bits equal those of 7, which is class 0. Masking the status to three bits would therefore
  // break the last row. The frequency goes in as Hz and is printed in whole MHz.
  const Case cases[] = {
      {7, 0, 150e6, "OK"},
      {5, 1, 150e6, "1: RF Lock Failure (150MHz)"},
      {2, 2, 2350e6, "2: LO Lock Failure (2350MHz)"},
      {0, 3, 6000e6, "3: RF & LO Lock Failure (6000MHz)"},
      {128, 3, 200e6, "3: RF & LO Lock Failure (200MHz)"},
      {1, 4, 8500e6, "4: RF ALC lock failure (8500MHz)"},
      {6, 4, 300e6, "4: RF ALC lock failure (300MHz)"},
      {255, 4, 450e6, "4: RF ALC lock failure (450MHz)"},
  };
  for (const Case& c : cases) {
    // Puts the status into any failure message, since the expectations in the loop share the same
    // source lines.
    SCOPED_TRACE(c.status);
    EXPECT_EQ(LockClassOf(c.status), c.lockClass);
    EXPECT_EQ(SynthRangeVerdict(LockClassOf(c.status), c.freq), c.verdict);
  }
}

TEST(SelfTestRules, SynthesiserRangeByBuild) {
  const auto program = SynthTestFrequencies(BuildVariant::Program);
  // The count is asserted first because front() and back() on an empty vector are undefined. The
  // counts fit an even 50 MHz grid with both ends included: (6000 - 150) / 50 + 1 = 118, and (8500
  // - 150) / 50 + 1 = 168. The spacing itself is not checked here.
  ASSERT_EQ(program.size(), 118u);
  EXPECT_EQ(program.front(), 150e6);
  EXPECT_EQ(program.back(), 6000e6);
  const auto library = SynthTestFrequencies(BuildVariant::Library);
  ASSERT_EQ(library.size(), 168u);
  EXPECT_EQ(library.back(), 8500e6);
}

TEST(SelfTestRules, Boundaries) {
  // Level steps: 0.5 to 5.5 dB pass, both ends included.
  struct Step {
    double rise;
    bool passes;
  };
  // The rise is signed: a fall of 3 dB fails although its size lies inside the window. The edge
  // values -9.5 and -4.5 are exact in binary, so the inclusive bounds are tested without rounding
  // error.
  for (const Step& s : {Step{3.0, true}, Step{0.5, true}, Step{5.5, true}, Step{0.49, false},
                        Step{5.51, false}, Step{-3.0, false}}) {
    SCOPED_TRACE(s.rise);
    EXPECT_EQ(LevelStepPasses(-10.0 + s.rise, -10.0), s.passes);
  }
  EXPECT_EQ(LevelStepFailureText(-11), "> Limit (-11dBm)");
  EXPECT_EQ(LevelStepFailureText(-2), "> Limit (-2dBm)");

  // The receiver window is 6 dB to either side of the expected level, ends included; 6.01 dB below
  // is already out.
  EXPECT_TRUE(ReceiverLevelPasses(-2.3 + 6.0, -2.3));
  EXPECT_TRUE(ReceiverLevelPasses(-2.3 - 6.0, -2.3));
  EXPECT_FALSE(ReceiverLevelPasses(-2.3 - 6.01, -2.3));
  // A crosstalk limit is a ceiling: a reading equal to it passes and one 0.01 dB higher fails. The
  // row with index 3 must allow -60 dB.
  EXPECT_TRUE(CrosstalkPasses(-70.0, -70.0));
  EXPECT_FALSE(CrosstalkPasses(-69.99, -70.0));
  EXPECT_TRUE(CrosstalkPasses(-60.0, kCrosstalkRows[3].limitDb));

  // Halves go to the even neighbour: -2.5 becomes -2 and 3.5 becomes 4. Rounding halves away from
  // zero would give -3 for the first.
  EXPECT_EQ(RoundLevelDbm(-2.5), -2.0);
  EXPECT_EQ(RoundLevelDbm(3.5), 4.0);
  EXPECT_EQ(RoundLevelDbm(-7.6), -8.0);

  // The reading is 20 log10 of the magnitude, so 0.1 gives -20 dB. The floor keeps a zero reading
  // finite: 20 log10(1e-11) = -220.
  EXPECT_NEAR(ReadingDb(0.1, 0.0), -20.0, 1e-12);
  EXPECT_NEAR(ReadingDb(0.0, 0.0), -220.0, 1e-9);  // floored at 1e-11
  // The explicit length 5 is needed because the literal holds zero bytes, at which a plain string
  // would end. Values are high byte first: 0x01AA = 426, about 1.498 V, and the lone 0x02 stands
  // for 0x0200 = 512, which is 1.8 V.
  const auto v = MonitorVolts(std::string("\x01\xAA\x00\x00\x02", 5));
  EXPECT_NEAR(v[0], 426 * 3.6 / 1024, 1e-12);
  EXPECT_EQ(v[1], 0.0);
  EXPECT_NEAR(v[2], 512 * 3.6 / 1024, 1e-12);  // the missing low byte counts as 0
}

TEST(DiagnosticFiles, CalTermsMatchGoldenFile) {
  VnaState s;
  s.plan.NumPoints = 2;
  EXPECT_EQ(CalTermsLines(s).size(), 7u);  // no calibration: the header only
  // A reference, so the assignments below land in the state that CalTermsLines reads. The values
  // mix signs, whole numbers, fractions and small exponents, so the number format is tested along
  // with the order of the terms.
  ErrorTermSet& e = s.err;
  e.ErrDfRe[0] = 0.5, e.ErrDfIm[0] = -0.25, e.ErrRfRe[0] = 1, e.ErrRfIm[0] = 0;
  e.ErrSfRe[0] = -0.125, e.ErrSfIm[0] = 2.5, e.ErrIfRe[0] = 1e-5, e.ErrIfIm[0] = -3e-6;
  e.ErrTfRe[0] = 0.75, e.ErrTfIm[0] = 0.5;
  e.ErrDfRe[1] = 0.25, e.ErrDfIm[1] = 0.125, e.ErrRfRe[1] = -1, e.ErrRfIm[1] = 0.5;
  e.ErrTfRe[1] = 100.5, e.ErrTfIm[1] = -12;
  // The golden file holds the header, the S21 section and the S11 section (three lines
  // each at two points); a calibration writes its own section only.
  const std::string golden = ReadData("cal_terms_s21_s11.dat");
  std::vector<std::string> lines;
  // Cuts the text after each "\r\n" and keeps the ending with its line, so joined lines reproduce
  // the file's bytes. Text after the last "\r\n" would be dropped.
  for (size_t at = 0, end; (end = golden.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(golden.substr(at, end - at + 2));
  ASSERT_EQ(lines.size(), 13u);
  // Builds an expected file from the seven header lines and the three lines starting at the given
  // index: 7 picks the S21 section, 10 the S11 section.
  const auto part = [&lines](size_t from) {
    std::string t;
    for (size_t i = 0; i < 7; ++i) t += lines[i];
    for (size_t i = from; i < from + 3; ++i) t += lines[i];
    return t;
  };
  s.cal.CalS21 = true;
  EXPECT_EQ(JoinPrintedLines(CalTermsLines(s)), part(7));
  // CalS21 is still set here, so getting the S11 section alone shows that the sections exclude
  // each other.
  s.cal.CalS11 = true;  // S11 before S21
  EXPECT_EQ(JoinPrintedLines(CalTermsLines(s)), part(10));
}

TEST(DiagnosticFiles, TwelveTermSectionHas24NumbersAPoint) {
  VnaState s;
  s.plan.NumPoints = 3;
  s.cal.Cal12Term = true;
  s.err.ErrLrIm[2] = -7.0;
  const auto lines = CalTermsLines(s);
  // Seven header lines, one line that opens the section and one line for each of the three points,
  // so the points sit at indices 8 to 10.
  ASSERT_EQ(lines.size(), 7u + 1u + 3u);
  for (int i = 8; i < 11; ++i) {
    std::istringstream in(lines[i]);
    int numbers = 0;
    // Twelve complex terms make 24 numbers. Extraction stops at the first text that is not a
    // number, so a stray word in the line would lower the count.
    for (double x; in >> x;) ++numbers;
    EXPECT_EQ(numbers, 24) << lines[i];
  }
  // The line ends in the number's trailing space and has no "\r\n" yet; JoinPrintedLines supplies
  // the line ends. This also fixes ErrLrIm as the last term of the section.
  EXPECT_EQ(lines[10].substr(lines[10].size() - 4), " -7 ");  // the last imaginary part
}

RawPoint16 Point0() { return {0.5, -0.5, 1, 0, 0.25, 0.125, -1, 2, 0.001, -0.001, 3, 4, -5, 6, 7, -8}; }
RawPoint16 Point1() { return {1.5, -2.5, 0, 0, 0, 0, 0, 0, 10, 20, 30, 40, 50, 60, 70, 80}; }

TEST(DiagnosticFiles, ReceiverDataMatchesGoldenFilesInBothForms) {
  for (BuildVariant v : {BuildVariant::Program, BuildVariant::Library}) {
    std::vector<std::string> lines = ReceiverDataHeader(v);
    for (auto& l : ReceiverDataPointLines(1e6, Point0(), v)) lines.push_back(l);
    for (auto& l : ReceiverDataPointLines(2.5e6, Point1(), v)) lines.push_back(l);
    const bool lib = v == BuildVariant::Library;
    // The library form has a header one line shorter and one line a point, 14 + 2 = 16; the
    // program form has two lines a point, 15 + 4 = 19.
    EXPECT_EQ(lines.size(), lib ? 14u + 2u : 15u + 4u);
    EXPECT_EQ(JoinPrintedLines(lines),
              ReadData(lib ? "receiver_data_2pt_library.dat" : "receiver_data_2pt.dat"));
  }
}

// Makes an image whose last byte holds the low byte of the sum. The i / 256 part shifts the
// pattern from page to page: byte 0 is 0 but byte 256 is (1792 + 1) & 0xFF = 1, so data taken from
// the wrong page shows up.
EepromImage PatternImage() {
  EepromImage image{};
  for (std::size_t i = 0; i + 1 < kEepromBytes; ++i) image[i] = static_cast<uint8_t>((i * 7 + i / 256) & 0xFF);
  image[kEepromBytes - 1] = static_cast<uint8_t>(EepromSumLow(image));
  return image;
}

TEST(EepromBackupFormat, LayoutAndRoundTrip) {
  EepromImage image = PatternImage();
  image[0] = 86, image[1] = 0, image[2] = 255;
  // The three bytes changed above make the stored sum stale, so it is worked out again; otherwise
  // the EepromSumMatches check at the end would not hold.
  image[kEepromBytes - 1] = static_cast<uint8_t>(EepromSumLow(image));
  const std::string text = EepromBackupText(image);
  // 8192 lines of eight values: " 86  0  255 ..."
  EXPECT_EQ(text.substr(0, 12), " 86  0  255 ");
  std::size_t lines = 0;
  // Steps two characters on after each hit, past the "\r\n" just counted. 8192 lines of 8 values
  // cover the 65536 bytes.
  for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++lines;
  EXPECT_EQ(lines, 8192u);
  const std::string first = text.substr(0, text.find("\r\n"));
  std::istringstream in(first);
  int values = 0;
  for (int x; in >> x;) ++values;
  EXPECT_EQ(values, 8);
  const auto back = ParseEepromBackup(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, image);
  EXPECT_TRUE(EepromSumMatches(*back));
}

TEST(EepromBackupFormat, OtherLayoutsAndBadValues) {
  const EepromImage image = PatternImage();
  // Two layouts that the back-up writer does not produce: everything on one line, and
  // comma-separated rows of three. The last index, 65535, divides by three, so the second text
  // ends in a comma that the parser must accept.
  std::string oneLine, commas;
  for (std::size_t i = 0; i < kEepromBytes; ++i) {
    oneLine += ' ' + std::to_string(image[i]);
    commas += std::to_string(image[i]) + (i % 3 == 2 ? "\n" : ",");
  }
  ASSERT_TRUE(ParseEepromBackup(oneLine + " 17 99"));  // values after the 65536th are ignored
  EXPECT_EQ(*ParseEepromBackup(oneLine + " 17 99"), image);
  ASSERT_TRUE(ParseEepromBackup(commas));
  EXPECT_EQ(*ParseEepromBackup(commas), image);

  const std::string good = EepromBackupText(image);
  // Ten characters are the final "\r\n" and eight more. A value with its two spaces takes at most
  // five, so at least one whole value is lost and the count falls short.
  EXPECT_FALSE(ParseEepromBackup(good.substr(0, good.size() - 10)));  // short file
  // Everything from the second value on: the search starts at 1 to skip the leading space of the
  // first. Each check below then supplies its own first value, and the " 255" case shows that the
  // remainder itself is accepted.
  const std::string rest = oneLine.substr(oneLine.find(' ', 1));
  EXPECT_FALSE(ParseEepromBackup(" 256" + rest));  // 256 is no byte
  EXPECT_FALSE(ParseEepromBackup(" x" + rest));
  EXPECT_FALSE(ParseEepromBackup(" -1" + rest));
  EXPECT_TRUE(ParseEepromBackup(" 255" + rest));

  EepromImage changed = image;
  // Flipping one bit is enough: byte 1000 is 0x5B and becomes 0x4B, so the sum moves by 16 and no
  // longer matches.
  changed[1000] ^= 0x10;
  EXPECT_FALSE(EepromSumMatches(changed));
}

TEST(EepromBackupFormat, BlockCommands) {
  const EepromImage image = PatternImage();
  // Blocks count from 1 and hold 64 (0x40) bytes; the address follows high byte first. Block 1024
  // starts at 1023 x 64 = 65472 = 0xFFC0.
  EXPECT_EQ(ReadEepromBlockCommand(1), std::string("P\x40\x00\x00", 4));
  EXPECT_EQ(ReadEepromBlockCommand(1024), std::string("P\x40\xFF\xC0", 4));
  // Block 5 starts at 4 x 64 = 256 = 0x0100. Five bytes of command and address plus 64 of data
  // make 69, so the data runs from image[256] to image[319].
  const std::string w = WriteEepromBlockCommand(5, image);
  ASSERT_EQ(w.size(), 69u);
  EXPECT_EQ(w.substr(0, 5), std::string("EE\x40\x01\x00", 5));
  EXPECT_EQ(static_cast<uint8_t>(w[5]), image[256]);
  EXPECT_EQ(static_cast<uint8_t>(w[68]), image[319]);
}

TEST(FactoryCalFraming, LengthBlocksAndCommands) {
  // The count comes before a three-byte address, high byte first: 65539 + 250 = 65789 = 0x0100FD.
  EXPECT_EQ(ReadFlashCommand(65536, 3), std::string("p\x03\x01\x00\x00", 5));
  EXPECT_EQ(ReadFlashCommand(65539 + 250, 250), std::string("p\xFA\x01\x00\xFD", 5));
  EXPECT_EQ(FactoryCalLength(std::string("\x0F\x42\x40", 3)), 1000000u);
  EXPECT_EQ(FactoryCalLength(std::string("\x00\x00\xFA", 3)), 250u);
  // A length needs three bytes; a shorter reply yields no value instead of a number made from what
  // arrived.
  EXPECT_FALSE(FactoryCalLength(std::string("\x00\x01", 2)));
  // Blocks hold up to 250 bytes and a part block counts as one, so 251 bytes need two; a length of
  // zero needs none.
  EXPECT_EQ(FactoryCalBlocks(250), 1u);
  EXPECT_EQ(FactoryCalBlocks(251), 2u);
  EXPECT_EQ(FactoryCalBlocks(0), 0u);
}

}  // namespace
}  // namespace vorn
