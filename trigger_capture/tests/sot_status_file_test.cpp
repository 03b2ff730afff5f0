// The save-on-trigger status and data file: the written form, a save and load round trip
// of every field, and files that must change nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "base/text_file.h"
#include "platform/services.h"
#include "trigger_capture/sot_status_file.h"
#include "trigger_capture/tests/dialog_fixture.h"

// The largest single allocation of this test program while a test watches.
namespace {
// Gates the recording in operator new, so allocations made outside the watched call do not raise
// the maximum. Both variables are atomic because the replaced operator serves the threads of the
// whole program.
std::atomic<bool> gWatchAllocations{false};
std::atomic<std::size_t> gLargestAllocation{0};
}  // namespace

// The default array form calls this one, so memory taken by strings and vectors is seen too. A
// request for 0 bytes becomes 1, since malloc(0) may return null and would then be taken for
// exhausted memory.
void* operator new(std::size_t n) {
  if (gWatchAllocations && n > gLargestAllocation) gLargestAllocation = n;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// The memory came from malloc, so it must go back through free. The sized form is replaced as
// well, because the compiler may call either.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace vorn {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Gives part q, sweep s and point p their own digits, so a misplaced value tells where it came
// from: Code(3, 2, 5) is 300200005.25. The quarter is exact in a double, while from q = 1 upwards
// single precision would lose it.
double Code(int q, int s, int p) { return q * 1e8 + s * 1e5 + p + 0.25; }

struct StatusRig : sot_test::DialogFixture {

  // A capture of `sweeps` sweeps of the plan in force taken through the controller.
  void Capture(SaveOnTriggerController& c, int sweeps) {
    // Two or more sweeps end exactly on the target; a single sweep gets a target of 2 and ends
    // short of it.
    state.sot.SaveonTrigTarget = std::max(sweeps, 2);
    state.run.Measuring = true;
    c.CaptureSweepInit();
    PointData& d = state.data;
    // The order here defines q and must agree with CaptPart: q = 3 is CorrS21Im, which the round
    // trip reads back as CaptPart::S21Im. It is also the column order of the saved lines, q 0 to 3
    // on the first and 4 to 7 on the second.
    PointArray* arrays[8] = {&d.CorrS11Re, &d.CorrS11Im, &d.CorrS21Re, &d.CorrS21Im,
                             &d.CorrS12Re, &d.CorrS12Im, &d.CorrS22Re, &d.CorrS22Im};
    for (int s = 1; s <= sweeps; ++s) {
      for (int q = 0; q < 8; ++q)
        for (int p = 1; p <= state.plan.NumPoints; ++p)
          (*arrays[q])[static_cast<std::size_t>(p - 1)] = Code(q, s, p);
      // The sweep is taken before the next pass of the loop overwrites the same eight arrays.
      c.CaptureSweep();
    }
    state.run.Measuring = false;
  }
  std::string Path(const char* name) const { return (dir / name).string(); }
  static std::string Read(const std::string& p) {
    std::string b;
    // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(ReadWholeFile(p, b).ok);
    return b;
  }
  // Splits at CR LF alone and drops whatever follows the last one: "a\r\nb" gives one line. A
  // final line saved without its ending would therefore be missing from the count.
  static Strings Lines(const std::string& text) {
    Strings out;
    for (std::size_t p = 0, e; (e = text.find("\r\n", p)) != std::string::npos; p = e + 2)
      out.push_back(text.substr(p, e - p));
    return out;
  }

};

TEST_F(StatusRig, TheFileBeginsAsTheExampleAndHoldsTwoLinesAPoint) {
  state.plan.StartFreq = 300e3;
  state.plan.StopFreq = 8.5e9;
  state.plan.NumPoints = 101;
  // 101 points span 100 steps, here of 84.997 MHz.
  state.plan.StepFreq = (8.5e9 - 300e3) / 100;
  state.cal.Cal12Term = true;
  Capture(sot, 5);
  state.sot.SaveonTrigTarget = 16;
  ts.prompter.files.push_back(Path("run.sta"));
  sot.Save_status_Click();
  EXPECT_EQ(ts.prompter.MessageTexts(), (Strings{"Status and data saved."}));
  const Strings lines = Lines(Read(Path("run.sta")));
  // 13 settings lines and the closing calibration word make 14; 5 sweeps of 101 points at two
  // lines each add 1010, 1024 in all.
  ASSERT_EQ(lines.size(), 14u + 2u * 5u * 101u);
  EXPECT_EQ(Strings(lines.begin(), lines.begin() + 13),
            (Strings{"\"SaveonTrigFile04\"", "300000,8500000000,101", "16,5", "0", "\"10\"", "\"-40\"",
                     "0,1,0,0", "0,\"1000.00\"", "\"1-16\"", "0,1,0,0", "1,0,0,0,0,0,0", "0,0",
                     "\"1000.00\""}));
  EXPECT_EQ(lines[13], "100001.25,100100001.25,200100001.25,300100001.25") << "sweep 1, point 1";
  EXPECT_EQ(lines[14], "400100001.25,500100001.25,600100001.25,700100001.25");
  EXPECT_EQ(lines[15], "100002.25,100100002.25,200100002.25,300100002.25") << "point 2";
  // Sweeps follow one another whole: sweep 2 starts after the 202 lines of sweep 1, at index 215.
  EXPECT_EQ(lines[13 + 2 * 101], "200001.25,100200001.25,200200001.25,300200001.25") << "sweep 2";
  EXPECT_EQ(lines.back(), "\"CalAllSet\"");
  const auto spec = ts.prompter.shown.front().file;
  EXPECT_EQ(spec.filter, "All Files (*.*)|*.*|status_files(*.sta)|*.sta|");
  EXPECT_EQ(spec.filterIndex, 2);
  EXPECT_EQ(spec.initialDir, dir.string());
}

// The settings differ from those the test above finds in the file of an untouched dialog, so a
// field skipped by the save or the load cannot pass by keeping its default.
TEST_F(StatusRig, SaveThenLoadRestoresEveryField) {
  state.plan.StartFreq = 1e6;
  state.plan.StopFreq = 201e6;
  state.plan.NumPoints = 201;
  state.plan.StepFreq = 1e6;
  state.cal.CalS11S21 = true;  // one-path: recorded as CalS21Set
  Capture(sot, 3);
  // Unlike the count of 3, so exchanging the two on the way through the file would show.
  state.sot.SaveonTrigTarget = 7;
  sot.Show();
  sot.Y1_axisIndex = 3;
  sot.Text3.Caption = "5.5";
  sot.Text4.Caption = "say \"hi\"";  // a quote cannot be stored: written as '
  sot.Panel.plotParams = {1, 0, 1, 1};
  sot.Panel.plotSingleFreq = 1;
  sot.Panel.plotFreq = "12.5";
  sot.Panel.sweepList = "1, 3";
  sot.Panel.saveParams = {1, 1, 0, 1};
  sot.Panel.formats = {0, 0, 0, 1, 0, 0, 0};
  sot.Panel.sortByParameter = 1;
  sot.Panel.saveSingleFreq = 1;
  sot.Panel.saveFreq = "77";
  ts.prompter.files.push_back(Path("all.sta"));
  sot.Save_status_Click();

  VnaState other;
  other.plan.NumPoints = 11;  // the plan in force does not matter
  RecordingCaptureGraph g2;
  SaveOnTriggerController loaded{other, svc, g2, nullptr};
  ts.prompter.files.push_back(Path("all.sta"));
  // Drops the dialogs of the save, whose success message would otherwise fail the check that
  // loading says nothing.
  ts.prompter.shown.clear();
  loaded.Load_status_Click();
  EXPECT_TRUE(ts.prompter.MessageTexts().empty());
  const CaptureSet& a = sot.Set();
  const CaptureSet& b = loaded.Set();
  EXPECT_EQ(b.CaptStartFreq, 1e6);
  EXPECT_EQ(b.CaptStopFreq, 201e6);
  EXPECT_EQ(b.CaptNumPoints, 201);
  EXPECT_EQ(b.CaptStepFreq, 1e6);
  EXPECT_EQ(other.sot.SaveonTrigTarget, 7);
  EXPECT_EQ(other.sot.SaveonTrigCount, 3);
  EXPECT_EQ(loaded.Text1.Caption, " 7");
  EXPECT_EQ(loaded.Text2.Caption, " 3");
  EXPECT_EQ(loaded.Y1_axisIndex, 3);
  EXPECT_EQ(loaded.Text3.Caption, "5.5");
  EXPECT_EQ(loaded.Text4.Caption, "say 'hi'");
  EXPECT_EQ(loaded.Panel.plotParams, sot.Panel.plotParams);
  EXPECT_EQ(loaded.Panel.plotSingleFreq, 1);
  EXPECT_EQ(loaded.Panel.plotFreq, "12.5");
  EXPECT_EQ(loaded.Panel.sweepList, "1, 3");
  EXPECT_EQ(loaded.Panel.saveParams, sot.Panel.saveParams);
  EXPECT_EQ(loaded.Panel.formats, sot.Panel.formats);
  EXPECT_EQ(loaded.Panel.sortByParameter, 1);
  EXPECT_EQ(loaded.Panel.saveSingleFreq, 1);
  EXPECT_EQ(loaded.Panel.saveFreq, "77");
  EXPECT_TRUE(b.CalS21Set);
  EXPECT_FALSE(b.CalAllSet || b.CalS11Set || b.CalS121Set);
  // ASSERT stops at the first wrong value instead of reporting up to 3 x 201 x 8 = 4824 of them.
  // Points and sweeps count from 1.
  for (int s = 1; s <= 3; ++s)
    for (int p = 1; p <= 201; ++p)
      for (int q = 0; q < 8; ++q)
        ASSERT_EQ(b.At(static_cast<CaptPart>(q), p, s), a.At(static_cast<CaptPart>(q), p, s));
  // Capture filled the S12 array too, so zero here means the part was left out, not that its
  // source was empty.
  EXPECT_EQ(b.At(CaptPart::S12Re, 5, 2), 0.0) << "not captured under S11+S21";
  EXPECT_EQ(b.At(CaptPart::S21Im, 5, 2), Code(3, 2, 5));
}

// No file name is queued for the prompter, since the command has to stop at the message before it
// asks for one.
TEST_F(StatusRig, NothingCapturedWritesNothing) {
  sot.Save_status_Click();
  EXPECT_EQ(ts.prompter.MessageTexts(), (Strings{"No data has been captured. No file will be written."}));
  EXPECT_EQ(ts.prompter.shown.size(), 1u) << "no file dialog";
  EXPECT_TRUE(fs::is_empty(dir));
}

// The rig's controller only produces the good file. The loads go to a second one whose capture
// differs in points, sweeps and calibration, so a load that is applied in part shows up in
// unchanged().
TEST_F(StatusRig, FilesThatDoNotLoadChangeNothing) {
  state.plan.NumPoints = 11;
  state.plan.StopFreq = state.plan.StartFreq + 10 * state.plan.StepFreq;
  state.cal.Cal12Term = true;
  Capture(sot, 2);
  ts.prompter.files.push_back(Path("good.sta"));
  sot.Save_status_Click();
  const std::string good = Read(Path("good.sta"));

  // The capture to be kept: three sweeps of 21 points.
  VnaState kept;
  kept.plan.NumPoints = 21;
  kept.cal.CalS11 = true;
  RecordingCaptureGraph g2;
  SaveOnTriggerController target{kept, svc, g2, nullptr};
  kept.sot.SaveonTrigTarget = 3;
  kept.run.Measuring = true;
  target.CaptureSweepInit();
  for (int s = 1; s <= 3; ++s) {
    // One value per sweep is enough, because unchanged() looks at point 1 of sweep 3, Code(0, 3,
    // 1) = 300001.25.
    kept.data.CorrS11Re[0] = Code(0, s, 1);
    target.CaptureSweep();
  }
  kept.run.Measuring = false;
  auto unchanged = [&] {
    EXPECT_EQ(kept.sot.SaveonTrigCount, 3);
    EXPECT_EQ(kept.sot.SaveonTrigTarget, 3);
    EXPECT_EQ(target.Set().CaptNumPoints, 21);
    EXPECT_TRUE(target.Set().CalS11Set);
    EXPECT_EQ(target.Set().At(CaptPart::S11Re, 1, 3), Code(0, 3, 1));
    EXPECT_EQ(target.Panel.sweepList, "1-16");
  };
  // Clearing the shown list makes entry 0 the file dialog and entry 1 the message of this load.
  // Each call queues one file name for the one dialog it opens. A failing ASSERT leaves just this
  // lambda, not the test.
  auto load = [&](const std::string& bytes) {
    ASSERT_TRUE(WriteFileReplacing(Path("bad.sta"), bytes).ok);
    ts.prompter.shown.clear();
    ts.prompter.files.push_back(Path("bad.sta"));
    target.Load_status_Click();
  };

  // Every truncation of a good file.
  for (std::size_t cut = 0; cut < good.size(); cut += 7) {
    SCOPED_TRACE(cut);
    load(good.substr(0, cut));
    ASSERT_EQ(ts.prompter.shown.size(), 2u);
    // The quoted first line has 18 characters. A cut at 14 is refused as a foreign file, in a
    // message without a title; a cut at 21 passes that check and fails later under "Load status".
    const bool header = cut >= std::string("\"SaveonTrigFile04\"").size();
    EXPECT_EQ(ts.prompter.shown[1].title, header ? "Load status" : "");
    unchanged();
  }
  // Another file kind, and files whose numbers do not fit the set.
  load("\"calfile04\"\r\n1,2,3\r\n");
  EXPECT_EQ(ts.prompter.MessageTexts(), (Strings{"Not a valid Save on Trigger status and data file. Aborting."}));
  unchanged();
  // Swaps one line of the good file, counted from 1, and leaves the rest intact, so the refusal
  // can come from that line alone.
  auto withLine = [&](int line, const std::string& text) {
    Strings lines = Lines(good);
    lines[static_cast<std::size_t>(line - 1)] = text;
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
  };
  for (const auto& bad : {withLine(2, "1000000,2000000,1"), withLine(2, "1000000,2000000,10002"),
                          withLine(3, "16,1025"), withLine(3, "16,-1"), withLine(4, "5"),
                          withLine(7, "0,3,0,0"), withLine(2, "abc,2,11")}) {
    load(bad);
    EXPECT_EQ(ts.prompter.shown.back().title, "Load status");
    unchanged();
  }
}

// A header that counts more values than the rest of the file can hold is refused
// before the values are allocated (10001 points of 1024 sweeps would take 655 MB).
TEST(SotStatusFile, CountsBeyondTheFileAreRefusedBeforeAllocating) {
  const std::string head =
      "\"SaveonTrigFile04\"\r\n1000000,2000000,10001\r\n1024,1024\r\n0\r\n\"10\"\r\n\"-40\"\r\n0,1,0,0\r\n"
      "0,\"1000.00\"\r\n\"1-16\"\r\n0,1,0,0\r\n1,0,0,0,0,0,0\r\n0,0\r\n\"1000.00\"\r\n";
  // The second input has two lines of values and a calibration word, so the refusal must rest on
  // the size needed and not merely on an empty remainder.
  for (const std::string& bytes : {head, head + "1,2,3,4\r\n5,6,7,8\r\n\"CalAllSet\"\r\n"}) {
    SotFileContent out;
    // A marker that neither input contains; finding it afterwards shows that a refused read left
    // the output's point count alone.
    out.numPoints = 7;
    std::string error;
    // Reset first, then watched for the read call alone, so building the input strings does not
    // count.
    gLargestAllocation = 0;
    gWatchAllocations = true;
    const SotReadResult r = ReadSotStatus(bytes, out, error);
    gWatchAllocations = false;
    EXPECT_EQ(r, SotReadResult::Invalid);
    EXPECT_EQ(error, "Input past end of file");
    EXPECT_EQ(out.numPoints, 7);
    // 64 KiB leaves room for short strings and small buffers, yet lies far below the values' 655
    // MB.
    EXPECT_LT(gLargestAllocation.load(), std::size_t{1} << 16);
  }
  // A file whose values are all there still reads: 2 points of 1 sweep.
  std::string small = head;
  // The first match is the point count, as 1000000 does not contain 10001. With the next line this
  // gives 2 points x 1 sweep x 8 parts = 16 values, on four lines.
  small.replace(small.find("10001"), 5, "2");
  small.replace(small.find("1024,1024"), 9, "16,1");
  small += "0,0,0,0\r\n0,0,0,0\r\n0,0,0,0\r\n1,2,3,4\r\n\"CalS11Set\"\r\n";
  SotFileContent out;
  std::string error;
  ASSERT_EQ(ReadSotStatus(small, out, error), SotReadResult::Ok) << error;
  EXPECT_EQ(out.values.size(), 16u);
  EXPECT_EQ(out.values[15], 4.0);
}

TEST_F(StatusRig, CalibrationWordsAndOptions) {
  state.plan.NumPoints = 2;
  state.cal.Cal12Term = true;
  Capture(sot, 1);
  ts.prompter.files.push_back(Path("w.sta"));
  sot.Save_status_Click();
  Strings lines = Lines(Read(Path("w.sta")));
  // The flags expected after loading each word. A word other than the first two counts as S21, an
  // unknown one included.
  const struct {
    const char* word;
    bool all, s11, s21;
  } words[] = {{"\"CalAllSet\"", true, false, false}, {"\"CalS11Set\"", false, true, false},
               {"\"CalS21Set\"", false, false, true}, {"\"CalS121Set\"", false, false, true},
               {"\"Something\"", false, false, true}};
  for (const auto& w : words) {
    SCOPED_TRACE(w.word);
    lines.back() = w.word;
    lines[10] = "0,0,0,0,0,0,0";
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    ASSERT_TRUE(WriteFileReplacing(Path("w2.sta"), out).ok);
    ts.prompter.files.push_back(Path("w2.sta"));
    // The same controller loads all the words in turn, so flags left by the word before must be
    // cleared: CalAllSet has to be false again after "CalS11Set".
    sot.Load_status_Click();
    EXPECT_EQ(sot.Set().CalAllSet, w.all);
    EXPECT_EQ(sot.Set().CalS11Set, w.s11);
    EXPECT_EQ(sot.Set().CalS21Set, w.s21);
    EXPECT_FALSE(sot.Set().CalS121Set);
    EXPECT_EQ(sot.Panel.formats, (std::array<int, 7>{})) << "no save format selected";
  }
}

}  // namespace
}  // namespace vorn
