#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/items.h"
#include "base/tests/name_cases.h"
#include "base/text_file.h"
#include "calfile/cal_file_reader.h"
#include "calfile/cal_file_writer.h"
#include "cal_file_fixtures.h"

namespace vorn {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

std::vector<std::string> TagLines(const std::vector<std::string>& lines) {
  std::vector<std::string> tags;
  for (const auto& l : lines)
    if (l.size() > 2 && l[0] == '"' && l[1] == '[') tags.push_back(l);
  return tags;
}

// The plain state of the line-count cases: no unknown thru, no enhanced plane, no
// module, no short/open tables.
std::unique_ptr<VnaState> PlainState(int n, int m) {
  test::FullStateOptions o;
  o.points = n;
  o.storedPoints = m;
  return test::FullState(o);
}

TEST(CalFileWriter, LineCountsFollowThePointsAndTheOptionalBlocks) {
  struct Case {
    const char* name;
    int n, m;
    bool ut, enhanced, status;
    size_t lines;
  };
  const Case cases[] = {
      {"cal 101/101", 101, 101, false, false, false, 7267},
      {"cal 101/101 unknown thru", 101, 101, true, false, false, 7267 + 606},
      {"cal 101/101 enhanced plane", 101, 101, false, true, false, 7267 + 808},
      {"cal 101/51 stored", 101, 51, false, false, false, 7267 - 50 * 18},
      {"cal 1/0", 1, 0, false, false, false, 803 + 46},
      {"status 101", 101, 101, false, false, true, 550},
      {"status 1", 1, 1, true, true, true, 150},
  };
  for (const Case& c : cases) {
    auto s = PlainState(c.n, c.m);
    s->cal.CalUT = c.ut;
    s->enh.EnhancedRefPlane = c.enhanced;
    const std::string f = c.status ? WriteStatusFile(*s) : WriteCalFile(*s);
    EXPECT_EQ(Lines(f).size(), c.lines) << c.name;
  }
}

TEST(CalFileWriter, TagsInOrderAndCaseEcalOnlyWithTheModule) {
  auto s = PlainState(3, 3);
  const std::vector<std::string> cal = {
      "\"[sweepplan]\"", "\"[calibration]\"", "\"[enhancement]\"", "\"[enhancedrefplane]\"",
      "\"[extrasynthsettling]\"", "\"[systemimpedance]\"", "\"[TDR]\"", "\"[errorterms]\"",
      "\"[displaydata]\"", "\"[markers]\"", "\"[limits]\"", "\"[display]\"", "\"[interpolation]\"",
      "\"[calkit]\"", "\"[TRL]\""};
  auto lines = Lines(WriteCalFile(*s));
  EXPECT_EQ(TagLines(lines), cal);
  EXPECT_EQ(lines.front(), "\"calfile04\"");
  EXPECT_EQ(lines.back(), "\"EOF\"");
  // Without the enhanced plane the fourth line after its tag is followed by the next tag.
  auto at = std::find(lines.begin(), lines.end(), "\"[enhancedrefplane]\"");
  EXPECT_EQ(*(at + 5), "\"[extrasynthsettling]\"");
  // Without the module "[TRL]" follows the last kit line.
  at = std::find(lines.begin(), lines.end(), "\"[TRL]\"");
  EXPECT_EQ(*(at - 1), "1");  // EnhancedIso, the last [calkit] line without tables

  s->ecal.UseEcal = true;
  s->ecal.EcalMode = 3;
  lines = Lines(WriteCalFile(*s));
  std::vector<std::string> withModule = cal;
  withModule.insert(withModule.end() - 1, "\"[ECal]\"");
  EXPECT_EQ(TagLines(lines), withModule);
  at = std::find(lines.begin(), lines.end(), "\"[ECal]\"");
  EXPECT_EQ(*(at + 1), "1");
  EXPECT_EQ(*(at + 2), "3");
  EXPECT_EQ(*(at + 3), "\"Kit A 3.5mm\"");

  const std::vector<std::string> status = {"\"[enhancement]\"", "\"[extrasynthsettling]\"", "\"[TDR]\"",
                                           "\"[displaydata]\"",  "\"[markers]\"",          "\"[limits]\"",
                                           "\"[display]\""};
  lines = Lines(WriteStatusFile(*s));
  EXPECT_EQ(lines.front(), "\"statusfile04\"");
  EXPECT_EQ(TagLines(lines), status);
}

// A hand-checked file at one point (the kit tables are zero rows).
TEST(CalFileWriter, OnePointFileMatchesTheHandCheckedGolden) {
  auto s = std::make_unique<VnaState>();
  auto& p = s->plan;
  p.NumPoints = 1;
  p.StartFreq = p.StopFreq = 1e9;
  p.StepFreq = 0;
  p.CWMode = true;
  p.CWTime = 0.5;
  p.Port1Level = -7.5;
  s->run.SweepSet = true;
  s->run.SweepStatusText = "Sweep Off";
  s->cal.CalOn = s->cal.CalS11 = true;
  s->cal.CalType = "S11";
  s->err.ErrDfRe[0] = 0.0123456789012345678;
  s->err.ErrRfRe[0] = 1;
  s->err.ErrSfIm[0] = -1e-7;
  s->data.CorrS11Re[0] = 0.5;
  s->arrays.PlottedValues(1, 1, 0) = -6.0206;
  s->arrays.TraceValuesSingle(1, 1, 0) = 0.1f;
  s->markers.MarkerTable[0][0].Point = 1;
  s->enh.EffDielectric = 2.25f;
  s->kit.P1().Name = "K1";
  s->kitLines.KitLine1FMax = 8.5e9;
  s->kit.TRLReflectType = "Short";
  std::string golden;
  ASSERT_TRUE(ReadWholeFile(VORN_TEST_DATA_DIR "/one_point.cal", golden).ok);
  const std::string written = WriteCalFile(*s);
  if (std::getenv("VORN_WRITE_GOLDEN")) {
    ASSERT_TRUE(WriteFileReplacing(VORN_TEST_DATA_DIR "/one_point.cal", written).ok);
  }
  EXPECT_TRUE(written == golden) << "differs from tests/data/one_point.cal";
  // SyncMarkerSetup ran: marker 1's set-up point follows channel 1.
  EXPECT_EQ(s->markers.MarkerSetup[0].Point, 1);
}

TEST(CalFileWriter, NoCalibrationStillWritesACompleteFileWithFalseFlags) {
  auto s = std::make_unique<VnaState>();
  const auto lines = Lines(WriteCalFile(*s));
  auto at = std::find(lines.begin(), lines.end(), "\"[calibration]\"");
  ASSERT_NE(at, lines.end());
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(*(at + i), "\"False\"");
  EXPECT_EQ(lines.back(), "\"EOF\"");
  // Points without a limit carry +1000 and -1000.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "1000,-1000"), lines.end());
}

// Write -> read -> write gives back the same bytes for every shape of the file.
TEST(CalFileWriter, WriteReadWriteIsByteIdentical) {
  struct Case {
    const char* name;
    test::FullStateOptions o;
  };
  const Case cases[] = {
      {"101 points", {101, 101}},
      {"10001 points, unknown thru, enhanced plane", {10001, 10001, true, true}},
      {"51 stored points", {101, 51}},
      {"module, both short/open blocks", {101, 101, false, false, true, true, true}},
      {"short/open on port 2 only", {101, 101, false, false, false, false, true}},
      {"short/open on port 1 only", {21, 21, true, false, false, true, false}},
      {"one point", {1, 1, true, true}},
  };
  for (const Case& c : cases) {
    auto s = test::FullState(c.o);
    if (c.o.shortOpenP1 || c.o.shortOpenP2) {
      // Measured short/open tables set the kit's offsets when read: the state as read
      // once is the full state of such a kit.
      auto once = std::make_unique<VnaState>();
      ASSERT_EQ(ParseCalFile(WriteCalFile(*s), *once).outcome, CalReadOutcome::Read);
      for (int port = 0; port < 2; ++port) {
        const CalKitDef& k = once->kit.Port[static_cast<size_t>(port)];
        if (!k.ShortOpenDataAvail) continue;
        EXPECT_NEAR(k.ShortOffset, test::kShortOpenOffset[port], 2e-6) << c.name;
        EXPECT_NEAR(k.OpenOffset, test::kShortOpenOffset[port], 2e-6) << c.name;
        EXPECT_EQ(k.C0, 0);
        EXPECT_EQ(k.ShortL, 0);
      }
      test::PlaceMarkers(*once);
      s = std::move(once);
    }
    const std::string first = WriteCalFile(*s);
    auto back = std::make_unique<VnaState>();
    CalParseResult r = ParseCalFile(first, *back);
    ASSERT_EQ(r.outcome, CalReadOutcome::Read) << c.name << ": " << r.error;
    test::PlaceMarkers(*back);
    const std::string second = WriteCalFile(*back);
    EXPECT_TRUE(second == first) << c.name << ": " << test::FirstDifference(first, second);
    EXPECT_EQ(back->kit.P2().ShortOpenDataAvail, c.o.shortOpenP2) << c.name;
    EXPECT_EQ(back->kit.P1().ShortOpenDataAvail, c.o.shortOpenP1) << c.name;
    EXPECT_EQ(back->ecal.UseEcal, c.o.module) << c.name;

    const std::string status = WriteStatusFile(*s);
    auto sBack = std::make_unique<VnaState>();
    sBack->plan.NumPoints = c.o.points;
    // The calibration level the file carries is the writer's calibration's: a status file
    // leaves the reader's own, here the same.
    sBack->cal.CalLevel = s->cal.CalLevel;
    r = ParseCalFile(status, *sBack);
    ASSERT_EQ(r.outcome, CalReadOutcome::Read) << c.name << ": " << r.error;
    EXPECT_FALSE(r.pointCountWarning);
    test::PlaceMarkers(*sBack);
    const std::string again = WriteStatusFile(*sBack);
    EXPECT_TRUE(again == status) << c.name << ": " << test::FirstDifference(status, again);
  }
}

// The kit names of both ports come back as the program holds them: a name that was
// held with control characters or quotes (an older file's) comes in cleaned, and the
// cleaned name is written and read as it is.
TEST(CalFileWriter, EveryKitNameReadsBackAsWritten) {
  auto s = PlainState(21, 21);
  for (const test::NameCase& c : test::NameCases()) {
    SCOPED_TRACE("\"" + c.held + "\"");
    for (const std::string& name : {c.raw, c.held}) {
      s->kit.P1().Name = name;
      s->kit.P2().Name = name + "2";
      auto back = std::make_unique<VnaState>();
      const CalParseResult r = ParseCalFile(WriteCalFile(*s), *back);
      ASSERT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
      EXPECT_EQ(back->kit.P1().Name, c.held);
      EXPECT_EQ(back->kit.P2().Name, c.held + "2");
    }
  }
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// A full file at 10001 points is formatted in parts: every array must come back whole
// and in order. Each value codes its array and point exactly in binary and in 15
// digits, so a part lost, doubled or out of place reads back as a wrong code.
TEST(CalFileWriter, ALargeFileFormattedInPartsReadsBackPointForPoint) {
  auto s = std::make_unique<VnaState>();
  s->plan.NumPoints = s->err.OrigNumPoints = 10001;
  s->cal.Cal12Term = s->cal.CalUT = s->enh.EnhancedRefPlane = true;  // an unknown-thru calibration
  const CalFileLoops& L = Loops();
  const PointLoop* loops[] = {&L.EnhancedRefPlane, &L.SystemImpedance, &L.ErrorTerms1, &L.ErrorTerms2,
                              &L.ErrorBoxes,       &L.ErrorBoxK,       &L.StoredTerms, &L.StoredBoxes,
                              &L.StoredBoxK};
  auto code = [](int array, int point) { return (array * 20000 + point) / 1024.0; };
  std::vector<PointArrayOf> arrays;
  for (const PointLoop* loop : loops)
    for (const PointLine& line : *loop)
      for (PointArrayOf a : line) arrays.push_back(a);
  for (size_t n = 0; n < arrays.size(); ++n)
    for (int k = 0; k < 10001; ++k) arrays[n](*s)[k] = code(static_cast<int>(n), k);
  for (int c = 1; c <= 4; ++c)
    for (int i = 1; i <= 10001; ++i) {
      s->arrays.PlottedValues(c, i, 0) = code(c, i);
      s->arrays.MemoryTrace(c, i, 1) = -code(c, i);
      s->arrays.TraceValuesSpare(c, i, 0) = static_cast<float>(i) + 0.25f * c;
    }
  const std::string text = WriteCalFile(*s);
  auto back = std::make_unique<VnaState>();
  const CalParseResult r = ParseCalFile(text, *back);
  ASSERT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
  for (size_t n = 0; n < arrays.size(); ++n)
    for (int k = 0; k < 10001; ++k) ASSERT_EQ(arrays[n](*back)[k], code(static_cast<int>(n), k)) << n << " " << k;
  for (int c = 1; c <= 4; ++c)
    for (int i = 1; i <= 10001; ++i) {
      ASSERT_EQ(back->arrays.PlottedValues(c, i, 0), code(c, i)) << c << " " << i;
      ASSERT_EQ(back->arrays.MemoryTrace(c, i, 1), -code(c, i)) << c << " " << i;
      ASSERT_EQ(back->arrays.TraceValuesSpare(c, i, 0), static_cast<float>(i) + 0.25f * c) << c << " " << i;
    }
  EXPECT_EQ(WriteCalFile(*back), text);
}

}  // namespace
}  // namespace vorn
