/*
 * Drives the kit editor as a user would: captions and check boxes are set, the answers to message
 * boxes and file dialogs are queued beforehand, and a click handler or SaveKitFile is called. The
 * tests then compare the dialogs shown, in order, with the expected chain, and parse the written
 * kit file back to see what reached the disk. Plots go to a recording graph. The queues are used
 * up in order, so their entries must match the sequence of dialogs the editor opens.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "base/text_file.h"
#include "calkit/kit_data_file.h"
#include "calkit/kit_editor_controller.h"
#include "calkit/tests/kit_fixture.h"
#include "calkit/tests/kit_test_data.h"
#include "instrument/numeric.h"

namespace vorn {
namespace {

using kit_test::DataFile;
using kit_test::FullKit;
using Kind = ScriptedPrompter::Shown::Kind;

// Adds the read-back of written kits, the list of dialogs and the recording graph to the kit
// fixture.
class KitEditorTest : public kit_test::KitFixture {
protected:
  KitFileContents ReadBack(const std::string& path) {
    KitFileContents c;
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a failed
    // parse the caller goes on with whatever c holds.
    EXPECT_TRUE(ParseKitFile(Read(path), KitReaderKind::Port1, c).ok);
    return c;
  }
  // What the editor showed, in order: "M:" messages, "O:" open and "S:" save dialogs.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const auto& s : ts.prompter.shown) {
      if (s.kind == Kind::Message) out.push_back("M:" + s.text);
      if (s.kind == Kind::OpenFile) out.push_back("O:" + s.file.filter);
      if (s.kind == Kind::SaveFile) out.push_back("S:" + s.file.fileName);
    }
    return out;
  }
  RecordingAuxGraph graph;
};

// What Shown gives for a data file dialog: the O: mark followed by the dialog's filter.
const std::string kDat = "O:All Files (*.*)|*.*|dat_files(*.dat)|*.dat|";

TEST_F(KitEditorTest, SaveAsksForLoadDataEveryTimeAfterNewKit) {
  NewCalKitController e(state, ts.Get(), &graph);
  e.Command4_Click();
  e.Text1.Caption = "Lab kit";
  e.Check1.Value = true;
  // The second round finds the load data already read once and must still ask for the file again.
  for (int round = 0; round < 2; ++round) {
    ts.prompter.shown.clear();
    ts.prompter.answers = {MsgResult::OK};
    // One entry per dialog: the data file to read first, then the kit file to write.
    ts.prompter.files = {DataFile("gen_load.dat"), Path("lab.kit")};
    EXPECT_TRUE(e.SaveKitFile());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"M:Select file holding Match Load data", kDat, "S:Lab kit"}));
    EXPECT_EQ(ts.prompter.shown[0].title, "Save Kit");
    EXPECT_EQ(ts.prompter.shown[1].file.initialDir, state.folders.DataFolder);
    EXPECT_EQ(ts.prompter.shown[2].file.initialDir, state.folders.CalKitsFolder);
    EXPECT_TRUE(ts.prompter.shown[2].file.overwritePrompt);
  }
  const KitFileContents c = ReadBack(Path("lab.kit"));
  EXPECT_EQ(c.kit.Name, "Lab kit");
  ASSERT_TRUE(c.kit.LoadDataAvail);
  EXPECT_FLOAT_EQ(c.kit.LoadData.Re[100], 0.1f);
  EXPECT_FALSE(c.ThruFlag || c.kit.ShortOpenByData || c.HasTrl);
}

TEST_F(KitEditorTest, SaveChainCancelsAndFailures) {
  struct Case {
    const char* what;
    std::deque<MsgResult> answers;
    // An empty optional cancels its dialog. A leading @ marks a save target, which is placed in
    // the test's own folder.
    std::deque<std::optional<std::string>> files;
    bool written;
    bool loadInFile;
    std::vector<std::string> shown;
  };
  const std::string save = "S:Lab kit";
  // Cancel at the first prompt ends the save at once, whereas a cancelled or failed file read asks
  // whether to go on. Yes then leads to the save dialog and a kit without load data.
  const std::vector<Case> cases = {
      {"Cancel to the data prompt", {MsgResult::Cancel}, {}, false, false,
       {"M:Select file holding Match Load data"}},
      {"Cancel in the data file dialog, then No", {MsgResult::OK, MsgResult::No}, {std::nullopt}, false, false,
       {"M:Select file holding Match Load data", kDat, "M:Error reading Load data. Continue?"}},
      {"a short data file, then Yes: saved without load data",
       {MsgResult::OK, MsgResult::OK, MsgResult::Yes},
       {DataFile("gen_load_200.dat"), "@lab.kit"},
       true, false,
       {"M:Select file holding Match Load data", kDat, "M:Input past end of file",
        "M:Error reading Load data. Continue?", save}},
      {"Cancel in the save dialog", {MsgResult::OK}, {DataFile("gen_load.dat"), std::nullopt}, false, false,
       {"M:Select file holding Match Load data", kDat, save}},
      {"overwriting an existing kit", {MsgResult::OK}, {DataFile("gen_load.dat"), "@old.kit"}, true, true,
       {"M:Select file holding Match Load data", kDat, save}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are put back for each case: the third case writes lab.kit, and the fourth must
    // find that it does not exist.
    WriteText("old.kit", "old kit\r\n");
    std::filesystem::remove(Path("lab.kit"));
    NewCalKitController e(state, ts.Get(), &graph);
    e.Text1.Caption = "Lab kit";
    e.Check1.Value = true;
    ts.prompter.shown.clear();
    ts.prompter.answers = c.answers;
    ts.prompter.files.clear();
    std::string target;
    for (const auto& f : c.files) {
      // The optional is tested first, because a cancelled dialog has no text whose first character
      // could be looked at.
      if (f && f->front() == '@') {
        target = Path(f->substr(1));
        ts.prompter.files.push_back(target);
      } else {
        ts.prompter.files.push_back(f);
      }
    }
    EXPECT_EQ(e.SaveKitFile(), c.written);
    EXPECT_EQ(Shown(), c.shown);
    if (c.written) {
      const KitFileContents k = ReadBack(target);
      EXPECT_EQ(k.kit.LoadDataAvail, c.loadInFile);
      // Saving without the data also clears the box, so the editor shows what the file holds.
      EXPECT_EQ(e.Check1.Value, c.loadInFile);
    } else {
      EXPECT_FALSE(std::filesystem::exists(Path("lab.kit")));
      EXPECT_EQ(Read(Path("old.kit")), "old kit\r\n");
    }
  }
}

TEST_F(KitEditorTest, AFailedWriteKeepsTheOldKit) {
  // The disk gives out at the first write of the new file.
  const std::string path = Path("lab.kit");
  { std::ofstream(path, std::ios::binary) << "old kit\r\n"; }
  NewCalKitController e(state, ts.Get(), &graph);
  ts.prompter.files = {path};
  // The plus sign turns the lambda into a plain function pointer. Call 1 fails with EIO, and later
  // calls would succeed.
  SetWriteFaultHookForTests(+[](int call) { return call == 1 ? EIO : 0; });
  const bool saved = e.SaveKitFile();
  // The hook is removed before the first check, so a failing ASSERT cannot leave it in place for
  // the tests that follow.
  SetWriteFaultHookForTests(nullptr);
  EXPECT_FALSE(saved);
  ASSERT_EQ(ts.prompter.MessageTexts().size(), 1u);
  EXPECT_EQ(ts.prompter.shown.back().title, "Load Cal");
  EXPECT_EQ(ts.prompter.shown.back().icon, MsgIcon::Exclamation);
  // The old content is still complete, so the failed save did not truncate the file it was about
  // to replace.
  EXPECT_EQ(Read(path), "old kit\r\n");
}

TEST_F(KitEditorTest, LoadedKitSavesItsDataWithoutAsking) {
  NewCalKitController e(state, ts.Get(), &graph);
  const KitFileContents kit = FullKit();
  // The loaded kit has short/open, load, thru and TRL values, so the form must take over each
  // group.
  ts.prompter.files = {WriteKit("full.kit", kit)};
  e.Command1_Click();
  EXPECT_EQ(ts.prompter.MessageTexts(),
            std::vector<std::string>{"This kit has Short/Open, Load and Thru data. If the new kit is to have "
                                     "different data, uncheck and then re-check the data boxes, else leave boxes "
                                     "unchecked."});
  EXPECT_EQ(ts.prompter.shown.back().title, "Cal Kit Editor");
  EXPECT_EQ(e.Text1.Caption, "Full kit 3.5mm");
  EXPECT_TRUE(e.Option1.Value);
  EXPECT_EQ(e.Text11.Caption, "5.123");
  EXPECT_EQ(e.Text2.Caption, "4.987");
  EXPECT_EQ(e.Text4.Caption, "0.00");  // short/open by data: no lumped values shown
  EXPECT_EQ(e.Text3.Caption, "0.00");
  EXPECT_EQ(e.Text13.Caption, "1.1");
  EXPECT_TRUE(e.Check1.Value && e.Check2.Value && e.Check4.Value && e.Check5.Value);
  EXPECT_FALSE(e.Check6.Value);
  EXPECT_EQ(e.Text14.Caption, " -");
  EXPECT_EQ(e.Text15.Caption, "0");
  EXPECT_EQ(e.Text16.Caption, "0.69");
  EXPECT_EQ(e.Text17.Caption, "4.31");
  EXPECT_TRUE(e.Option4.Value);

  ts.prompter.shown.clear();
  // Just the target is queued. A prompt for data would appear in the list below and use up this
  // entry.
  ts.prompter.files = {Path("copy.kit")};
  EXPECT_TRUE(e.SaveKitFile());
  EXPECT_EQ(Shown(), std::vector<std::string>{"S:Full kit 3.5mm"});
  const KitFileContents c = ReadBack(Path("copy.kit"));
  // Tables are compared exactly after two trips through a kit file, so neither writing nor reading
  // may round a value.
  EXPECT_EQ(c.kit.LoadData, kit.kit.LoadData);
  EXPECT_EQ(c.Thru, kit.Thru);
  EXPECT_EQ(c.kit.ShortData, kit.kit.ShortData);
  EXPECT_EQ(c.kit.OpenData, kit.kit.OpenData);
  EXPECT_EQ(c.Trl, kit.Trl);
  EXPECT_EQ(c.kit.C0, 0.0);

  // Clearing a data box makes the next save ask for its file again.
  e.Check1.Value = false;
  // Unticking drops the data read earlier, and ticking the box again does not bring it back.
  e.Check1_Click();
  e.Check1.Value = true;
  EXPECT_FALSE(e.EditorLoadRead);
}

TEST_F(KitEditorTest, ThruFileAndIdealModelTickedWritesTheModel) {
  NewCalKitController e(state, ts.Get(), &graph);
  // With both boxes ticked the editor still asks for the thru file, but the ideal model is what
  // ends up in the kit.
  e.Check2.Value = true;
  e.Check3.Value = true;
  ts.prompter.answers = {MsgResult::OK};
  ts.prompter.files = {DataFile("gen_thru.dat"), Path("ideal.kit")};
  EXPECT_TRUE(e.SaveKitFile());
  EXPECT_EQ(Shown(), (std::vector<std::string>{"M:Select file holding Thru Standard data", kDat, "S:New kit"}));
  const KitFileContents c = ReadBack(Path("ideal.kit"));
  ASSERT_TRUE(c.ThruFlag);
  EXPECT_EQ(c.Thru.S11Re[7], 0.0f);  // the model's, not the file's 0.01
  // The loss grows with frequency, so at the first row the model's magnitude is still 1 within the
  // tolerance.
  EXPECT_NEAR(std::hypot(c.Thru.S21Re[0], c.Thru.S21Im[0]), 1.0, 1e-5);
}

TEST_F(KitEditorTest, IdealThruModel) {
  NewCalKitController e(state, ts.Get(), &graph);
  // The expected numbers below rest on these defaults, so the test stops here if one of them
  // changes.
  ASSERT_EQ(e.Text8.Caption, "5");
  ASSERT_EQ(e.Text9.Caption, "2.0");
  ASSERT_EQ(e.Text10.Caption, "1");
  ASSERT_EQ(e.ComputeIdealThru(), 0);
  // A reference to the editor's live table, so it also shows what later calls do to it.
  const ThruDataTable& t = e.EditorThruTable;
  // Delay of the 5 mm line in seconds, about 16.7 ps.
  const double tau = 0.005 / kSpeedOfLight;
  EXPECT_NEAR(std::hypot(t.S21Re[0], t.S21Im[0]), 1.0, 1e-5);
  EXPECT_EQ(t.Freq[0], 300000.0f);
  EXPECT_EQ(t.Freq[200], static_cast<float>(8.5003e9));
  // The plot of "Calculate" states the loss as exp(-b sqrt(f / fref)): an independent
  // spelling of the model's dB loss.
  e.Command5_Click();
  ASSERT_EQ(graph.traces.size(), 1u);
  ASSERT_EQ(graph.traces[0].size(), 201u);
  for (int i = 0; i < kKitTableRows; ++i) {
    SCOPED_TRACE(i);
    const double f = t.Freq[i];
    const double mag = std::hypot(t.S21Re[i], t.S21Im[i]);
    const double db = 20.0 * std::log10(mag);
    // The plot and the table must agree point by point, although the plot reaches the loss by a
    // different formula.
    EXPECT_NEAR(db, graph.traces[0][i].second, 1e-5);
    EXPECT_NEAR(graph.traces[0][i].first, f / 1e9, 1e-6);
    EXPECT_EQ(t.S11Re[i], 0.0f);
    EXPECT_EQ(t.S11Im[i], 0.0f);
    EXPECT_EQ(t.S22Re[i], 0.0f);
    EXPECT_EQ(t.S22Im[i], 0.0f);
    // The line is reciprocal and matched: both directions are equal, and the reflections above are
    // zero.
    EXPECT_EQ(t.S12Re[i], t.S21Re[i]);
    EXPECT_EQ(t.S12Im[i], t.S21Im[i]);
    // Phase: the line's delay.
    const double expected = std::remainder(-2.0 * M_PI * f * tau, 2.0 * M_PI) * 180.0 / M_PI;
    // The difference is wrapped once more, so that values on both sides of the 180 degree line,
    // such as 179.999 and -179.999, count as close.
    EXPECT_NEAR(std::remainder(PhaseDeg(t.S21Re[i], t.S21Im[i]) - expected, 360.0), 0.0, 2e-3);
  }
  // The loss grows with the square root of frequency.
  auto db = [&](int i) { return 20.0 * std::log10(std::hypot(t.S21Re[i], t.S21Im[i])); };
  // The usual offset-loss definition: attenuation loss x delay x sqrt(f / fref) / (2 x 50 ohm)
  // nepers at the last point.
  const double nepers = 2.0e9 * tau * std::sqrt(t.Freq[200] / 1e9) / 100.0;
  EXPECT_NEAR(db(200), -20.0 * std::log10(std::exp(1.0)) * nepers, 1e-5);
  // Length and loss cancel in this ratio, so it tests the square root law by itself.
  EXPECT_NEAR(db(50) / db(200), std::sqrt(static_cast<double>(t.Freq[50]) / t.Freq[200]), 1e-3);
  EXPECT_EQ(graph.caption, "Thru loss");
  EXPECT_EQ(graph.xCaption, "Freq (GHz)");
  EXPECT_EQ(graph.yCaption, "(dB)");
  EXPECT_EQ(graph.range, (AuxRange{0.0, 8.5, -0.08, 0.02}));
  EXPECT_EQ(graph.colours[0], (AuxColour{0, 0, 255}));

  // A loss frequency of 0 or below fails the model, keeps the table and the plot.
  const ThruDataTable before = t;
  const int clears = graph.clears;
  for (const char* fref : {"0", "-1"}) {
    e.Text10.Caption = fref;
    EXPECT_EQ(e.ComputeIdealThru(), 1);
    e.Command5_Click();
  }
  EXPECT_EQ(e.EditorThruTable, before);
  EXPECT_EQ(graph.clears, clears);
  // Each loss frequency gives two messages, one from the direct call and one from the Calculate
  // click. Zero fails as a division, a negative value as a square root.
  EXPECT_EQ(ts.prompter.MessageTexts(),
            (std::vector<std::string>{"Division by zero", "Division by zero", "Invalid procedure call or argument",
                                      "Invalid procedure call or argument"}));
  EXPECT_EQ(ts.prompter.shown[0].title, "Thru model error");
}

TEST_F(KitEditorTest, ComputeFromDelay) {
  struct Case {
    bool on;
    const char* delay;
    const char* fl;
    const char* fh;
  };
  // The limits fit a line phase of 25 and 155 degrees: 25/360 of a cycle in 100 ps is 0.69 GHz and
  // 155/360 is 4.31 GHz. Half the delay doubles both, and the unit after the number 50 is ignored.
  // Delays of zero or less give a zero band, while an unticked line shows a bare 0 without
  // decimals.
  const Case cases[] = {{true, "100", "0.69", "4.31"}, {true, "0", "0.00", "0.00"}, {true, "-20", "0.00", "0.00"},
                        {true, "50ps", "1.39", "8.61"}, {false, "100", "0", "0"}};
  NewCalKitController e(state, ts.Get(), &graph);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    // Both lines get the same input, so the four results must agree in pairs.
    e.Check5.Value = e.Check6.Value = c.on;
    e.Text14.Caption = e.Text15.Caption = c.delay;
    e.Command6_Click();
    EXPECT_EQ(e.Text16.Caption, c.fl);
    EXPECT_EQ(e.Text17.Caption, c.fh);
    EXPECT_EQ(e.Text18.Caption, c.fl);
    EXPECT_EQ(e.Text19.Caption, c.fh);
  }
}

TEST_F(KitEditorTest, SaveRefusesBadBandsAndUnsafeNames) {
  NewCalKitController e(state, ts.Get(), &graph);
  e.Check5.Value = true;
  // The lower limit lies above the upper one, which is refused just like a missing band.
  e.Text16.Caption = "2.00";
  e.Text17.Caption = "1.00";
  e.Command2_Click();
  e.Check5.Value = false;
  e.Check6.Value = true;  // line 2 with no band
  e.Command2_Click();
  for (const char* name : {"a\"b", "../x", "c:kit", "a\\b"}) {
    e.Check6.Value = false;
    e.Text1.Caption = name;
    e.Command2_Click();
  }
  const auto msgs = ts.prompter.MessageTexts();
  ASSERT_EQ(msgs.size(), 6u);
  EXPECT_EQ(msgs[0], "TRL Standard Line 1 selected but frequency range not set or incorrect. Please check.");
  EXPECT_EQ(msgs[1], "TRL Standard Line 2 selected but frequency range not set or incorrect. Please check.");
  // The messages and the shown list share their indexes here because no save dialog was opened for
  // a refused name.
  for (int i = 2; i < 6; ++i) EXPECT_EQ(ts.prompter.shown[i].title, "Save Kit");
  // An empty folder shows that none of the six attempts left a file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 0);

  // Only line 2 ticked: line 1's boxes are written as they stand; reflect short is 0.
  ts.prompter.shown.clear();
  e.Text1.Caption = "TRL kit";
  e.Text18.Caption = "1.50";
  e.Text19.Caption = "6.00";
  e.Check6.Value = true;
  ts.prompter.files = {Path("trl.kit")};
  e.Command2_Click();
  const KitFileContents c = ReadBack(Path("trl.kit"));
  EXPECT_EQ(c.Trl, (KitTrlBlock{2e9, 1e9, 1.5e9, 6e9, false}));

  // Separators in a kit name become underscores in the proposed file name, and a name made of dots
  // alone is replaced as a whole.
  EXPECT_EQ(NewCalKitController::ProposedFileName("a/b:c"), "a_b_c");
  EXPECT_EQ(NewCalKitController::ProposedFileName(".."), "kit");
}

TEST_F(KitEditorTest, ShortAndOpenFilesAndTheFirstLoad) {
  // Set before the editor is built, as the constructor takes its first values from the port 1 kit.
  // 0.0123 m appears as 12.30 mm.
  state.kit.P1().OpenOffset = 0.0123f;
  NewCalKitController e(state, ts.Get(), &graph);
  EXPECT_EQ(e.Text1.Caption, "New kit");
  EXPECT_TRUE(e.Option2.Value && e.Option3.Value);
  EXPECT_EQ(e.Text2.Caption, "12.30");
  EXPECT_EQ(e.Text5.Caption, "290.00");
  EXPECT_EQ(graph.range, (AuxRange{0.0, 6.0, -0.08, 0.02}));
  EXPECT_EQ(graph.caption, "Thru loss");

  e.Check4.Value = true;
  ts.prompter.answers = {MsgResult::OK, MsgResult::OK};
  // One data file serves both standards, since the test is about the prompts and flags and not the
  // values.
  ts.prompter.files = {DataFile("gen_load.dat"), DataFile("gen_load.dat"), Path("so.kit")};
  EXPECT_TRUE(e.SaveKitFile());
  EXPECT_EQ(Shown(), (std::vector<std::string>{"M:Select file holding Short Standard data", kDat,
                                               "M:Now select file holding Open Standard data", kDat, "S:New kit"}));
  // The read flags stay clear: a second save asks again.
  EXPECT_FALSE(e.EditorShortOpenRead);
  // A second editor starts without the first one's data, so what it shows comes from the saved
  // file.
  NewCalKitController again(state, ts.Get(), &graph);
  ts.prompter.shown.clear();
  ts.prompter.files = {Path("so.kit")};
  again.Command1_Click();
  EXPECT_TRUE(again.Check4.Value);
  EXPECT_EQ(again.Text4.Caption, "0.00");
  EXPECT_EQ(again.Text7.Caption, "0.00");
  EXPECT_EQ(again.Text3.Caption, "0.00");
  EXPECT_TRUE(ts.prompter.MessageTexts().empty());  // short/open data alone: no note
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// Calls the four file readers through member pointers, in both build variants, and cancels the
// dialog to see just where it starts.
TEST_F(KitEditorTest, DataFileDialogsStartInTheDataFolderOrTheLibrarysStandardsFolder) {
  using Reader = int (NewCalKitController::*)();
  const std::string lib = NewCalKitController::kLibraryStandardDataFolder;
  struct Case {
    const char* name;
    Reader read;
    std::string program, library;  // the dialog's start folder in each build
  } cases[] = {
      {"load", &NewCalKitController::ReadLoadDataFile, state.folders.DataFolder, lib},
      {"open", &NewCalKitController::ReadOpenDataFile, state.folders.DataFolder, state.folders.DataFolder},
      {"short", &NewCalKitController::ReadShortDataFile, state.folders.DataFolder, state.folders.DataFolder},
      {"thru", &NewCalKitController::ReadThruDataFile, state.folders.DataFolder, lib},
  };
  for (BuildVariant v : {BuildVariant::Program, BuildVariant::Library}) {
    state.Variant = v;
    NewCalKitController e(state, ts.Get(), &graph);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (v == BuildVariant::Library ? " library" : " program"));
      ts.prompter.shown.clear();
      ts.prompter.files = {std::nullopt};  // cancelled: nothing read
      // A cancelled dialog makes the reader return 1, which is its failure result.
      EXPECT_EQ((e.*c.read)(), 1);
      ASSERT_EQ(ts.prompter.shown.size(), 1u);
      EXPECT_EQ(ts.prompter.shown[0].file.initialDir, v == BuildVariant::Library ? c.library : c.program);
    }
  }
}

}  // namespace
}  // namespace vorn
