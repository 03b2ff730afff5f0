/*
 * Checks that the three mixer calibration pages survive being written to a file and loaded again,
 * and that a file which cannot be used leaves the program's state alone. Gather collects a
 * window's state into a page and WriteMixerPage turns it into text. That text serves both as file
 * content and as a snapshot to compare before and after a load. A path must be queued with Choose
 * before a save or load opens its dialog. Tests that check exact messages first clear what earlier
 * steps left in the prompter.
 */
#include <gtest/gtest.h>

#include "base/clean_name.h"
#include "base/items.h"
#include "base/tests/name_cases.h"
#include "mixer/tests/mixer_files_rig.h"

namespace vorn::test {
namespace {

std::string Golden(const std::string& name) { return MixerFilesRig::Slurp(std::string(VORN_TEST_DATA_DIR) + "/" + name); }

// Regenerate after a deliberate format change: VORN_WRITE_GOLDEN=1 ./build/bin/mixer_tests
// --gtest_filter='MixerFiles.PagesMatchTheirGoldenFiles' (then read the diff).
void CompareGolden(const std::string& name, const std::string& text) {
  // Only the presence of the variable counts, so a value of 0 also writes. The write comes before
  // the comparison, which then reads back the new text; a run with the variable set therefore
  // proves nothing about the format.
  if (std::getenv("VORN_WRITE_GOLDEN")) MixerFilesRig::Put(std::string(VORN_TEST_DATA_DIR) + "/" + name, text);
  EXPECT_EQ(text, Golden(name)) << name;
}

TEST(MixerFiles, PagesMatchTheirGoldenFiles) {
  MixerFilesRig r;
  r.FillPage1(2);
  r.FillPage2(3);
  r.FillPage3();
  // Set after the fills, so they cannot replace it, and before Gather, which reads the name from
  // the live kit.
  r.rig.state.kit.P1().Name = "Kit, 3.5 mm";
  CompareGolden("mixer_page1.cal", WriteMixerPage(r.f1.Gather()));
  CompareGolden("mixer_page2.cal", WriteMixerPage(r.f2.Gather()));
  CompareGolden("mixer_page3.cal", WriteMixerPage(r.f3.Gather()));
  // The number forms, on lines of page 2: the head's zones, the tight plan record with
  // its single, 15 significant digits, no 0 before the point, exponent form.
  const std::string p2 = WriteMixerPage(r.f2.Gather());
  // In this head 4 and 7 are the list positions of the LO source and the power meter, and 11 is
  // the LO's GPIB address. The wide gap belongs to the expected format here; page 3 writes the
  // same pair with two spaces between them.
  EXPECT_NE(p2.find("Mixcalfile04\r\n[page]\r\n 2 \r\n[instruments]\r\n 4             7 \r\n 11 \r\n"), std::string::npos);
  EXPECT_NE(p2.find("\r\n 10000000  100000000  1  110000000  0  10 "), std::string::npos);
  EXPECT_NE(p2.find("\r\n .5  0  .01  .003 \r\n"), std::string::npos);
  // A minus sign takes the place of the blank before a positive number, so one space stands before
  // -1E-05 where two stand before .02.
  EXPECT_NE(p2.find("\r\n .25 -1E-05  .02  .0015 \r\n"), std::string::npos);
}

TEST(MixerFiles, SaveThenLoadRestoresEveryStoredValue) {
  for (int page : {1, 2, 3}) {
    SCOPED_TRACE(page);
    // Rig a fills and saves, rig b loads into a window that was never filled, so a value that
    // reappears in b must have come through the file.
    MixerFilesRig a, b;
    std::string before;
    const std::string path = a.Path("set.cal");
    // Each rig has its own prompter, and one queued path answers one dialog, so the saving and the
    // loading side each need their own call.
    a.Choose(path);
    b.Choose(path);
    // The same analyser settings in the loading window: no note.
    auto match = [&] {
      // If level or bandwidth differed, the load would show the note tested in
      // LevelAndBandwidthAreTakenOverWithTheirNote, and the message loop at the end of this test
      // would fail.
      b.rig.state.plan.Port1Level = a.rig.state.plan.Port1Level;
      b.rig.state.plan.BandwidthIndex = a.rig.state.plan.BandwidthIndex;
    };
    if (page == 1) {
      a.FillPage1(51);
      a.f1.Mixer_save_cal();
      before = WriteMixerPage(a.f1.Gather());
      match();
      b.f1.Mixer_load_cal();
      EXPECT_EQ(WriteMixerPage(b.f1.Gather()), before);
      EXPECT_EQ(b.dlg1.Text[7].Text, "51");
    } else if (page == 2) {
      a.FillPage2(201);
      a.f2.Save_cal_plan();
      before = WriteMixerPage(a.f2.Gather());
      match();
      b.f2.Load_cal_plan();
      EXPECT_EQ(WriteMixerPage(b.f2.Gather()), before);
      EXPECT_TRUE(b.iso.Check1);
      EXPECT_EQ(b.iso.Text[7], "201");
      EXPECT_EQ(b.iso.Command1.Colour, SchemeColour::ButtonOn);
    } else {
      a.FillPage3();
      a.f3.SaveCal();
      before = WriteMixerPage(a.f3.Gather());
      match();
      b.f3.LoadCal();
      EXPECT_EQ(WriteMixerPage(b.f3.Gather()), before);
      EXPECT_EQ(b.comp.Text[8], "1000");
      EXPECT_EQ(b.comp.Command5.Colour, SchemeColour::ButtonOn);
    }
    // The controller's file equals the WriteMixerPage text byte for byte. This is what lets the
    // tests below put edited page text on disk in place of a file saved from the window.
    EXPECT_EQ(MixerFilesRig::Slurp(path), before);
    // The stored cable loss outlives the Apply of the internal meter, which clears it.
    EXPECT_NE(b.rig.sel->Get_P2_CableLoss(), 0.0);
    // The loop allows the cable loss reminder but does not demand it; any other text fails.
    for (const std::string& m : b.Messages())
      EXPECT_EQ(m, "Remember to set the port 2 cable loss value. See the Instrument drop down menu.");
    EXPECT_EQ(b.rig.ext.ExtInstrReady, -1);
  }
}

TEST(MixerFiles, WrongFilesAndWrongPagesChangeNothing) {
  MixerFilesRig src;
  src.FillPage1(3);
  src.FillPage2(3);
  src.FillPage3();
  const std::string p1 = WriteMixerPage(src.f1.Gather()), p2 = WriteMixerPage(src.f2.Gather()),
                    p3 = WriteMixerPage(src.f3.Gather());
  // Changes the first match only. If the searched text is missing, find gives npos and
  // std::string::replace throws, so a format change stops the test instead of letting an unedited
  // file through.
  auto replace = [](std::string s, const std::string& a, const std::string& b) {
    return s.replace(s.find(a), a.size(), b);
  };
  // Each row is one file, the window that loads it and the single message expected. Two rows sit
  // just past a limit: 202 points where 201 are allowed, and meter index 8 where the list has
  // eight entries, 0 to 7.
  struct Case {
    const char* name;
    int page;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"page 2 file in window 1", 1, p2, kMsgPage1},
      {"page 1 file in window 3", 3, p1, kMsgPage3},
      {"page 3 file in window 2", 2, p3, kMsgPage2},
      {"second item not [page]", 2, replace(p2, "[page]", "[pages]"), kMsgPage2},
      {"older file", 1, replace(p1, "Mixcalfile04", "Mixcalfile03"), kMsgNotMixerFile},
      {"empty file", 3, "", kMsgNotMixerFile},
      {"count above 201", 2, replace(p2, "[sweepplan]\r\n 3 ", "[sweepplan]\r\n 202 "), kMixerSubscriptError},
      {"list index the list lacks", 3, replace(p3, "[instruments]\r\n 4  7 ", "[instruments]\r\n 4  8 "),
       kMixerListIndexError},
      {"text for a number", 1, replace(p1, "[scale]\r\n 10.5 ", "[scale]\r\n ten "), "Type mismatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MixerFilesRig r;
    // Five points here against three in the source files, so a file that was applied even in part
    // would show up in the snapshots.
    r.FillPage1(5);
    r.FillPage2(5);
    r.FillPage3();
    // All three pages are captured, not just the loading one, because the windows share state such
    // as the instrument selection.
    const std::string b1 = WriteMixerPage(r.f1.Gather()), b2 = WriteMixerPage(r.f2.Gather()),
                      b3 = WriteMixerPage(r.f3.Gather());
    const std::string path = r.Path("in.cal");
    MixerFilesRig::Put(path, c.bytes);
    r.rig.svc.prompter.shown.clear();
    r.Choose(path);
    if (c.page == 1) r.f1.Mixer_load_cal();
    if (c.page == 2) r.f2.Load_cal_plan();
    if (c.page == 3) r.f3.LoadCal();
    // Must be an ASSERT: the next line takes back() of the shown list, which is undefined on an
    // empty one. A failure also ends the remaining cases.
    ASSERT_EQ(r.Messages(), std::vector<std::string>{c.message});
    const auto& shown = r.rig.svc.prompter.shown.back();
    // Two kinds of refusal are told apart by their wording. Messages containing "Aborting" appear
    // without title or icon; the others are run-time errors, shown under "Load Cal" with an
    // exclamation mark.
    const bool runtime = std::string(c.message).find("Aborting") == std::string::npos;
    EXPECT_EQ(shown.title, runtime ? "Load Cal" : "");
    EXPECT_EQ(shown.icon, runtime ? MsgIcon::Exclamation : MsgIcon::None);
    EXPECT_EQ(WriteMixerPage(r.f1.Gather()), b1);
    EXPECT_EQ(WriteMixerPage(r.f2.Gather()), b2);
    EXPECT_EQ(WriteMixerPage(r.f3.Gather()), b3);
    EXPECT_TRUE(r.bwSent.empty());
  }
}

TEST(MixerFiles, TruncatedFileChangesNothing) {
  MixerFilesRig src;
  src.FillPage1(4);
  const std::string whole = WriteMixerPage(src.f1.Gather());
  // Cuts inside each per-point section and inside the plan head.
  for (const char* after : {"[sweepplan]", "[measvalues]", "[errterms]", "[scale]"}) {
    for (std::size_t extra : {5u, 40u, 200u}) {
      // The cut is counted from the end of the section name. For "[scale]", 7 characters long, an
      // extra of 5 keeps everything up to 12 characters after the name's start.
      const std::size_t cut = whole.find(after) + std::string(after).size() + extra;
      // A cut has to fall inside the text: substr treats a length past the end as the whole
      // string, and a whole file would load without the expected error. With this combination left
      // out, eleven cuts remain.
      if (std::string(after) == "[scale]" && extra > 40) continue;
      SCOPED_TRACE(std::string(after) + " + " + std::to_string(extra));
      MixerFilesRig r;
      r.FillPage1(2);
      const std::string before = WriteMixerPage(r.f1.Gather());
      const std::string path = r.Path("cut.cal");
      MixerFilesRig::Put(path, whole.substr(0, cut));
      r.rig.svc.prompter.shown.clear();
      r.Choose(path);
      r.f1.Mixer_load_cal();
      EXPECT_EQ(r.Messages(), std::vector<std::string>{ItemReader::kPastEnd});
      // The file holds four points and the window two, so even the values before the cut must not
      // reach the window.
      EXPECT_EQ(WriteMixerPage(r.f1.Gather()), before);
    }
  }
}

TEST(MixerFiles, KitNameIsComparedAndOneWithACommaSurvives) {
  // The message depends on comparing the saved name with the current one. A file without the kit
  // section counts as having an empty name: it differs from "SMA kit" but matches an empty current
  // name.
  struct Case {
    const char *saved, *current;
    bool dropKitSection, message;
  } cases[] = {{"Kit, 3.5 mm", "Kit, 3.5 mm", false, false},
               {"Kit, 3.5 mm", "SMA kit", false, true},
               {"SMA kit", "SMA kit", true, true},
               {"", "", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.saved) + " / " + c.current);
    MixerFilesRig r;
    r.FillPage1(2);
    r.rig.state.kit.P1().Name = c.saved;
    std::string text = WriteMixerPage(r.f1.Gather());
    if (c.dropKitSection) {
      // Removes everything from the kit heading up to the next section, so the reader goes
      // straight on to the cable data.
      const std::size_t a = text.find("[calkit]"), b = text.find("[P2Cable]");
      text.erase(a, b - a);
    }
    MixerFilesRig::Put(r.Path("k.cal"), text);
    // Changed only after the text was made, because Gather would otherwise have stored this name
    // as the saved one.
    r.rig.state.kit.P1().Name = c.current;
    r.rig.svc.prompter.shown.clear();
    r.Choose(r.Path("k.cal"));
    r.f1.Mixer_load_cal();
    const std::string expected = std::string("The calibration loaded uses a different cal kit (") +
                                 (c.dropKitSection ? "" : c.saved) +
                                 ") to that currently loaded. A new calibration may not work correctly. Please load the "
                                 "the correct kit from main form's tools' menu.";
    const auto m = r.Messages();
    // Counted rather than compared as a whole list, since other messages, such as the cable loss
    // reminder, may appear beside it.
    EXPECT_EQ(std::count(m.begin(), m.end(), expected), c.message ? 1 : 0);
    // The box keeps the current kit's name; loading a calibration does not bring its kit along.
    EXPECT_EQ(r.dlg1.Text[8].Text, c.current);
  }
}

// Every kit name the program can hold reads back as the same name, and the port-2
// cable loss after it stays.
TEST(MixerFiles, EveryKitNameReadsBackAsWritten) {
  for (const NameCase& c : NameCases()) {
    SCOPED_TRACE("\"" + c.held + "\"");
    // Checks the table itself first: the held form must be what CleanName makes of the raw one, or
    // the round trip below would test a name the program never holds.
    ASSERT_EQ(CleanName(c.raw), c.held);
    MixerPage1 page;
    page.KitName = c.held;
    // This value follows the name in the file, so a name read as too many or too few items would
    // shift it. 1.25 is exact in binary, which allows the plain equality check.
    page.settings.P2CableLoss = 1.25;
    const std::string text = WriteMixerPage(page);
    MixerPage1 back;
    // A marker, so that a read which never sets the name cannot pass for one that read an empty
    // name.
    back.KitName = "before";
    const MixerFileRead read = ReadMixerPage(text, back);
    ASSERT_EQ(read.status, MixerFileRead::Status::Ok) << read.error;
    EXPECT_EQ(back.KitName, c.held);
    EXPECT_EQ(back.settings.P2CableLoss, 1.25);
  }
}

TEST(MixerFiles, LevelAndBandwidthAreTakenOverWithTheirNote) {
  // Level and bw are the analyser's settings just before the load, while the file always holds -7
  // and 6. The note names whichever differ: -3 with 6 mentions the level alone, -3 with 2 mentions
  // both.
  struct Case {
    double level;
    int bw;
    bool idle;
    const char* note;  // nullptr: none
  } cases[] = {
      {-7, 6, true, nullptr},
      {-3, 2, true, "Note that this mixer calibration will change current test level and bandwidth settings."},
      {-3, 6, true, "Note that this mixer calibration will change current test level setting."},
      {-7, 2, true, "Note that this mixer calibration will change current bandwidth setting."},
      {-3, 2, false, "Note that this mixer calibration will change current test level and bandwidth settings."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " dBm, bw " + std::to_string(c.bw) + (c.idle ? "" : ", sweeping"));
    MixerFilesRig r;
    r.FillPage2(3);  // level -7, bandwidth 6
    r.Choose(r.Path("l.cal"));
    r.f2.Save_cal_plan();
    r.rig.state.plan.Port1Level = c.level;
    r.rig.state.plan.BandwidthIndex = c.bw;
    r.rig.state.run.MeasIdle = c.idle;
    r.rig.svc.prompter.shown.clear();
    r.Choose(r.Path("l.cal"));
    r.f2.Load_cal_plan();
    auto m = r.Messages();
    std::erase(m, "Remember to set the port 2 cable loss value. See the Instrument drop down menu.");
    EXPECT_EQ(m, c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{});
    // The level in the plan changes at once, even during a sweep, whereas the bandwidth is placed
    // in BandwidthIndexNew. The isolation window keeps the two settings that were in force before
    // the load.
    EXPECT_EQ(r.rig.state.plan.Port1Level, -7);
    EXPECT_EQ(r.iso.IsoLoadBwIndex, c.bw);
    EXPECT_EQ(r.iso.IsoLoadP1Level, static_cast<float>(c.level));
    EXPECT_EQ(r.rig.state.plan.BandwidthIndexNew, 6);
    // When idle, the settings go out immediately, even in the first case where nothing differs.
    // During a sweep nothing is sent and the two pending flags are raised instead.
    if (c.idle) {
      EXPECT_EQ(r.bwSent, std::vector<int>{6});
      EXPECT_EQ(r.levelPlansSent.size(), 1u);
      EXPECT_EQ(r.rig.svc.status.Panel(4), "P1 Level: -7dBm");
    } else {
      EXPECT_TRUE(r.bwSent.empty() && r.levelPlansSent.empty());
      EXPECT_TRUE(r.rig.state.settings.BandwidthChangePending && r.rig.state.settings.LevelChangePending);
    }
  }
}

TEST(MixerFiles, LoadKeepsTheStoredPowerCalibrationWhateverTheSkipBox) {
  for (bool boxBefore : {true, false}) {
    SCOPED_TRACE(boxBefore);
    MixerFilesRig r;
    r.FillPage3();
    r.comp.Check2 = true;
    r.Choose(r.Path("c.cal"));
    r.f3.SaveCal();
    r.comp.SetSkip(boxBefore);
    // Cleared so that only the load can set it again; the stored state has to win over both
    // starting values of the box.
    r.comp.comp.CompPowerDone = false;
    r.Choose(r.Path("c.cal"));
    r.f3.LoadCal();
    EXPECT_TRUE(r.comp.Check2);
    EXPECT_TRUE(r.comp.comp.CompPowerDone);
    EXPECT_EQ(r.comp.Command2.Colour, SchemeColour::ButtonOn);
  }
}

TEST(MixerFiles, HeadRestoresTheSelectionButNotAnAddressOfOneOrLess) {
  for (int stored : {0, 1, 2, 17}) {
    SCOPED_TRACE(stored);
    MixerFilesRig r;
    r.FillPage3();
    std::string text = WriteMixerPage(r.f3.Gather());
    // The searched text is 8 characters long: two line ends of 2 each and " 11 " between them.
    // Only the address line in the head is exchanged.
    text.replace(text.find("\r\n 11 \r\n"), 8, "\r\n " + std::to_string(stored) + " \r\n");
    MixerFilesRig::Put(r.Path("g.cal"), text);
    r.Choose(r.Path("g.cal"));
    r.f3.LoadCal();
    // 2 is the lowest address taken from the file. For 0 and 1 the window keeps the 11 it already
    // had, and the list selections hold either way.
    EXPECT_EQ(r.rig.sel->Get_LO_GPIB_Add(), stored > 1 ? stored : 11);
    EXPECT_EQ(r.rig.sel->LoIndex, 4);
    EXPECT_EQ(r.rig.sel->MeterIndex, 7);
  }
}

TEST(MixerFiles, AFileThatCannotBeWrittenIsReportedUnderSaveCal) {
  MixerFilesRig r;
  r.FillPage2(3);
  // The folders in this path do not exist, so the file cannot be opened for writing.
  r.Choose(r.Path("no/such/folder/x.cal"));
  r.f2.Save_cal_plan();
  ASSERT_EQ(r.Messages().size(), 1u);
  EXPECT_EQ(r.rig.svc.prompter.shown.back().title, "Save Cal");
  EXPECT_EQ(r.rig.svc.prompter.shown.back().icon, MsgIcon::Exclamation);
  r.rig.svc.prompter.shown.clear();
  r.Choose(r.Path("missing.cal"));
  r.f2.Load_cal_plan();
  ASSERT_EQ(r.Messages().size(), 1u);
  EXPECT_EQ(r.rig.svc.prompter.shown.back().title, "Load Cal");
}

TEST(MixerFiles, SaveNeedsACalibrationAndCancelEndsSilently) {
  MixerFilesRig r;
  r.Choose(r.Path("x.cal"));
  r.f2.Save_cal_plan();  // refused before the dialog: the path stays unused
  r.f3.SaveCal();
  // The two refusals above left their path in the queue. It is dropped so that page 1 finds
  // exactly one.
  r.rig.svc.prompter.files.clear();
  r.Choose(r.Path("x.cal"));
  r.f1.Mixer_save_cal();  // page 1 asks first
  EXPECT_EQ(r.Messages(), (std::vector<std::string>{kMsgNoCalToSave, kMsgNoCalToSave, kMsgNoCalToSave}));
  EXPECT_FALSE(std::filesystem::exists(r.Path("x.cal")));
  // Cancelled dialogs, and demo mode after the dialog.
  r.FillPage2(3);
  r.rig.svc.prompter.shown.clear();
  // No path is queued now, which the prompter treats as a cancelled dialog.
  r.f2.Save_cal_plan();
  r.f2.Load_cal_plan();
  r.rig.state.run.InDemoMode = true;
  r.Choose(r.Path("x.cal"));
  r.f2.Save_cal_plan();
  EXPECT_TRUE(r.Messages().empty());
  EXPECT_FALSE(std::filesystem::exists(r.Path("x.cal")));
  // The shown list records file dialogs as well as messages, so its first entry since the clear is
  // the dialog of the cancelled save.
  const FileDialogSpec& spec = r.rig.svc.prompter.shown.front().file;
  EXPECT_EQ(spec.filter, "All Files (*.*)|*.*|cal_files(*.cal)|*.cal|");
  // Counted from 1, so 2 preselects the *.cal entry.
  EXPECT_EQ(spec.filterIndex, 2);
}

}  // namespace
}  // namespace vorn::test
