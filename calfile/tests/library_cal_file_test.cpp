// The remote library's calibration file carries its calibration as the program's does:
// a TRL calibration with its "[TRL]" section, a plain isolation as the base terms a new
// session sweeps with. Files of both forms read in either reader: the fixture
// tests/data/library_one_point.cal is a library file as written before the "[TRL]"
// section was added.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/text_file.h"
#include "calfile/cal_file_reader.h"
#include "calfile/cal_file_writer.h"
#include "state/cal_in_force.h"

namespace vorn {
namespace {

// A one-point TRL calibration of the library, every value told apart.
std::unique_ptr<VnaState> LibraryTrlState() {
  auto s = std::make_unique<VnaState>();
  s->Variant = BuildVariant::Library;
  auto& p = s->plan;
  p.NumPoints = 1;
  p.StartFreq = p.StopFreq = 1e9;
  p.StepFreq = 0;
  s->run.SweepSet = true;
  s->cal.CalOn = true;
  SetCalInForce(s->cal, CalInForce::TRL);
  s->cal.CalLevel = -10;
  s->err.ErrDfRe[0] = 0.0123456789012345;
  s->err.ErrTfRe[0] = 0.75;
  s->err.ErrIfRe[0] = 3.25e-6;
  s->err.ErrIrIm[0] = -1.5e-6;
  s->err.PortMatchP1Re[0] = 0.002;  // the load read at port 1, in force
  s->kit.P1().Name = "K1";
  s->kitLines.KitLine1FMin = 1e7;
  s->kitLines.KitLine1FMax = 2e9;
  s->kit.TRLReflectType = "Open";
  return s;
}

std::string Fixture() {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(VORN_TEST_DATA_DIR "/library_one_point.cal", bytes).ok);
  return bytes;
}

TEST(LibraryCalFile, TheOldFileWithoutTrlSectionStillReadsAsTwelveTerms) {
  const std::string old = Fixture();
  ASSERT_EQ(old.find("[TRL]"), std::string::npos);
  auto read = std::make_unique<VnaState>();
  read->Variant = BuildVariant::Library;
  const CalParseResult r = ParseCalFile(old, *read);
  ASSERT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
  // Nothing in it says TRL: the twelve terms it holds.
  EXPECT_EQ(CalInForceOf(read->cal), CalInForce::TwelveTerm);
  EXPECT_EQ(read->err.ErrIfRe[0], 3.25e-6);
  EXPECT_EQ(read->err.PortMatchP1Re[0], 0.002);
}

TEST(LibraryCalFile, ATrlCalibrationIsWrittenWithItsTrlSectionAfterTheOldOnes) {
  auto s = LibraryTrlState();
  const std::string written = WriteCalFile(*s);
  // The old file with the section before its end: every item an older reader knew
  // stands where it stood, and that reader reads "[TRL]" as it reads the program's.
  std::string old = Fixture();
  const std::string end = "\"EOF\"\r\n";
  ASSERT_GE(old.size(), end.size());
  ASSERT_EQ(old.substr(old.size() - end.size()), end);
  old.insert(old.size() - end.size(), "\"[TRL]\"\r\n\"True\"\r\n10000000\r\n2000000000\r\n0\r\n0\r\n\"Open\"\r\n");
  EXPECT_TRUE(written == old) << written.substr(written.size() - 200);

  for (BuildVariant reader : {BuildVariant::Library, BuildVariant::Program}) {
    auto read = std::make_unique<VnaState>();
    read->Variant = reader;
    const CalParseResult r = ParseCalFile(written, *read);
    ASSERT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
    EXPECT_EQ(CalInForceOf(read->cal), CalInForce::TRL);
    EXPECT_EQ(read->kitLines.KitLine1FMax, 2e9);
    EXPECT_EQ(read->kit.TRLReflectType, "Open");
    EXPECT_EQ(read->err.ErrIfRe[0], 3.25e-6);
  }
}

// A plain isolation measured in the session is in force as its own terms; a reader's
// sweeps take the base terms for it, so those carry it. The enhanced model, and a session
// whose sweeps take the base terms already, keep the base terms as they are.
TEST(LibraryCalFile, APlainIsolationInForceIsWrittenAsTheBaseTerms) {
  struct Case {
    const char* name;
    BuildVariant variant;
    CalInForce cal;
    int enhancedIso;
    bool measured;
    double base;  // the base terms read back
  } cases[] = {
      {"library, 12 terms, plain isolation measured", BuildVariant::Library, CalInForce::TwelveTerm, 0, true, 3.25e-6},
      {"program, unknown thru, plain isolation measured", BuildVariant::Program, CalInForce::UnknownThru, 0, true,
       3.25e-6},
      {"12 terms, enhanced isolation", BuildVariant::Library, CalInForce::TwelveTerm, 1, true, 7e-3},
      {"12 terms, base terms in force", BuildVariant::Program, CalInForce::TwelveTerm, 0, false, 7e-3},
      {"TRL, which sweeps with its isolation as it stands", BuildVariant::Library, CalInForce::TRL, 0, true, 7e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = LibraryTrlState();
    s->Variant = c.variant;
    SetCalInForce(s->cal, c.cal);
    s->cal.EnhancedIso = c.enhancedIso;
    s->cal.EnhIsoMeasured = c.measured;
    ErrorTermSet& e = s->err;
    e.ErrIf0Re[0] = e.ErrIr0Im[0] = 7e-3;
    e.OrigNumPoints = 1;
    e.OrigErrIfRe[0] = e.ErrIfRe[0];
    e.OrigErrIrIm[0] = e.ErrIrIm[0];
    e.OrigErrIf0Re[0] = e.OrigErrIr0Im[0] = 7e-3;
    auto read = std::make_unique<VnaState>();
    read->Variant = c.variant;
    const CalParseResult r = ParseCalFile(WriteCalFile(*s), *read);
    ASSERT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
    const ErrorTermSet& got = read->err;
    EXPECT_EQ(got.ErrIfRe[0], 3.25e-6);
    EXPECT_EQ(got.ErrIrIm[0], -1.5e-6);
    EXPECT_EQ(got.ErrIf0Re[0], c.base);
    EXPECT_EQ(got.OrigErrIf0Re[0], c.base);
    EXPECT_EQ(got.ErrIr0Im[0], c.base == 7e-3 ? 7e-3 : -1.5e-6);
    EXPECT_EQ(got.OrigErrIr0Im[0], c.base == 7e-3 ? 7e-3 : -1.5e-6);
  }
}

}  // namespace
}  // namespace vorn
