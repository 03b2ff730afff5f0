// The library's calibration files: what SaveCal writes, what LoadCal and RemoteLoadCal
// refuse (and that a refused read changes nothing), "?" and the "Save / Load
// calibration" window.

#include <gtest/gtest.h>

#include <filesystem>

#include <string>

#include "base/text_file.h"
#include "remote/remote_cal_files.h"
#include "remote/tests/remote_calibration_rig.h"

namespace vorn::remote::test {
namespace {

using Kind = sim::OneportStandard::Kind;

// A rig with a one-port calibration in force, saved to "cal.cal".
struct CalibratedRig : RemoteCalRig {
  // Each standard is connected before the MeasCal that measures it, and port 2 keeps a load
  // throughout. AppCal needs all three measurements, and SaveCal comes last so that the file holds
  // the finished calibration. The checks are EXPECT because a gtest ASSERT contains a return that
  // a constructor does not allow.
  CalibratedRig() {
    Standards(Kind::Open, Kind::Load);
    EXPECT_EQ(MeasCal("S11", "OPEN"), "OK");
    Standards(Kind::Short, Kind::Load);
    EXPECT_EQ(MeasCal("S11", "SHORT"), "OK");
    Standards(Kind::Load, Kind::Load);
    EXPECT_EQ(MeasCal("S11", "LOAD"), "OK");
    EXPECT_EQ(AppCal("S11"), "OK");
    saved = Path("cal.cal");
    EXPECT_EQ(Call(s(), "SaveCal", {T(saved.c_str())}), "OK");
  }
  std::string Path(const char* name) const { return (docs.Path() / name).string(); }
  std::string saved;
};

// A failed read marks the test as failed but does not stop it. ASSERT would not compile here,
// since the function returns a value.
std::string Bytes(const std::string& path) {
  std::string b;
  EXPECT_TRUE(ReadWholeFile(path, b).ok);
  return b;
}

TEST(RemoteCalFiles, TheLibrarysFileHasItsOwnSections) {
  CalibratedRig rig;
  const std::string b = Bytes(rig.saved);
  // rfind with start position 0 can match at the very beginning and nowhere else, so this is a
  // prefix test.
  EXPECT_EQ(b.rfind("\"calfile04\"\r\n", 0), 0u);
  for (const char* tag : {"[sweepplan]", "[calibration]", "[enhancement]", "[enhancedrefplane]",
                          "[extrasynthsettling]", "[systemimpedance]", "[TDR]", "[errorterms]", "[interpolation]",
                          "[rawportmatch]", "[calkit]", "[TRL]"})
    EXPECT_NE(b.find(std::string("\"") + tag + "\""), std::string::npos) << tag;
  // These tags are searched without their quotes, so an unquoted occurrence fails too.
  for (const char* tag : {"[displaydata]", "[markers]", "[limits]", "[display]", "[ECal]"})
    EXPECT_EQ(b.find(tag), std::string::npos) << tag;
  // The last 7 bytes are the five of "EOF" with its quotes plus CR and LF, so nothing may follow
  // the end mark.
  EXPECT_EQ(b.substr(b.size() - 7), "\"EOF\"\r\n");
  // The sections follow each other in this order.
  EXPECT_LT(b.find("[interpolation]"), b.find("[rawportmatch]"));
  // find gives npos, the largest value, for a missing tag. A missing left-hand tag therefore fails
  // here, while a missing right-hand one is caught by the presence loop above.
  EXPECT_LT(b.find("[rawportmatch]"), b.find("[calkit]"));
  EXPECT_LT(b.find("[calkit]"), b.find("[TRL]"));
}

TEST(RemoteCalFiles, ARefusedLoadChangesNothing) {
  struct Case {
    const char* name;
    std::string content;  // the file's bytes; empty: no file at all
    const char* result;
    bool errorFlag;
  };
  CalibratedRig source;
  const std::string good = Bytes(source.saved);
  // A first line with another word is answered with that word and leaves ErrorFlag clear; a
  // missing, cut or damaged file gives the bare "Error" and sets it. For the damaged number,
  // "[errorterms]" has 12 characters, then come a quote, CR and LF, so offset 16 is the second
  // character of the following line.
  const Case cases[] = {
      {"missing file", "", "Error", true},
      {"status file", "\"statusfile04\"\r\n\"[enhancement]\"\r\n", "Error (type)statusfile04", false},
      {"some other word", "hello\r\nworld\r\n", "Error (type)hello", false},
      {"cut short", good.substr(0, good.size() / 2), "Error", true},
      {"damaged number", std::string(good).replace(good.find("[errorterms]") + 16, 1, "x"), "Error", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case keeps the error flag and state of one refusal out of the next.
    RemoteCalRig rig;
    // A plan and calibration of its own that a refused file must not touch.
    ASSERT_EQ(Call(rig.s(), "SetFreqPlan", {D(100), D(1), D(11), D(0), D(1000)}), "OK");
    rig.st().enh.SystemZo = 75.0f;
    const std::string path = (rig.docs.Path() / c.name).string();
    if (!c.content.empty()) {
      ASSERT_TRUE(WriteFileReplacing(path, c.content).ok);
    }
    // SetFreqPlan may have sent commands of its own; clearing them here means that the "W" found
    // below comes from LoadCal.
    rig.sim.ClearCommands();
    EXPECT_EQ(Call(rig.s(), "LoadCal", {T(path.c_str())}), c.result);
    EXPECT_EQ(rig.st().plan.NumPoints, 11);
    // SetFreqPlan took the start as 100 in MHz, while the plan holds it in Hz.
    EXPECT_EQ(rig.st().plan.StartFreq, 100e6);
    EXPECT_FALSE(rig.st().cal.CalOn);
    EXPECT_EQ(rig.st().enh.SystemZo, 75.0f);
    EXPECT_EQ(rig.s().lib().ErrorFlag, c.errorFlag);
    // The plan in force is programmed into the analyser all the same.
    const std::vector<std::string> sent = rig.sim.CommandNames();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "W"), sent.end());
  }
}

TEST(RemoteCalFiles, SaveCalThatCannotWriteAnswersTheWritersText) {
  CalibratedRig rig;
  // SaveCal does not create a missing folder.
  EXPECT_EQ(Call(rig.s(), "SaveCal", {T((rig.docs.Path() / "no such folder" / "x.cal").c_str())}),
            "Error reading data");
  EXPECT_EQ(Call(rig.s(), "SaveCal", {T("")}), "Error reading data");
  // No analyser is needed to save or load by name.
  rig.s().lib().InstrumentFound = 0;
  const std::string again = rig.Path("again.cal");
  EXPECT_EQ(Call(rig.s(), "SaveCal", {T(again.c_str())}), "OK");
  EXPECT_EQ(Call(rig.s(), "LoadCal", {T(again.c_str())}), "OK");
  EXPECT_TRUE(rig.st().cal.CalS11);
}

TEST(RemoteCalFiles, QuestionMarkNeedsAnAnalyserAndAUserInterface) {
  CalibratedRig rig;
  rig.s().prompter().log.clear();
  for (const char* method : {"SaveCal", "LoadCal"}) {
    SCOPED_TRACE(method);
    EXPECT_EQ(Call(rig.s(), method, {T("?")}), kNoUserInterface);  // no Qt application in this test
    rig.s().lib().InstrumentFound = 0;
    // With neither analyser nor user interface the answer is "Error", not kNoUserInterface, so the
    // analyser is checked first.
    EXPECT_EQ(Call(rig.s(), method, {T("?")}), "Error");
    rig.s().lib().InstrumentFound = 1;
  }
  EXPECT_TRUE(rig.s().prompter().log.empty());
}

TEST(RemoteCalFiles, RemoteLoadCalShowsTheReadersAnswer) {
  CalibratedRig rig;
  const std::string status = rig.Path("status.sta");
  ASSERT_TRUE(WriteFileReplacing(status, "\"statusfile04\"\r\n").ok);
  rig.s().prompter().log.clear();
  // The caller gets the bare "Error"; the reader's detailed answer goes to the session's prompter
  // behind "Load Cal: ".
  EXPECT_EQ(RemoteLoadCal(rig.s(), status), "Error");
  ASSERT_EQ(rig.s().prompter().log.size(), 1u);
  EXPECT_EQ(rig.s().prompter().log.back(), "Load Cal: Error (type)statusfile04");
  EXPECT_EQ(RemoteLoadCal(rig.s(), rig.Path("missing.cal")), "Error");
  EXPECT_EQ(RemoteLoadCal(rig.s(), rig.saved), "OK");
}

TEST(RemoteCalFiles, TheSaveLoadWindowAsksForTheFileAndReportsFailures) {
  CalibratedRig rig;
  ScriptedPrompter user;
  // The window talks to its own prompter, not the session's, so its dialogs and messages are
  // recorded in user.shown.
  SaveLoadController window(rig.s(), user);
  EXPECT_EQ(window.Caption, "Save / Load calibration");
  EXPECT_EQ(window.Frame1.Caption, "Select");
  EXPECT_EQ(window.Command1.Caption, "Load Calibration");
  EXPECT_EQ(window.Command2.Caption, "Save Calibration");
  EXPECT_EQ(window.Command3.Caption, "Exit");

  // Cancelled dialogs do nothing.
  user.files = {std::nullopt, std::nullopt};
  window.Command1_Click();
  window.Command2_Click();
  ASSERT_EQ(user.shown.size(), 2u);
  EXPECT_EQ(user.shown[0].kind, ScriptedPrompter::Shown::Kind::OpenFile);
  EXPECT_EQ(user.shown[0].file.filter, "All Files (*.*)|*.*|cal_files(*.cal)|*.cal|");
  // The filter string holds pairs of label and pattern; counted from 1, the second pair is *.cal.
  EXPECT_EQ(user.shown[0].file.filterIndex, 2);
  EXPECT_TRUE(user.shown[1].file.overwritePrompt);

  // Save, then load a file that is no calibration, then the saved one.
  const std::string saved = rig.Path("window.cal"), other = rig.Path("other.txt");
  ASSERT_TRUE(WriteFileReplacing(other, "notes\r\n").ok);
  user.shown.clear();
  // The answers are used up in click order: the save takes the first, the two loads the others.
  user.files = {saved, other, saved};
  window.Command2_Click();
  // Saving the same state under another name must give identical bytes, so the file cannot contain
  // its own name or a time.
  EXPECT_EQ(Bytes(saved), Bytes(rig.saved));
  // With CalOn cleared, the refused load must leave it false and the good load must turn it on
  // again.
  rig.st().cal.CalOn = false;
  window.Command1_Click();
  // One message in all: the successful save before it shows none.
  EXPECT_EQ(user.MessageTexts(), std::vector<std::string>{"Error (type)notes"});
  EXPECT_EQ(user.shown.back().title, "Load Cal1");
  EXPECT_FALSE(rig.st().cal.CalOn);
  window.Command1_Click();
  EXPECT_TRUE(rig.st().cal.CalOn);

  window.Show();
  window.Command3_Click();
  EXPECT_FALSE(window.Visible);
}

TEST(RemoteCalFiles, SaveKitHandsTheFileToTheKitWriter) {
  RemoteCalRig rig;
  // The kit writer's own answer comes back unchanged: a folder cannot be written over,
  // a file name is written.
  EXPECT_EQ(Call(rig.s(), "SaveKit", {T(rig.docs.Path().c_str()), VornVariant::Int16(1)}),
            "Error. Path/File access error");
  const std::string file = (rig.docs.Path() / "port2.kit").string();
  EXPECT_EQ(Call(rig.s(), "SaveKit", {T(file.c_str()), VornVariant::Int16(2)}), "OK");
  EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace vorn::remote::test
