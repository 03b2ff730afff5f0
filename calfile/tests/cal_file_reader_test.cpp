/*
 * Checks how calibration and status files are read into an instrument state: which files are
 * refused and with which message, how single items are rounded or limited, and what follows a
 * successful read. The fixture holds a state in force and a file written from a different state;
 * tests usually alter one line of that file, read it and look at the state, the shown messages and
 * the recorded host calls. Some tests call ParseCalFile directly on a separate state, which leaves
 * out the after-read processing that ReadCalFile adds. Whether a state has changed is judged by
 * writing it again and comparing the bytes with an earlier writing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "calfile/after_read.h"
#include "calfile/cal_file_commands.h"
#include "calfile/cal_file_layout.h"
#include "calfile/cal_file_reader.h"
#include "calfile/cal_file_writer.h"
#include "cal_file_fixtures.h"
#include "cal_file_text.h"
#include "platform/services.h"

namespace vorn {
namespace {

using test::WithLine;

// A state in force and a file written from another state, with everything the reader
// reports recorded.
class CalFileReaderTest : public ::testing::Test {
protected:
  // Both states share 21 live points, 11 stored points, unknown thru and short/open data on port
  // 1. The source differs by its seed, its enhanced reference plane and its 6 GHz stop, so values
  // from the file can be told from values already in force.
  void SetUp() override {
    test::FullStateOptions o;
    o.points = 21;
    o.storedPoints = 11;
    o.unknownThru = true;
    o.shortOpenP1 = true;
    in_force_ = test::FullState(o, 7);
    test::FullStateOptions f = o;
    f.enhancedRefPlane = true;
    source_ = test::FullState(f, 8);
    source_->plan.StopFreq = 6e9;
    file_ = WriteCalFile(*source_);
    // Unchanged() compares against this text, so a test that alters in_force_ itself must write it
    // anew before relying on that check.
    before_ = WriteCalFile(*in_force_);
  }

  // Clears the shown messages first, so LastMessage and LastTitle speak of this read only. The
  // host's call list is not cleared; a test that reads more than once does that itself.
  CalParseResult Read(const std::string& bytes) {
    svc_.prompter.shown.clear();
    return ReadCalFile(*in_force_, bytes, host_.host, svc_ptr_);
  }
  // Sees only what a calibration file carries. Values outside the file, such as array entries past
  // the point counts, need comparisons of their own.
  bool Unchanged() { return WriteCalFile(*in_force_) == before_; }
  std::string LastMessage() const {
    return svc_.prompter.shown.empty() ? std::string() : svc_.prompter.shown.back().text;
  }
  std::string LastTitle() const {
    return svc_.prompter.shown.empty() ? std::string() : svc_.prompter.shown.back().title;
  }

  std::unique_ptr<VnaState> in_force_, source_;
  std::string file_, before_;
  TestServices svc_;
  // Members are initialised in the order they are declared, so svc_ must stay above this line,
  // which calls it.
  Services svc_ptr_ = svc_.Get();
  test::RecordingHost host_;
};

// The wording tells how far the read got. A failure in the first stage gives "Not a Valid Cal
// File" under "Load Cal"; one in the second gives "Error reading last status data" under "VNA
// Initialisation". A sweep outside the instrument's range has its own outcome and an empty title.
// The cases share one state in force, since none of them may alter it.
TEST_F(CalFileReaderTest, FailuresLeaveTheStateUnchangedWithTheStageMessage) {
  const std::string statusFile = WriteStatusFile(*source_);
  struct Case {
    const char* name;
    std::string bytes;
    CalReadOutcome outcome;
    std::string message;
    std::string title;
  };
  // Offset -1 from "[sweepplan]" is the header line and positive offsets are items below the tag.
  // In the sweep line the first value is the point count, the third the averages, the fourth the
  // start and the fifth the stop. On the stored plan's line a count of 10002 fails in the first
  // stage, but text in the same place fails in the second. The truncation searches include the
  // closing quote, so "[display]" does not match "[displaydata]".
  const Case cases[] = {
      {"header case", WithLine(file_, "[sweepplan]", -1, "\"Calfile04\""), CalReadOutcome::InvalidHeader,
       "Not a Valid Cal File (invalid header)", "Load Cal"},
      {"header trailing blank", WithLine(file_, "[sweepplan]", -1, "\"calfile04 \""), CalReadOutcome::InvalidHeader,
       "Not a Valid Cal File (invalid header)", "Load Cal"},
      {"empty file", "", CalReadOutcome::Failed, "Not a Valid Cal File (Input past end of file)", "Load Cal"},
      {"stop 1 Hz above", WithLine(file_, "[sweepplan]", 1, "21,1000000,4,1000000,8500000001,299950000"),
       CalReadOutcome::NotThisInstrument, "Cal file not for this instrument. No cal file will be read.", ""},
      {"start above", WithLine(file_, "[sweepplan]", 1, "21,1000000,4,9000000000,1000000,1"),
       CalReadOutcome::NotThisInstrument, "Cal file not for this instrument. No cal file will be read.", ""},
      {"10002 points", WithLine(file_, "[sweepplan]", 1, "10002,1000000,4,1000000,3000000000,299950"),
       CalReadOutcome::Failed, "Not a Valid Cal File (Value out of range: number of points)", "Load Cal"},
      {"flag no flag", WithLine(file_, "[calibration]", 1, "\"Maybe\""), CalReadOutcome::Failed,
       "Not a Valid Cal File (Type mismatch)", "Load Cal"},
      {"number holds text", WithLine(file_, "[errorterms]", 3, "0.5,abc"), CalReadOutcome::Failed,
       "Not a Valid Cal File (Type mismatch)", "Load Cal"},
      {"bandwidth index 11", WithLine(file_, "[enhancement]", 1, "11"), CalReadOutcome::Failed,
       "Not a Valid Cal File (Value out of range: bandwidth index)", "Load Cal"},
      {"trigger mode 3", WithLine(file_, "[enhancement]", 4, "3,0"), CalReadOutcome::Failed,
       "Not a Valid Cal File (Value out of range: trigger mode)", "Load Cal"},
      {"averages 0", WithLine(file_, "[sweepplan]", 1, "21,1000000,0,1000000,6000000000,299950000"),
       CalReadOutcome::Failed, "Not a Valid Cal File (Value out of range: averages)", "Load Cal"},
      {"Kaiser order 11", WithLine(file_, "[TDR]", 4, "11"), CalReadOutcome::Failed,
       "Not a Valid Cal File (Value out of range: Kaiser order)", "Load Cal"},
      {"reference position 13", WithLine(file_, "[displaydata]", 2, "0,13,10"), CalReadOutcome::Failed,
       "Not a Valid Cal File (Value out of range: reference position)", "Load Cal"},
      {"marker point 10002", WithLine(file_, "[markers]", 4, "10002"), CalReadOutcome::Failed,
       "Not a Valid Cal File (Value out of range: marker point)", "Load Cal"},
      {"limit check 3", WithLine(file_, "[limits]", 16, "3"), CalReadOutcome::Failed,
       "Not a Valid Cal File (Value out of range: limit check)", "Load Cal"},
      {"active channel 5", WithLine(file_, "[display]", 1, "5"), CalReadOutcome::Failed,
       "Not a Valid Cal File (Value out of range: active channel)", "Load Cal"},
      // The stored plan is calibration data: its range check is a stage-1 failure although
      // its section follows the colours of "[display]".
      {"stored points 10002", WithLine(file_, "[interpolation]", 2, "2000000,2500000000,10002,12340000"),
       CalReadOutcome::Failed, "Not a Valid Cal File (Value out of range: stored points)", "Load Cal"},
      {"stored points 20000", WithLine(file_, "[interpolation]", 2, "2000000,2500000000,20000,12340000"),
       CalReadOutcome::Failed, "Not a Valid Cal File (Value out of range: stored points)", "Load Cal"},
      {"stored plan holds text (stage 2)", WithLine(file_, "[interpolation]", 2, "2000000,2500000000,abc,12340000"),
       CalReadOutcome::Failed, "Error reading last status data. Using default settings. (Type mismatch)",
       "VNA Initialisation"},
      {"label check 3 (stage 2)", WithLine(file_, "[display]", 10, "3"), CalReadOutcome::Failed,
       "Error reading last status data. Using default settings. (Value out of range: label option)",
       "VNA Initialisation"},
      {"truncated in the error terms", file_.substr(0, file_.find("\"[displaydata]\"") - 40), CalReadOutcome::Failed,
       "Not a Valid Cal File (Input past end of file)", "Load Cal"},
      {"truncated after the colours (stage 2)", file_.substr(0, file_.find("\"[display]\"") + 80),
       CalReadOutcome::Failed,
       "Error reading last status data. Using default settings. (Input past end of file)", "VNA Initialisation"},
      {"status file, bad flag", WithLine(statusFile, "[markers]", 1, "\"Sometimes\""), CalReadOutcome::Failed,
       "Not a Valid Cal File (Type mismatch)", "Load Cal"},
  };
  for (const Case& c : cases) {
    // Emptied for each case so that the last check below covers this read alone.
    host_.calls.clear();
    CalParseResult r = Read(c.bytes);
    EXPECT_EQ(r.outcome, c.outcome) << c.name;
    EXPECT_EQ(LastMessage(), c.message) << c.name;
    EXPECT_EQ(LastTitle(), c.title) << c.name;
    EXPECT_TRUE(Unchanged()) << c.name;
    EXPECT_TRUE(host_.calls.empty()) << c.name << ": nothing is sent or shown after a failed read";
  }
}

// A read stages only what its file can change: the per-point values of its loops apart,
// and the state's other large parts not at all. Whatever the file does not fill (arrays
// it has no loop for, points past its counts, the parts no section touches) must come
// out exactly as a read into a whole copy of the state leaves it. Files: every loop at
// 21 points; 11 points without unknown thru, enhanced plane or memory; one that fails in
// its stored terms.
TEST_F(CalFileReaderTest, ReadLeavesWhatTheFileDoesNotFillAsAWholeCopyWould) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1, 1);
  using Arr = PointArray& (*)(VnaState&);
  // Starts with the arrays the file loops can fill; the loop below adds arrays from other parts of
  // the state for comparison.
  std::vector<Arr> arrays(LoopArrays().begin(), LoopArrays().end());
  // The unary plus turns each lambda into a plain function pointer. Without it each lambda would
  // have its own type and the braced list could not be deduced.
  for (Arr a : {+[](VnaState& s) -> PointArray& { return s.data.RawS21Im; },
                +[](VnaState& s) -> PointArray& { return s.data.RawOffsetIm; },
                +[](VnaState& s) -> PointArray& { return s.calStd.TrlReflS22.Im; },
                +[](VnaState& s) -> PointArray& { return s.factory.MiscCorr4Re; },
                +[](VnaState& s) -> PointArray& { return s.err.OrigErrBoxKIm; },
                +[](VnaState& s) -> PointArray& { return s.enh.EnRefPlaneLossS22; }})
    arrays.push_back(a);
  // Fills each array over its whole length, beyond the 21 points in use, so that a tail that was
  // cleared, shifted or replaced differs from the expected state.
  for (Arr a : arrays)
    for (double& x : a(*in_force_)) x = u(rng);
  in_force_->graph.GridDivisions = 12;
  in_force_->graph.TraceMaxIndex = 17.0f;
  in_force_->factory.MiscCorrOff = true;

  // A smaller file than the state in force: 11 of 21 live points and 5 of 11 stored points, so a
  // read must leave the old values standing past those counts.
  test::FullStateOptions small;
  small.points = 11;
  small.storedPoints = 5;
  auto smallSource = test::FullState(small, 9);
  smallSource->plan.StopFreq = 6e9;
  const std::string smallFile = WriteCalFile(*smallSource);
  // Cuts 120 characters after the start of the tag, so the read fails after much of the file has
  // already been parsed.
  const std::string failing = smallFile.substr(0, smallFile.find("\"[interpolation]\"") + 120);
  const std::string files[] = {file_, smallFile, failing};
  const auto start = std::make_unique<VnaState>(*in_force_);
  for (const std::string& file : files) {
    SCOPED_TRACE(file.size());
    *in_force_ = *start;
    auto expected = std::make_unique<VnaState>(*start);
    // Builds the reference result step by step: parse straight into a whole copy, then run the
    // after-read processing. After a failed parse the copy may be partly filled, so it is put back
    // to the starting state.
    const CalParseResult want = ParseCalFile(file, *expected);
    if (want.outcome == CalReadOutcome::Read)
      AfterCalFileRead(*expected, host_.host, svc_ptr_, want.pointCountWarning);
    else
      *expected = *start;
    const CalParseResult got = Read(file);
    ASSERT_EQ(got.outcome, want.outcome) << got.error;
    // file refers to an element of files, so comparing addresses picks out the truncated third
    // entry, the only one that may fail.
    EXPECT_EQ(got.outcome == CalReadOutcome::Failed, &file == &files[2]);
    for (size_t k = 0; k < arrays.size(); ++k) {
      // The length is checked before the contents: arrays must keep room for kMaxPoints even after
      // a file with 11 points.
      ASSERT_EQ(arrays[k](*in_force_).size(), static_cast<size_t>(kMaxPoints)) << "array " << k;
      EXPECT_TRUE(arrays[k](*in_force_) == arrays[k](*expected)) << "array " << k;
    }
    EXPECT_EQ(in_force_->graph.GridDivisions, 12);
    // Compared with the reference instead of with 17, so a change made by the after-read
    // processing is accepted as long as both ways of reading make it.
    EXPECT_EQ(in_force_->graph.TraceMaxIndex, expected->graph.TraceMaxIndex);
    EXPECT_TRUE(in_force_->factory.MiscCorrOff);
    EXPECT_EQ(WriteCalFile(*in_force_), WriteCalFile(*expected));
  }
}

// The upper bound is inclusive: 8500000000 Hz is read, while the failure table refuses 8500000001.
// The span is not an item of the sweep line; here it must come out as 8.5e9 - 1e6 = 8499000000 Hz.
TEST_F(CalFileReaderTest, StopAtTheHighestFrequencyIsAccepted) {
  CalParseResult r = Read(WithLine(file_, "[sweepplan]", 1, "21,1000000,4,1000000,8500000000,424995000"));
  ASSERT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
  EXPECT_EQ(in_force_->plan.StopFreq, 8.5e9);
  EXPECT_EQ(in_force_->plan.SpanFreq, 8.5e9 - 1e6);
}

TEST_F(CalFileReaderTest, ClampsAndConversionsOfSingleItems) {
  struct Case {
    const char* tag;
    int offset;
    const char* item;
    std::function<bool(const VnaState&)> check;
  };
  // The dielectric constant is held between 1 and 50, and text in its place gives 1. The settling
  // value is held between 0 and 255. Halves round to the even neighbour, so 2.5 gives 2 but 3.5
  // gives 4. Limit values keep at most four decimals and about seven significant digits: 12.34567
  // becomes 12.3457, and 9000.1234 becomes 9000.123.
  const Case cases[] = {
      {"[enhancement]", 20, "0.5", [](const VnaState& s) { return s.enh.EffDielectric == 1.0f; }},
      {"[enhancement]", 20, "75", [](const VnaState& s) { return s.enh.EffDielectric == 50.0f; }},
      {"[enhancement]", 20, "\"no number\"", [](const VnaState& s) { return s.enh.EffDielectric == 1.0f; }},
      {"[enhancement]", 20, "2.25", [](const VnaState& s) { return s.enh.EffDielectric == 2.25f; }},
      {"[extrasynthsettling]", 1, "-3", [](const VnaState& s) { return s.settings.ExtraSynthSettling == 0; }},
      {"[extrasynthsettling]", 1, "300", [](const VnaState& s) { return s.settings.ExtraSynthSettling == 255; }},
      {"[extrasynthsettling]", 1, "2.5", [](const VnaState& s) { return s.settings.ExtraSynthSettling == 2; }},
      {"[extrasynthsettling]", 1, "3.5", [](const VnaState& s) { return s.settings.ExtraSynthSettling == 4; }},
      {"[limits]", 2, "12.34567", [](const VnaState& s) { return s.limits.Carried.Seg1Upper == 12.3457; }},
      {"[limits]", 2, "9000.1234", [](const VnaState& s) { return s.limits.Carried.Seg1Upper == 9000.123; }},
      {"[limits]", 2, "9999.9999", [](const VnaState& s) { return s.limits.Carried.Seg1Upper == 10000; }},
      {"[limits]", 2, "0.00004", [](const VnaState& s) { return s.limits.Carried.Seg1Upper == 0; }},
      {"[limits]", 2, "-1000", [](const VnaState& s) { return s.limits.Carried.Seg1Upper == -1000; }},
      {"[limits]", 22, "0.5", [](const VnaState& s) { return s.limits.Carried.Seg2Ch2 == 0; }},
      {"[limits]", 22, "1.5", [](const VnaState& s) { return s.limits.Carried.Seg2Ch2 == 2; }},
      {"[limits]", 22, "2.5", [](const VnaState& s) { return s.limits.Carried.Seg2Ch2 == 2; }},
      // Numbers in the forms other writers use.
      {"[errorterms]", 1, ".5,-.25", [](const VnaState& s) { return s.err.ErrDfRe[0] == 0.5 && s.err.ErrDfIm[0] == -0.25; }},
      {"[errorterms]", 1, "1.5E-07, 2E+3", [](const VnaState& s) { return s.err.ErrDfRe[0] == 1.5e-7 && s.err.ErrDfIm[0] == 2000; }},
  };
  for (const Case& c : cases) {
    // A fresh state and a direct parse for each case, so the checks see the converted item before
    // any after-read processing.
    auto target = std::make_unique<VnaState>();
    CalParseResult r = ParseCalFile(WithLine(file_, c.tag, c.offset, c.item), *target);
    ASSERT_EQ(r.outcome, CalReadOutcome::Read) << c.tag << " " << c.item << ": " << r.error;
    EXPECT_TRUE(c.check(*target)) << c.tag << " " << c.item;
  }
}

TEST_F(CalFileReaderTest, ModuleSectionItems) {
  source_->ecal.UseEcal = true;
  // file_ was written in SetUp with the module off, so a new file is written from the source once
  // the module is on.
  const std::string withModule = WriteCalFile(*source_);
  struct Case {
    const char* use;
    const char* mode;
    bool useEcal;
    int ecalMode;
  };
  // Only a value of exactly 1 turns the module on; 0.999 and 2 both leave it off. Modes 2 and 3
  // are kept, 2.5 becomes 2, and 0 and 4 fall back to mode 1.
  const Case cases[] = {{"1", "2.5", true, 2}, {"0.999", "4", false, 1}, {"1", "3", true, 3}, {"2", "0", false, 1}};
  for (const Case& c : cases) {
    auto target = std::make_unique<VnaState>();
    // The inner call replaces one line by one line, so the offset used by the outer call still
    // fits.
    const std::string f = WithLine(WithLine(withModule, "[ECal]", 1, c.use), "[ECal]", 2, c.mode);
    ASSERT_EQ(ParseCalFile(f, *target).outcome, CalReadOutcome::Read);
    EXPECT_EQ(target->ecal.UseEcal, c.useEcal) << c.use;
    EXPECT_EQ(target->ecal.EcalMode, c.ecalMode) << c.mode;
  }
}

TEST_F(CalFileReaderTest, TagLoopPassesOverUnknownItemsAndReadsTagsAfterEof) {
  // Sections in another order, an unknown bracketed section with items, a tag after "EOF".
  std::string f = "\"calfile04\"\r\n\"[nosuchsection]\"\r\n1,2,3\r\n\"text\"\r\n";
  auto lines = test::SplitLines(file_);
  const int trl = test::TagLine(lines, "[TRL]");
  // Copies the tag and the six lines after it out of the valid file, so the section is well formed
  // although its surroundings are not.
  for (int i = trl; i < trl + 7; ++i) f += lines[static_cast<size_t>(i)] + "\r\n";
  f += "\"EOF\"\r\n\"[extrasynthsettling]\"\r\n77\r\n";
  CalParseResult r = Read(f);
  ASSERT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
  // The value stands after "EOF", so reaching 77 shows that this item does not end the read.
  EXPECT_EQ(in_force_->settings.ExtraSynthSettling, 77);
  EXPECT_EQ(in_force_->kit.TRLReflectType, "Open");
  EXPECT_EQ(in_force_->kitLines.KitLine2FMax, 8e9);
  // A file without "[calkit]" leaves the module choice as it was.
  EXPECT_EQ(in_force_->ecal.UseEcal, false);
}

// A file with nothing after its header is valid. It brings no values of its own, so the calls and
// results below come from the state already in force.
TEST_F(CalFileReaderTest, HeaderOnlyRunsTheWholeAfterReadProcessing) {
  in_force_->plan.CWMode = true;
  in_force_->plan.CWTime = 5;
  CalParseResult r = Read("\"calfile04\"\r\n");
  ASSERT_EQ(r.outcome, CalReadOutcome::Read);
  // The whole list is compared, so both the order and the absence of other calls matter. The 21 is
  // the live point count, "5.00" is the CWTime set above, and no LoadEcal appears because the
  // module is off.
  EXPECT_EQ(host_.calls, std::vector<std::string>({"InterpolateFactoryTerms:21", "SetIFBandwidth", "RestartAveraging",
                                                   "UpdateDisplayButtons", "UpdateActiveChannelLabels",
                                                   "LimitsReLoad", "SetCWTime:on:5.00", "ShowLoadedControls"}));
  EXPECT_EQ(svc_.status.Panel(6), " CW");
  EXPECT_EQ(svc_.status.Panel(7), "Pts: 21");
  // The centre is worked out from the plan in force: 1e6 + 2999000000 / 2 = 1500500000 Hz.
  EXPECT_EQ(in_force_->plan.CentreFreq, 1e6 + (3e9 - 1e6) / 2);
  // No [TRL] section: the TRL flag ends cleared.
  EXPECT_FALSE(in_force_->cal.CalTRL);
}

TEST_F(CalFileReaderTest, ModuleNotFoundIsReportedAndTheReadCompletes) {
  source_->ecal.UseEcal = true;
  CalParseResult r = Read(WriteCalFile(*source_));
  ASSERT_EQ(r.outcome, CalReadOutcome::Read);
  // The host's default answer is "Error". The module is asked for with mode 2 from the file, the
  // kit is not applied, and the choice of the module still stays on.
  EXPECT_TRUE(host_.Called("LoadEcal:2"));
  EXPECT_FALSE(host_.Called("CalKitApply"));
  EXPECT_EQ(svc_.prompter.MessageTexts().at(0),
            "E-Cal module not found. Ensure it is connected and try loading it via the Calibration Kit utility.");
  EXPECT_TRUE(in_force_->ecal.UseEcal);

  host_.ecalAnswer = "OK";
  // Read clears only the messages, so without this the list would still hold the calls of the
  // first read.
  host_.calls.clear();
  Read(WriteCalFile(*source_));
  EXPECT_TRUE(host_.Called("CalKitApply"));
  EXPECT_TRUE(svc_.prompter.shown.empty());
}

TEST_F(CalFileReaderTest, ErrorBoxesOfAnUnknownThruFileAreSkippedWithoutIt) {
  // Turns off the unknown-thru flag but leaves the error box items in the file, so the reader has
  // to pass over them and still find the sections that follow.
  const std::string noUT = WithLine(file_, "[calibration]", 6, "\"False\"");
  // Kept from before the read: with the flag off, the box value in force must survive although the
  // file has another one.
  const double oldBox = in_force_->err.ErrBoxA11Re[0];
  CalParseResult r = Read(noUT);
  ASSERT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
  EXPECT_EQ(in_force_->err.ErrBoxA11Re[0], oldBox);
  // Doubles come back to 15 significant digits.
  EXPECT_NEAR(in_force_->err.ErrDfRe[5], source_->err.ErrDfRe[5], 1e-14 * std::fabs(source_->err.ErrDfRe[5]));
  // Index 10 is the last of the 11 stored points, so the stored terms must have been read to their
  // end. Rounding to 15 significant digits changes a value by at most 5 parts in 1e15, which the
  // relative tolerance of 1e-14 covers.
  EXPECT_NEAR(in_force_->err.OrigErrIrP2Im[10], source_->err.OrigErrIrP2Im[10],
              1e-14 * std::fabs(source_->err.OrigErrIrP2Im[10]));
  // The display section after the skipped items is read as usual.
  EXPECT_EQ(in_force_->display.ActiveChannel, source_->display.ActiveChannel);
}

// Where the reader expects the first of the last colours it meets a tag instead. It must leave
// those colours alone and hand the tag on to be read as a section, not swallow it as an item.
TEST_F(CalFileReaderTest, DisplaySectionWithoutItsColourTailHandsOnTheNextTag) {
  auto lines = test::SplitLines(file_);
  const int d = test::TagLine(lines, "[display]");
  // The end of the range is not included, so exactly the lines at offsets 19, 20 and 21 go.
  lines.erase(lines.begin() + d + 19, lines.begin() + d + 22);  // BackColour, ButtonColour, ButtonOnColour
  const int32_t oldBack = in_force_->colours.BackColour;
  // A marker value that the shortened file does not hold, so finding it after the read shows the
  // colour was kept.
  in_force_->colours.BackColour = 4242;
  before_ = WriteCalFile(*in_force_);
  CalParseResult r = Read(test::JoinLines(lines));
  ASSERT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
  EXPECT_EQ(in_force_->colours.BackColour, 4242);
  EXPECT_EQ(in_force_->err.OrigNumPoints, 11) << "[interpolation] is read next";
  (void)oldBack;
}

// A colour item is taken only in one of the two colour forms (RGB 0x00BBGGRR, or a
// system colour 0x80000000 + 0..30); any other number gives the role its default and
// the rest of the file is read as usual.
TEST_F(CalFileReaderTest, ColourItemsOutsideTheColourFormsGiveTheRoleItsDefault) {
  struct Case {
    const char* item;
    bool valid;
    int32_t value;
  };
  // System colours have the top bit set and so appear as negative 32-bit numbers: -2147483648 + 5
  // = -2147483643 is colour 5. The cases lie on both sides of each bound, with 30 valid and 31
  // not, and 16777215 valid and 16777216 not.
  const Case cases[] = {
      {"255", true, 255},
      {"16777215", true, 0x00FFFFFF},
      {"-2147483643", true, kSystemColourWindow},   // 0x80000005
      {"-2147483618", true, SystemColour(30)},      // the last system colour
      {"-2147483617", false, 0},                    // 0x8000001F: no such system colour
      {"16777216", false, 0},                       // 0x01000000
      {"-1", false, 0},
      {"-2147483392", false, 0},                    // 0x80000100
  };
  // Offsets below "[display]": a graph role, then the three window roles of the tail.
  struct Role {
    int offset;
    // A pointer to member lets one loop body set and check whichever colour the row names.
    int32_t ColourRoles::*role;
  };
  const Role roles[] = {{3, &ColourRoles::GridColour},
                        {8, &ColourRoles::LimitLineColour},
                        {19, &ColourRoles::BackColour},
                        {20, &ColourRoles::ButtonColour},
                        {21, &ColourRoles::ButtonOnColour}};
  const ColourRoles defaults;
  for (const Role& role : roles) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.item) + " at [display] + " + std::to_string(role.offset));
      // Reset before each read. An invalid item must give the role's default, so finding 4242
      // afterwards would mean that the old colour was kept instead.
      in_force_->colours.*role.role = 4242;  // what the program had before the load
      const CalParseResult r = Read(WithLine(file_, "[display]", role.offset, c.item));
      ASSERT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
      EXPECT_EQ(in_force_->colours.*role.role, c.valid ? c.value : defaults.*role.role);
      // The items around the colour must still be read from the file, which shows that a refused
      // colour uses up its own line and no more.
      EXPECT_EQ(in_force_->display.ActiveChannel, source_->display.ActiveChannel);
      EXPECT_EQ(in_force_->label.LabelHistory, source_->label.LabelHistory);
      EXPECT_EQ(in_force_->err.OrigNumPoints, 11) << "[interpolation] is read next";
    }
  }
}

TEST_F(CalFileReaderTest, StatusFilesAtOtherPointCounts) {
  struct Case {
    int written, plan;
  };
  // The file has 51 points and the plan has once more and once fewer, so the reader has to deal
  // with both a shortage and a surplus of limit points.
  for (Case c : {Case{51, 101}, Case{51, 21}}) {
    test::FullStateOptions o;
    o.points = c.written;
    auto writer = test::FullState(o, 3);
    // FullState gives this marker point 36. The writers take the point from the table, so 33 in
    // the set-up after the read must have come through the file.
    writer->markers.MarkerTable[0][5].Point = 33;
    const std::string status = WriteStatusFile(*writer);
    auto target = std::make_unique<VnaState>();
    target->plan.NumPoints = c.plan;
    // Point 60 lies past the file's 51 points but inside a plan of 101, so the read must not touch
    // it.
    target->arrays.LimitValues(1, 60, 0) = 12.5f;
    before_ = WriteCalFile(*target);
    in_force_ = std::move(target);
    CalParseResult r = Read(status);
    ASSERT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
    EXPECT_TRUE(r.pointCountWarning);
    EXPECT_EQ(svc_.prompter.MessageTexts().back(),
              "Status file from set up with a different number of sweep points. Limit line data may not be correct.");
    // Only the points that both counts have can be carried over: 51 for the larger plan and 21 for
    // the smaller. The first and the last of them are checked.
    const int shared = std::min(c.written, c.plan);
    for (int ch = 1; ch <= 2; ++ch)
      for (int i : {1, shared})
        EXPECT_EQ(in_force_->arrays.LimitValues(ch, i, 0), writer->arrays.LimitValues(ch, i, 0)) << ch << " " << i;
    if (c.plan > c.written) {
      EXPECT_EQ(in_force_->arrays.LimitValues(1, 60, 0), 12.5f);
    }
    EXPECT_EQ(in_force_->display.DisplayChannels[3].Units, "ns");
    EXPECT_EQ(in_force_->markers.MarkerSetup[5].Point, 33) << "the markers after the short channel are read";
    EXPECT_EQ(in_force_->settings.ExtraSynthSettling, 12);
  }
}

TEST_F(CalFileReaderTest, UntickedShowLimitsClearsTheChannelLimitsOfTheSameFile) {
  // Channel 2's check was ticked before the read; the file unticks it.
  in_force_->limits.ShowLimitsCheck = {0, 1, 0, 0};
  // Offset 17 is channel 2's check; offset 16 belongs to channel 1. The check goes from 1 in force
  // to 0 in the file, and that change clears the channel, even though the file brings limits for
  // it.
  CalParseResult r = Read(WithLine(file_, "[limits]", 17, "0"));
  ASSERT_EQ(r.outcome, CalReadOutcome::Read);
  EXPECT_FALSE(in_force_->display.DisplayChannels[1].LimitsShown);
  // The cleared upper limit is 1000 at each of the 21 points, in place of the random values the
  // file holds.
  for (int i = 1; i <= 21; ++i) EXPECT_EQ(in_force_->arrays.LimitValues(2, i, 0), 1000.0f);
  // Channel 1's check was not ticked: the file's limits stay.
  EXPECT_EQ(in_force_->arrays.LimitValues(1, 3, 0), source_->arrays.LimitValues(1, 3, 0));
}

// Seeded mutations of a valid file: truncations, swapped tags, huge counts, lost and
// doubled lines. No crash; a read that fails leaves the state as it was.
TEST_F(CalFileReaderTest, MutatedFilesNeverHalfLoad) {
  // A fixed seed, so a failing mutation number can be repeated.
  std::mt19937 rng(2025);
  const auto lines = test::SplitLines(file_);
  std::vector<int> tags;
  // rfind with position 0 tests only the start of the line, so this collects the lines that open
  // with a quoted bracket.
  for (int i = 0; i < static_cast<int>(lines.size()); ++i)
    if (lines[static_cast<size_t>(i)].rfind("\"[", 0) == 0) tags.push_back(i);
  // Items that are wrong in most places: numbers just outside 16 and 32 bits (-32769 and
  // 2147483648), a tag among the values, an empty line, a lone quote and a word that some parsers
  // take for a number.
  const char* huge[] = {"99999", "1E+300", "-32769", "2147483648", "\"[errorterms]\"", "", "\"", "nan", "-1"};
  int failed = 0;
  for (int iter = 0; iter < 150; ++iter) {
    auto m = lines;
    std::string bytes;
    // Gives an index from 0 to n - 1. n must not be zero, or n - 1 would wrap round.
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    // Each of the five kinds of damage gets 30 of the 150 rounds and starts from the intact lines,
    // so the damage does not add up.
    switch (iter % 5) {
      case 0:
        bytes = file_.substr(0, pick(file_.size()));
        break;
      case 1:
        // The two picks can be the same tag, in which case the file stays intact and should simply
        // be read.
        std::swap(m[static_cast<size_t>(tags[pick(tags.size())])], m[static_cast<size_t>(tags[pick(tags.size())])]);
        break;
      case 2:
        m[pick(m.size())] = huge[pick(std::size(huge))];
        break;
      case 3:
        m.erase(m.begin() + static_cast<long>(pick(m.size())));
        break;
      default: {
        const size_t at = pick(m.size());
        m.insert(m.begin() + static_cast<long>(at), m[at]);
      }
    }
    // Truncation sets bytes directly; the other kinds are joined here. A cut at length 0 also
    // lands here and gives the intact file, since m was not altered.
    if (bytes.empty()) bytes = test::JoinLines(m);
    CalParseResult r = Read(bytes);
    if (r.outcome != CalReadOutcome::Read) {
      ++failed;
      EXPECT_TRUE(Unchanged()) << "mutation " << iter;
    } else {
      // A successful read has moved the state on, so later failures must be compared with this new
      // state.
      before_ = WriteCalFile(*in_force_);
    }
  }
  // Guards against a run in which nearly every mutation is accepted and the unchanged check hardly
  // ever runs.
  EXPECT_GT(failed, 25);
}

}  // namespace
}  // namespace vorn
