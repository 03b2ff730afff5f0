// Uncertainty files: the block grammar, the four tables, the look-up, and loads that
// fail without changing what is in force.

#include <gtest/gtest.h>

#include <cmath>

#include "measfiles/compare_data.h"
#include "measfiles/uncertainty_file.h"
#include "meas_fixture.h"

namespace vorn {
namespace {

// Three valid blocks: reflection, transmission, reflection. The last one stands on a single line
// with a quoted keyword, so items may be parted by commas as well as by line ends.
// LoadsCommitOnlyAtACleanEnd cuts this text at a fixed length, so an edit here moves that cut.
constexpr const char* kTwoKinds =
    "comment line, skipped\r\n"
    "[reflection]\r\n"  // another letter case: not a block, skipped with its items
    "[RANGEDB]\r\n-99,99\r\n"
    "[REFLECTION]\r\n[RANGEDB]\r\n-60,0\r\n[FREQ]\r\n0.3,3000\r\n[MAGDB]\r\n0.1\r\n[PHASE]\r\n1\r\n"
    "[TRANSMISSION]\r\n[RANGEDB]\r\n-80,10\r\n[FREQ]\r\n0.3,8500\r\n[MAGDB]\r\n0.05\r\n[PHASE]\r\n0.5\r\n"
    "\"[REFLECTION]\",[RANGEDB],-60,0,[FREQ],3000,8500,[MAGDB],[POLY],0.2,0.01,0.001,[PHASE],2,0.1,0.002\r\n";

TEST(UncertaintyFile, BlocksOfBothKindsInAnyOrder) {
  const UncertaintyReadResult r = ReadUncertaintyFile(kTwoKinds);
  ASSERT_EQ(r.status, UncertaintyReadStatus::Ok) << r.error;
  ASSERT_EQ(r.refl.RowCount, 2);
  ASSERT_EQ(r.trans.RowCount, 1);
  // Rows count from 1, so the valid indices are 1 to RowCount. Each kind is numbered on its own in
  // file order: the block after the transmission block becomes reflection row 2.
  const UncertaintyRow& a = r.refl.Rows[1];
  EXPECT_EQ(a.DbLow, -60.0f);
  EXPECT_EQ(a.DbHigh, 0.0f);
  // The file gives frequencies in MHz and the rows hold Hz: 0.3 becomes 300000.
  EXPECT_EQ(a.FreqLow, 0.3e6);
  EXPECT_EQ(a.FreqHigh, 3000e6);
  EXPECT_FALSE(a.IsPoly);
  EXPECT_EQ(a.MagUncty, 0.1f);
  EXPECT_EQ(a.PhaseUncty, 1.0f);
  const UncertaintyRow& b = r.refl.Rows[2];
  EXPECT_TRUE(b.IsPoly);
  EXPECT_EQ(b.MagCoeff0, 0.2f);
  EXPECT_EQ(b.MagCoeff2, 0.001f);
  EXPECT_EQ(b.PhaseCoeff0, 2.0f);
  EXPECT_EQ(b.PhaseCoeff1, 0.1f);
  EXPECT_EQ(b.PhaseCoeff2, 0.002f);
  EXPECT_EQ(r.trans.Rows[1].FreqHigh, 8500e6);
  EXPECT_EQ(r.trans.Rows[1].MagUncty, 0.05f);
}

// Builds n identical, complete blocks of one kind, for tests where the number of blocks matters
// rather than their content.
std::string Block(const char* kind, int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += std::string(kind) + "\r\n[RANGEDB]\r\n-60,0\r\n[FREQ]\r\n1,2\r\n[MAGDB]\r\n0.1\r\n[PHASE]\r\n1\r\n";
  return s;
}

// A keyword missing from its place ends in FormatError with an empty error text. An item that
// cannot be stored, a block too many or an early end of the text ends in RuntimeError with a
// description.
TEST(UncertaintyFile, FormatAndRunTimeFailures) {
  struct Case {
    const char* name;
    std::string text;
    UncertaintyReadStatus status;
    const char* error;
  };
  using S = UncertaintyReadStatus;
  // [POLY] is a keyword after [MAGDB]. After the [PHASE] of a block with a plain magnitude a
  // number is due, so there it is a type mismatch and no format error.
  const Case cases[] = {
      {"no [RANGEDB]", "[REFLECTION]\r\n-60,0\r\n", S::FormatError, ""},
      {"keyword case inside a block", "[REFLECTION]\r\n[RANGEDB]\r\n-60,0\r\n[freq]\r\n1,2\r\n", S::FormatError, ""},
      {"no [MAGDB]", "[REFLECTION]\r\n[RANGEDB]\r\n-60,0\r\n[FREQ]\r\n1,2\r\n0.1\r\n", S::FormatError, ""},
      {"[POLY] after [PHASE]",
       "[REFLECTION]\r\n[RANGEDB]\r\n-60,0\r\n[FREQ]\r\n1,2\r\n[MAGDB]\r\n0.1\r\n[PHASE]\r\n[POLY]\r\n1\r\n",
       S::RuntimeError, "Type mismatch"},
      {"the end inside a block", "[TRANSMISSION]\r\n[RANGEDB]\r\n-60,0\r\n[FREQ]\r\n1", S::RuntimeError,
       "Input past end of file"},
      {"no number", "[REFLECTION]\r\n[RANGEDB]\r\nlow,0\r\n", S::RuntimeError, "Type mismatch"},
      {"beyond 32 bits", "[REFLECTION]\r\n[RANGEDB]\r\n-1e39,0\r\n", S::RuntimeError, "Overflow"},
      {"21 blocks", Block("[REFLECTION]", 21), S::RuntimeError, "Subscript out of range"},
  };
  for (const Case& c : cases) {
    const UncertaintyReadResult r = ReadUncertaintyFile(c.text);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.error, c.error) << c.name;
  }
  // 20 blocks of each kind are the most a file holds.
  const UncertaintyReadResult r = ReadUncertaintyFile(Block("[REFLECTION]", 20) + Block("[TRANSMISSION]", 20));
  // The limit holds for each kind separately: these 40 blocks load, while 21 of one kind do not.
  EXPECT_EQ(r.status, UncertaintyReadStatus::Ok);
  EXPECT_EQ(r.refl.RowCount, 20);
  EXPECT_EQ(r.trans.RowCount, 20);
}

TEST(UncertaintyFile, LookUpBandsEdgesAndTheFirstRowThatFits) {
  UncertaintyTable t;
  const UncertaintyReadResult r = ReadUncertaintyFile(
      "[REFLECTION],[RANGEDB],-40,0,[FREQ],1,2,[MAGDB],0.1,[PHASE],1\r\n"
      "[REFLECTION],[RANGEDB],-60,0,[FREQ],1,3,[MAGDB],0.2,[PHASE],2\r\n"           // overlaps the first
      "[REFLECTION],[RANGEDB],0,-60,[FREQ],0,9000,[MAGDB],9,[PHASE],9\r\n"          // inverted: never fits
      "[REFLECTION],[RANGEDB],-80,-60.5,[FREQ],0,9000,[MAGDB],[POLY],0.5,0.01,0.001,[PHASE],1,0.1,0.01\r\n");
  ASSERT_EQ(r.status, UncertaintyReadStatus::Ok);
  // Reading leaves t untouched; the look-ups below see the rows once they are committed.
  CommitUncertaintyRows(r.refl, t);
  struct Case {
    const char* name;
    double f, re, im;
    float mag, phase;
  };
  // The level is 20 log10 of the magnitude of re + j im: 0.1 gives -20 dB and 0.001 gives -60 dB,
  // the lower edge of the second row. Both ends of a band belong to it. The polynomial takes the
  // level without its sign: at -70 dB the magnitude is 0.5 + 0.7 + 4.9 = 6.1. In "no row", 0.5 is
  // about -6 dB, which the third row would cover if its limits were put in order.
  const Case cases[] = {
      {"inside the first", 1.5e6, 0.1, 0.0, 0.1f, 1.0f},
      {"at FreqLow", 1e6, 0.1, 0.0, 0.1f, 1.0f},
      {"at FreqHigh", 2e6, 0.1, 0.0, 0.1f, 1.0f},
      {"at DbHigh (0 dB)", 1.5e6, 0.0, 1.0, 0.1f, 1.0f},
      {"at DbLow (-40 dB)", 1.5e6, 0.01, 0.0, 0.1f, 1.0f},
      {"only the second", 2.5e6, 0.1, 0.0, 0.2f, 2.0f},
      {"level below the first", 1.5e6, 0.001, 0.0, 0.2f, 2.0f},
      // -70 dB: 0.5 + 0.01 x 70 + 0.001 x 4900 and 1 + 0.1 x 70 + 0.01 x 4900.
      {"polynomial in the level", 5e6, 0.0, -std::pow(10.0, -3.5), 6.1f, 57.0f},
      {"no row", 5e6, 0.5, 0.0, 200.0f, 360.0f},
      {"zero is -220 dB", 5e6, 0.0, 0.0, 200.0f, 360.0f},
  };
  for (const Case& c : cases) {
    // Start values that no case expects, so a look-up that leaves an output unwritten fails, also
    // where the defaults 200 and 360 are due.
    float mag = -1, phase = -1;
    LookUpUncertainty(t, c.f, c.re, c.im, mag, phase);
    EXPECT_NEAR(mag, c.mag, 1e-5) << c.name;
    EXPECT_NEAR(phase, c.phase, 1e-4) << c.name;
  }
  float mag = 0, phase = 0;
  LookUpUncertainty(UncertaintyTable{}, 1.5e6, 0.1, 0.0, mag, phase);
  EXPECT_EQ(mag, 200.0f);
  EXPECT_EQ(phase, 360.0f);
}

// The controller is built from *st and prompter. Members are initialised in the order of their
// declaration, so c must stay below both.
struct LoadRig {
  std::unique_ptr<VnaState> st = std::make_unique<VnaState>();
  ScriptedPrompter prompter;
  test::TempFolder folder;
  CompareDataController c{*st, prompter, test::FixedDateTime};
  LoadRig() { st->folders.CalKitsFolder = folder.Dir().string(); }
  // The file is queued before the click because the click handler opens the dialog that takes it.
  // Command1 loads the instrument's tables, Command2 those of the reference.
  void Load(bool instrument, const std::string& text) {
    prompter.files.push_back(folder.Write("u.dat", text));
    if (instrument) {
      c.Command1_Click();
    } else {
      c.Command2_Click();
    }
  }
};

TEST(UncertaintyFile, LoadsCommitOnlyAtACleanEnd) {
  LoadRig r;
  r.Load(true, kTwoKinds);
  ASSERT_TRUE(r.prompter.MessageTexts().empty());
  EXPECT_TRUE(r.c.InstUncertaintyLoaded);
  EXPECT_EQ(r.c.InstReflTable.RowCount, 2);
  EXPECT_EQ(r.c.Command1.Colour, SchemeColour::ButtonOn);
  const FileDialogSpec& spec = r.prompter.shown[0].file;
  EXPECT_EQ(spec.filter, "All Files (*.*)|*.*|dat_files(*.dat)|*.dat|");
  EXPECT_EQ(spec.filterIndex, 2);
  EXPECT_EQ(spec.initialDir, r.folder.Dir().string());

  // A file with only transmission blocks keeps the reflection rows of the first.
  r.Load(true, Block("[TRANSMISSION]", 3));
  EXPECT_EQ(r.c.InstReflTable.RowCount, 2);
  EXPECT_EQ(r.c.InstReflTable.Rows[2].IsPoly, true);
  // The new rows replace the single transmission row of the first file; they are not added to it.
  EXPECT_EQ(r.c.InstTransTable.RowCount, 3);

  // A truncated file and a 21st block: the message, nothing changed, the flag down.
  const UncertaintyTable refl = r.c.InstReflTable, trans = r.c.InstTransTable;
  // 200 characters end just after the transmission block's magnitude 0.05, before its [PHASE]. The
  // reflection block ahead of it is complete, yet it must not be committed either.
  const std::string truncated = std::string(kTwoKinds).substr(0, 200);
  struct Case {
    std::string text;
    const char* message;
    const char* title;
  };
  const Case cases[] = {
      {truncated, "Input past end of file", "Load uncertainty"},
      {Block("[REFLECTION]", 21), "Subscript out of range", "Load uncertainty"},
      {"[REFLECTION]\r\n[FREQ]\r\n", "Error reading uncertainty file. Check file content. Unable to continue.", ""},
  };
  for (const Case& c : cases) {
    // The prompter keeps what it has shown, so it is emptied to leave the message of this case
    // alone in the list.
    r.prompter.shown.clear();
    // Raised by hand, since the case before has lowered it; otherwise the check below could not
    // tell that this failure lowers it.
    r.c.InstUncertaintyLoaded = true;
    r.Load(true, c.text);
    ASSERT_EQ(r.prompter.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(r.prompter.shown.back().title, c.title);
    EXPECT_FALSE(r.c.InstUncertaintyLoaded);
    EXPECT_EQ(r.c.InstReflTable.RowCount, refl.RowCount);
    EXPECT_EQ(r.c.InstReflTable.Rows[1].MagUncty, refl.Rows[1].MagUncty);
    EXPECT_EQ(r.c.InstTransTable.RowCount, trans.RowCount);
  }

  // The reference's file: its own tables and title, no flag.
  r.prompter.shown.clear();
  r.Load(false, truncated);
  EXPECT_EQ(r.prompter.shown.back().title, "Load Ref uncertainty");
  // Still empty, although the truncated text holds one whole reflection block.
  EXPECT_EQ(r.c.RefReflTable.RowCount, 0);
  r.Load(false, kTwoKinds);
  EXPECT_EQ(r.c.RefReflTable.RowCount, 2);
  // Down since the last failed instrument load; a good reference load does not raise it.
  EXPECT_FALSE(r.c.InstUncertaintyLoaded);
}

// Text without any block is no error: the load succeeds with no rows, so the flag goes up and each
// look-up falls back to 200 and 360.
TEST(UncertaintyFile, AFileWithoutBlocksLoadsAndLooksUpTheDefaults) {
  LoadRig r;
  r.Load(true, "nothing here\r\n");
  EXPECT_TRUE(r.c.InstUncertaintyLoaded);
  float mag = 0, phase = 0;
  r.c.GetInstReflUncty(1e9, 0.5, 0.0, mag, phase);
  EXPECT_EQ(mag, 200.0f);
  EXPECT_EQ(phase, 360.0f);
  r.c.GetRefTransUncty(1e9, 0.5, 0.0, mag, phase);
  EXPECT_EQ(mag, 200.0f);
  // A cancelled dialog changes nothing.
  r.c.InstUncertaintyLoaded = false;
  // No file is queued for this click, which stands for a cancelled dialog.
  r.c.Command1_Click();
  EXPECT_FALSE(r.c.InstUncertaintyLoaded);
  // "Ignore reference uncertainty" starts ticked; its changes enable the reference button.
  EXPECT_TRUE(r.c.Check1.Value);
  // The handler gets the new state of the box as its argument: unticked enables Command2, ticked
  // disables it again.
  r.c.Check1_Click(false);
  EXPECT_TRUE(r.c.Command2.Enabled);
  r.c.Check1_Click(true);
  EXPECT_FALSE(r.c.Command2.Enabled);
}

}  // namespace
}  // namespace vorn
