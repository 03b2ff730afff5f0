// The Save Measurements dialog: its initial state, the format handlers, the exclusive
// boxes, the comment history and the Save command's files and failures.

#include <gtest/gtest.h>
#include <unistd.h>

#include "measfiles/save_meas.h"
#include "meas_fixture.h"

namespace vorn {
namespace {

using test::ReadFile;
using test::TempFolder;

// Exercises the Save Measurements controller without any window: tests call its click handlers
// directly and then read its control values, the prompter's record and the files on disk. Rig
// gives each test a fresh three-point state, a temporary data folder and a dialog that is already
// shown. The variant and data folder are set before the controller is built, so its opening state
// can depend on them. A path queued in the prompter answers the next file dialog, and an empty
// queue acts as a cancel. The fixed date and time make file headers comparable as exact text.
struct Rig {
  std::unique_ptr<VnaState> st = test::ThreePointState();
  ScriptedPrompter prompter;
  TempFolder folder;
  // Declared last so that it is destroyed first, while the state and the prompter it was given
  // still exist.
  std::unique_ptr<SaveMeasController> c;

  explicit Rig(BuildVariant v = BuildVariant::Program) {
    st->Variant = v;
    st->folders.DataFolder = folder.Dir().string();
    c = std::make_unique<SaveMeasController>(*st, prompter, test::FixedDateTime);
    c->Show();
  }
  // The four parameter boxes as digits in the order S11, S21, S12, S22; "1001" means that only the
  // two reflections are ticked.
  std::string Ticks() const {
    std::string t;
    for (const DialogControl* b : {&c->CheckS11, &c->CheckS21, &c->CheckS12, &c->CheckS22})
      t += b->Value ? '1' : '0';
    return t;
  }
  // Saves with the comment typed; returns the path written.
  std::string Save(const std::string& name, const std::string& comment = " ") {
    const std::string path = folder.Path(name);
    prompter.files.push_back(path);
    c->TcommentText = comment;
    c->SaveButton_Click();
    return path;
  }
  // Brackets around each entry make the blank ones visible and show the order, newest first.
  std::string History() const {
    std::string h;
    for (const std::string& e : c->CommentHistory) h += "[" + e + "]";
    return h;
  }
};

TEST(SaveMeas, FirstOpening) {
  Rig r;
  EXPECT_TRUE(r.c->Options[static_cast<size_t>(SaveFormat::S2p)].Value);
  EXPECT_EQ(r.Ticks(), "1111");
  EXPECT_FALSE(r.c->CheckMemMath.Value);
  EXPECT_FALSE(r.c->CheckUncorrected.Value);
  EXPECT_TRUE(r.c->CheckUncorrected.Enabled);
  EXPECT_EQ(r.c->TcommentText, " ");
  EXPECT_EQ(r.History(), "[ ][ ][ ][ ][ ]");
  EXPECT_EQ(r.c->CheckUncorrected.ToolTip, "Chekck to save raw measurement data");
  EXPECT_TRUE(r.c->FrameSelect.Bold);
}

// Sets the boxes, clicks one or more formats, and compares the ticks, the uncorrected box and the
// layout key. Most rows click TD first, which disables the uncorrected box, so that an enabled box
// afterwards proves the second format switched it back on.
TEST(SaveMeas, FormatHandlers) {
  struct Case {
    const char* name;
    std::vector<SaveFormat> clicks;
    const char* ticksBefore;  // S11 S21 S12 S22 before the clicks
    bool uncorrectedTicked;
    const char* ticksAfter;
    bool uncorrectedEnabled;
    const char* key;
  };
  using F = SaveFormat;
  // RjX keeps just the reflections: 1111 becomes 1001 and 0111 becomes 0001. With neither
  // reflection ticked it falls back to S11, so 0100 becomes 1000. Unlike the other formats clicked
  // after TD, it leaves the uncorrected box disabled. TD itself disables that box without clearing
  // its tick.
  const Case cases[] = {
      {"LogMag", {F::TD, F::LogMag}, "0110", false, "0110", true, "LogMag"},
      {"Mag", {F::TD, F::Mag}, "1000", false, "1000", true, "Mag"},
      {"Real", {F::TD, F::Real}, "0001", true, "0001", true, "Real"},
      {"S2p", {F::TD, F::S2p}, "0100", false, "1111", true, "Touch"},
      {"S1p", {F::TD, F::S1p}, "0011", false, "1100", true, "Touch"},
      {"TD keeps the tick", {F::TD}, "1111", true, "1111", false, "TD"},
      {"TD then RjX stays disabled", {F::TD, F::RjX}, "1111", true, "1001", false, "RjX"},
      {"RjX with only S21", {F::RjX}, "0100", false, "1000", true, "RjX"},
      {"RjX keeps S22", {F::RjX}, "0111", false, "0001", true, "RjX"},
  };
  for (const Case& c : cases) {
    Rig r;
    for (size_t k = 0; k < 4; ++k) {
      DialogControl* b[] = {&r.c->CheckS11, &r.c->CheckS21, &r.c->CheckS12, &r.c->CheckS22};
      // Written straight to the controls, so no handler runs before the format clicks under test.
      b[k]->Value = c.ticksBefore[k] == '1';
    }
    r.c->CheckUncorrected_Click(c.uncorrectedTicked);
    for (SaveFormat f : c.clicks) r.c->Option_Click(f);
    EXPECT_EQ(r.Ticks(), c.ticksAfter) << c.name;
    EXPECT_EQ(r.c->CheckUncorrected.Enabled, c.uncorrectedEnabled) << c.name;
    EXPECT_EQ(r.c->CheckUncorrected.Value, c.uncorrectedTicked) << c.name;
    EXPECT_STREQ(r.c->LayoutKey(), c.key) << c.name;
    // The options must behave as one radio group: adding up their bool values has to give 1 after
    // any sequence of clicks.
    int selected = 0;
    for (const DialogControl& o : r.c->Options) selected += o.Value;
    EXPECT_EQ(selected, 1) << c.name;
  }
}

// The box ticked last wins and clears the other, in both directions.
TEST(SaveMeas, MemoryMathAndUncorrectedExcludeEachOther) {
  Rig r;
  r.c->CheckUncorrected_Click(true);
  r.c->CheckMemMath_Click(true);
  EXPECT_TRUE(r.c->CheckMemMath.Value);
  EXPECT_FALSE(r.c->CheckUncorrected.Value);
  r.c->CheckUncorrected_Click(true);
  EXPECT_TRUE(r.c->CheckUncorrected.Value);
  EXPECT_FALSE(r.c->CheckMemMath.Value);
  r.c->CheckUncorrected_Click(false);  // unticking changes nothing else
  EXPECT_FALSE(r.c->CheckUncorrected.Value);
  EXPECT_FALSE(r.c->CheckMemMath.Value);
}

TEST(SaveMeas, CommentHistoryOfFive) {
  struct Case {
    const char* name;
    std::vector<std::string> comments;  // one Touchstone save each
    const char* history;
  };
  // A comment already in the list moves to the top instead of appearing twice. After a, b, c the
  // list is [c][b][a][ ][ ]; saving a again gives [a][c][b][ ][ ]. A new comment pushes out the
  // fifth entry, so a is gone once f is saved. Comparison is case-sensitive, and a single blank
  // counts as a comment like any other.
  const Case cases[] = {
      {"same comment twice", {"dut A", "dut A"}, "[dut A][ ][ ][ ][ ]"},
      {"single space", {" "}, "[ ][ ][ ][ ][ ]"},
      {"single space under one comment", {"dut A", " "}, "[ ][dut A][ ][ ][ ]"},
      {"an older one comes back to the top", {"a", "b", "c", "a"}, "[a][c][b][ ][ ]"},
      {"the oldest is dropped", {"a", "b", "c", "d", "e", "f"}, "[f][e][d][c][b]"},
      {"case counts", {"a", "A"}, "[A][a][ ][ ][ ]"},
  };
  for (const Case& c : cases) {
    Rig r;
    for (size_t i = 0; i < c.comments.size(); ++i) r.Save('f' + std::to_string(i) + ".s2p", c.comments[i]);
    EXPECT_EQ(r.History(), c.history) << c.name;
    EXPECT_EQ(r.c->TcommentText, r.c->CommentHistory[0]) << c.name;
    EXPECT_TRUE(r.prompter.MessageTexts().empty()) << c.name;
  }
  // The file carries the newest entry; other layouts leave the list alone.
  Rig r;
  const std::string path = r.Save("dut.s2p", "dut A");
  EXPECT_EQ(ReadFile(path).substr(0, 38), "! dut A  19/12/2026  05:06:07\r\n! Ref P");
  // The comment history belongs to the Touchstone formats; a LogMag save with a typed comment must
  // not touch it.
  r.c->Option_Click(SaveFormat::LogMag);
  r.Save("dut.dat", "typed");
  EXPECT_EQ(r.History(), "[dut A][ ][ ][ ][ ]");
}

TEST(SaveMeas, SaveWritesTheChosenLayoutUnderTheExactName) {
  Rig r;
  r.c->Option_Click(SaveFormat::S1p);
  // Choosing S1p ticked S11 and S21. Without S21 the file holds the frequency and one pair of S11
  // values per row.
  r.c->CheckS21.Value = false;
  const std::string path = r.Save("no_extension", "one port");
  ASSERT_EQ(r.prompter.shown.size(), 1u);
  const FileDialogSpec& spec = r.prompter.shown[0].file;
  EXPECT_EQ(r.prompter.shown[0].kind, ScriptedPrompter::Shown::Kind::SaveFile);
  EXPECT_EQ(spec.filter, "All Files (*.*)|*.*|spara_files(*.s1p)|*.s1p|");
  // The filter string holds two pairs, so 2 preselects the *.s1p one.
  EXPECT_EQ(spec.filterIndex, 2);
  EXPECT_TRUE(spec.overwritePrompt);
  EXPECT_EQ(spec.defaultExt, "");
  EXPECT_EQ(spec.initialDir, r.folder.Dir().string());
  const std::string text = ReadFile(path);  // created without an extension
  // The header ends with a line holding only "!", and the first data row follows. Point 1 is 0.3
  // MHz with S11 = 0.5 / 1 and no imaginary part. Three fields of 14 characters plus a blank and
  // the line end make the 45 characters compared.
  EXPECT_EQ(text.substr(text.find("!\r\n") + 3, 45), test::Z("0.3000") + test::Z("0.50") + test::Z("0.00") + " \r\n");
  EXPECT_TRUE(r.c->Form.Visible);  // the dialog stays open

  // The next file dialog starts from that file; other formats offer their own type.
  struct Case {
    SaveFormat f;
    const char* filter;
  };
  const Case cases[] = {{SaveFormat::S2p, "All Files (*.*)|*.*|spara_files(*.s2p)|*.s2p|"},
                        {SaveFormat::RjX, "All Files (*.*)|*.*|data_files(*.dat)|*.dat|"},
                        {SaveFormat::LogMag, "All Files (*.*)|*.*|data_files(*.dat)|*.dat|"}};
  for (const Case& c : cases) {
    r.c->Option_Click(c.f);
    // No path is queued, so each round only records the dialog that was offered. The remembered
    // file name has to survive these cancels.
    r.c->SaveButton_Click();  // cancelled
    EXPECT_EQ(r.prompter.shown.back().file.filter, c.filter);
    EXPECT_EQ(r.prompter.shown.back().file.fileName, path);
  }
}

// Cancelling closes the dialog without a message, creates no file and leaves the comment history
// as it was.
TEST(SaveMeas, CancelIsSilentAndHides) {
  Rig r;
  r.c->SaveButton_Click();
  EXPECT_FALSE(r.c->Form.Visible);
  EXPECT_TRUE(r.prompter.MessageTexts().empty());
  EXPECT_TRUE(std::filesystem::is_empty(r.folder.Dir()));
  EXPECT_EQ(r.History(), "[ ][ ][ ][ ][ ]");
}

// The chosen file is created even though there is nothing to put in it, and the message explains
// why. The dialog stays visible, in contrast to a cancel or a failed write.
TEST(SaveMeas, TdWithoutTdChannelLeavesAnEmptyFileAndStaysOpen) {
  Rig r;
  r.c->Option_Click(SaveFormat::TD);
  const std::string path = r.Save("td.dat");
  EXPECT_EQ(r.prompter.MessageTexts(), std::vector<std::string>{"No data to save. No TD displayed."});
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_TRUE(r.c->Form.Visible);
}

TEST(SaveMeas, AnUnwritableFolderIsReportedAndTheNextSaveWorks) {
  Rig r;
  std::string bad;
  if (::geteuid() == 0) {
    // Permissions do not stop root: a folder that is a file does.
    bad = r.folder.Write("plain_file", "x") + "/dut.s2p";
  } else {
    std::filesystem::create_directory(r.folder.Path("locked"));
    // Read and execute without write: the folder can be entered and listed, but no file can be
    // created in it. It stays empty, so TempFolder can still remove it.
    std::filesystem::permissions(r.folder.Path("locked"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
    bad = r.folder.Path("locked") + "/dut.s2p";
  }
  r.prompter.files.push_back(bad);
  r.c->TcommentText = "lost";
  r.c->SaveButton_Click();
  ASSERT_EQ(r.prompter.MessageTexts().size(), 1u);
  const auto& shown = r.prompter.shown.back();
  // The two branches above make the write fail in different ways, so either text is accepted.
  EXPECT_TRUE(shown.text == "Path not found" || shown.text == "Permission denied") << shown.text;
  EXPECT_EQ(shown.title, "Save Measurements");
  EXPECT_EQ(shown.icon, MsgIcon::Exclamation);
  // A failed write hides the dialog, which is why Show() is called again before the second save.
  // The typed comment is kept but does not enter the history.
  EXPECT_FALSE(r.c->Form.Visible);
  EXPECT_FALSE(std::filesystem::exists(bad));
  EXPECT_EQ(r.History(), "[ ][ ][ ][ ][ ]");  // nothing was saved
  EXPECT_EQ(r.c->TcommentText, "lost");

  r.c->Show();
  const std::string good = r.Save("dut.s2p", "kept");
  // Still only the message from the failed save; the second one succeeded silently.
  EXPECT_EQ(r.prompter.MessageTexts().size(), 1u);
  EXPECT_EQ(ReadFile(good).substr(0, 7), "! kept ");
  EXPECT_TRUE(r.c->Form.Visible);
}

// The library variant opens with only S11 ticked, hides the formats and boxes it does not offer,
// and gives the S2p option a general caption.
TEST(SaveMeas, LibraryBuildDialog) {
  Rig r(BuildVariant::Library);
  EXPECT_EQ(r.c->CloseButton.Caption, "Exit");
  EXPECT_EQ(r.Ticks(), "1000");
  EXPECT_TRUE(r.c->Options[static_cast<size_t>(SaveFormat::S2p)].Value);
  EXPECT_EQ(r.c->Options[static_cast<size_t>(SaveFormat::S2p)].Caption, "Touchstone");
  for (SaveFormat f : {SaveFormat::RjX, SaveFormat::TD, SaveFormat::S1p})
    EXPECT_FALSE(r.c->Options[static_cast<size_t>(f)].Visible);
  EXPECT_FALSE(r.c->CheckMemMath.Visible);
  EXPECT_FALSE(r.c->CheckUncorrected.Visible);
  EXPECT_EQ(r.c->CheckS11.ToolTip, "");
  r.c->Option_Click(SaveFormat::S2p);  // no selection handlers
  EXPECT_EQ(r.Ticks(), "1000");
  r.c->SaveButton_Click();
  EXPECT_EQ(r.prompter.shown.back().file.filter, "All Files (*.*)|*.*|spara_files(*.s?p)|*.s?p|");
  // Rig set a data folder here too, but this variant starts its file dialog at the root instead.
  EXPECT_EQ(r.prompter.shown.back().file.initialDir, "/");
}

}  // namespace
}  // namespace vorn
