// The library's kit methods on a session: SetKit's numbers and data files, SelectKit of
// kit files (staged: a bad file changes nothing), SelectCal, and the argument checks of
// the four methods.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "base/text_file.h"
#include "calfile/cal_file_writer.h"
#include "calkit/kit_file.h"
#include "remote/remote_dialogs.h"
#include "remote/remote_connection.h"
#include "remote/remote_info.h"
#include "remote/remote_kits.h"
#include "remote/tests/remote_rig.h"

namespace vorn::remote::test {
namespace {

// A data file of `rows` rows: frequency (MHz) and `values` numbers per row.
std::string DataRows(int rows, int values, double firstMHz = 1.0) {
  std::ostringstream o;
  for (int i = 0; i < rows; ++i) {
    o << firstMHz + 10.0 * i;
    // Values alternate in slope and are spaced by 0.1, so a swapped column or row shows. Row 0
    // starts 1, 0.001, 0.099; in row 200 the second value is -0.201 + 0.1 = -0.101.
    for (int v = 0; v < values; ++v) o << ", " << 0.001 * (i + 1) * (v % 2 ? -1 : 1) + 0.1 * v;
    o << "\r\n";
  }
  return o.str();
}

// Puts the bytes in the rig's own document folder and returns the full path. A failed write is
// reported but does not stop the caller, which then meets a missing or incomplete file.
std::string WriteFile(const RemoteRig& r, const std::string& name, const std::string& bytes) {
  const std::string path = (r.docs.Path() / name).string();
  EXPECT_TRUE(WriteFileReplacing(path, bytes).ok);
  return path;
}

// SetKit with the given numbers, port and data files; the numbers are texts as a
// scripting client passes them.
std::string SetKitCall(Session& s, const std::string& name, const std::string& sex, int port,
                       const std::string& mData = "False", const std::string& load = "",
                       const std::string& tData = "False", const std::string& thru = "",
                       std::vector<VornVariant> numbers = {D(10), D(4), D(5e-15), D(1e-27), D(2e-36), D(3e-45),
                                                           D(12.5), D(1.5), D(2.5)}) {
  // The argument order is fixed: name, sex, nine numbers, port, then MData with its load file and
  // TData with its thru file. A caller that replaces the numbers must still pass nine, or the port
  // and file arguments move.
  std::vector<VornVariant> args = {T(name.c_str()), T(sex.c_str())};
  args.insert(args.end(), numbers.begin(), numbers.end());
  args.push_back(VornVariant::Int16(static_cast<int16_t>(port)));
  for (const std::string* t : {&mData, &load, &tData, &thru}) args.push_back(T(t->c_str()));
  return Call(s, "SetKit", args);
}

TEST(RemoteKits, SetKitStoresTheNumbersInTheLibraryUnits) {
  RemoteRig r;
  Session& s = *r.session;
  std::vector<std::string> names;
  // These two hooks record which port's name box is written, so the list checked at the end shows
  // that each SetKit call updates its own port's box exactly once.
  s.kitDialogs().calibration.Text4 = [&](const std::string& t) { names.push_back("P1 " + t); };
  s.kitDialogs().calibration.Text5 = [&](const std::string& t) { names.push_back("P2 " + t); };

  ASSERT_EQ(SetKitCall(s, "Kit A", "male", 1), "OK");
  const CalKitDef& k = s.state().kit.P1();
  EXPECT_EQ(k.Name, "Kit A");
  EXPECT_TRUE(k.Male);
  // Offsets are passed in millimetres and kept in metres, so 10 becomes 0.01 and 4 becomes 0.004.
  EXPECT_FLOAT_EQ(k.ShortOffset, 0.01f);
  // The delay is 0.01 m over the speed of light, about 3.3356E-11 s, rounded to single precision
  // before it is held as a double. The comparison is exact, so the expected value has to go
  // through the same rounding.
  EXPECT_EQ(k.ShortDelay, static_cast<double>(static_cast<float>(0.01f / kSpeedOfLight)));
  EXPECT_FLOAT_EQ(k.OpenOffset, 0.004f);
  EXPECT_EQ(k.C0, 5e-15);
  EXPECT_EQ(k.C3, 3e-45);
  // The short's inductance is passed in picohenries and kept in henries: 12.5 becomes 12.5e-12.
  EXPECT_DOUBLE_EQ(k.ShortL, 12.5e-12);
  EXPECT_EQ(k.ShortLoss, 1.5);
  EXPECT_EQ(k.OpenLoss, 2.5);
  // The reply joins the offset and the delay derived from it, which SetKit was not given.
  EXPECT_EQ(GetInfo(s, "KITSHORTOFF1"), "0.01,3.335641E-11");

  // The sex is male only for "MALE" in some case; a port other than 1 is port 2.
  struct Row {
    const char* sex;
    int port;
    bool male;
  };
  for (const Row& row : {Row{"Female", 0, false}, Row{"MALE", 3, true}, Row{"m", -1, false}, Row{"", 2, false}}) {
    SCOPED_TRACE(row.port);
    // Copied in each round, so a port 2 call that touches port 1 is caught at the row that did it.
    const CalKitDef before = s.state().kit.P1();
    ASSERT_EQ(SetKitCall(s, "Kit B", row.sex, row.port), "OK");
    EXPECT_EQ(s.state().kit.P2().Male, row.male);
    EXPECT_EQ(s.state().kit.P2().Name, "Kit B");
    EXPECT_TRUE(s.state().kit.P1() == before);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"P1 Kit A", "P2 Kit B", "P2 Kit B", "P2 Kit B", "P2 Kit B"}));
}

// A successful read is checked at its first and last rows, then each refused file is compared with
// a copy of the kit taken before it. The last part covers how the two ports differ when a file is
// not asked for.
TEST(RemoteKits, SetKitReadsWholeDataFilesAndRefusesShortOnes) {
  RemoteRig r;
  Session& s = *r.session;
  KitState& kit = s.state().kit;
  // 201 rows fill a kit table and 200 are one too few. Load rows carry 2 values and thru rows 8,
  // and the thru files start at 5 MHz so that the two tables cannot be mistaken for each other.
  const std::string load201 = WriteFile(r, "load201.dat", DataRows(201, 2));
  const std::string load200 = WriteFile(r, "load200.dat", DataRows(200, 2));
  const std::string thru201 = WriteFile(r, "thru201.dat", DataRows(201, 8, 5.0));
  const std::string thru200 = WriteFile(r, "thru200.dat", DataRows(200, 8, 5.0));

  // The truth arguments are texts, and "1" counts as true just as "True" does; further down "-1"
  // is true and "0" is false.
  ASSERT_EQ(SetKitCall(s, "Loaded", "Male", 1, "True", load201, "1", thru201), "OK");
  EXPECT_TRUE(kit.P1().LoadDataAvail && kit.P1().LoadDataRead);
  // The last row lies at 1 + 200 x 10 = 2001 MHz, stored in Hz.
  EXPECT_EQ(kit.P1().LoadData.Freq[200], 2001e6f);
  EXPECT_FLOAT_EQ(kit.P1().LoadData.Im[200], -0.201f + 0.1f);
  EXPECT_TRUE(kit.ThruDataAvail);
  EXPECT_EQ(kit.ThruData.Freq[0], 5e6f);
  // S22Im is the eighth value of a row, so it has the falling slope: -0.201 + 0.7 = 0.499.
  EXPECT_FLOAT_EQ(kit.ThruData.S22Im[200], -0.201f + 0.7f);
  EXPECT_EQ(GetInfo(s, "KITL1"), "1");

  // A data file one row short: "Error", and nothing of the kit changed.
  const KitState before = kit;
  // One refused call: the port and the four data arguments, with the name, sex and numbers the
  // same for each row.
  struct Row {
    const char* what;
    int port;
    std::string mData, load, tData, thru;
  };
  const Row rows[] = {
      {"load file of 200 rows, port 1", 1, "True", load200, "False", ""},
      {"load file of 200 rows, port 2", 2, "-1", load200, "False", ""},
      {"thru file of 200 rows", 1, "False", "", "True", thru200},
      {"missing load file", 1, "True", (r.docs.Path() / "none.dat").string(), "False", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The numbers equal those already stored on port 1, so it is the new name and sex that would
    // reveal a kit changed before its file was found to be bad.
    EXPECT_EQ(SetKitCall(s, "Changed", "Female", row.port, row.mData, row.load, row.tData, row.thru), "Error");
    EXPECT_TRUE(kit.P1() == before.P1());
    EXPECT_TRUE(kit.P2() == before.P2());
    // The thru table is shared by both ports, so it is compared apart from the two kits.
    EXPECT_TRUE(kit.ThruData == before.ThruData);
    EXPECT_EQ(kit.ThruDataAvail, before.ThruDataAvail);
  }

  // Port 2 never reads a thru file; without MData its load table stays in use, while
  // port 1 without MData drops its load data.
  ASSERT_EQ(SetKitCall(s, "P2", "Female", 2, "True", load201, "True", thru200), "OK");
  // The 200-row thru file is refused on port 1, so "OK" here shows that port 2 did not read it.
  ASSERT_EQ(SetKitCall(s, "P2", "Female", 2, "False", "", "True", thru200), "OK");
  EXPECT_TRUE(kit.P2().LoadDataAvail && kit.P2().LoadDataRead);
  ASSERT_EQ(SetKitCall(s, "P1", "Male", 1, "0", "", "False", ""), "OK");
  // Both flags must fall, since port 1 had a complete load table from the first call of this test.
  EXPECT_FALSE(kit.P1().LoadDataAvail || kit.P1().LoadDataRead);
  EXPECT_TRUE(kit.ThruDataAvail) << "a false TData keeps the thru data";
}

// Every refused argument of the kit and module methods, on a session with an analyser
// but without a module or a user interface; none of them changes the kit.
TEST(RemoteKits, ArgumentChecks) {
  RemoteRig r;
  Session& s = *r.session;
  const std::string load = WriteFile(r, "load.dat", DataRows(201, 2));
  // Nine numbers in SetKit's order, all zero but the short offset, which comes first, and the
  // short loss, which comes eighth.
  auto numbers = [](VornVariant koff, VornVariant loss) {
    return std::vector<VornVariant>{koff, D(0), D(0), D(0), D(0), D(0), D(0), loss, D(0)};
  };
  // The call is kept as a function because the table is built before FND connects the analyser;
  // nothing runs until the loop.
  struct Row {
    const char* what;
    std::function<std::string()> call;
    std::string expected;
  };
  // Single precision ends near 3.4e38, so 1e300 and -1e39 are valid doubles that must still be
  // refused. A thru joins both ports, so naming it on one port is a bad combination, while a thru
  // on both passes the argument checks and fails at the absent module.
  const Row rows[] = {
      {"SetKit MData neither truth nor number", [&] { return SetKitCall(s, "X", "Male", 1, "Yes", load); }, "Error"},
      {"SetKit empty MData", [&] { return SetKitCall(s, "X", "Male", 1, ""); }, "Error"},
      {"SetKit TData not a truth", [&] { return SetKitCall(s, "X", "Male", 1, "False", "", "maybe"); }, "Error"},
      {"SetKit offset not a number",
       [&] { return SetKitCall(s, "X", "Male", 1, "False", "", "False", "", numbers(T("ten"), D(0))); }, "Error"},
      {"SetKit offset beyond single precision",
       [&] { return SetKitCall(s, "X", "Male", 2, "False", "", "False", "", numbers(D(1e300), D(0))); }, "Error"},
      {"SetKit loss beyond single precision",
       [&] { return SetKitCall(s, "X", "Male", 1, "False", "", "False", "", numbers(D(1), D(-1e39))); }, "Error"},
      {"SetECal unknown standard", [&] { return Call(s, "SetECal", {T("OPEN"), T("MATCH")}); }, "Invalid argument."},
      {"SetECal empty standard", [&] { return Call(s, "SetECal", {T(""), T("LOAD")}); }, "Invalid argument."},
      {"SetECal thru on port A only", [&] { return Call(s, "SetECal", {T("THRU"), T("LOAD")}); },
       "Invalid argument combination."},
      {"SetECal thru on port B only", [&] { return Call(s, "SetECal", {T("short"), T("Thru")}); },
       "Invalid argument combination."},
      {"SetECal a good pair without a module", [&] { return Call(s, "SetECal", {T("Thru"), T("thru")}); },
       "No ECal found."},
      {"SelectKit module without a module", [&] { return Call(s, "SelectKit", {T("MODE=2"), D(0)}); },
       "Error. Zentrix not found."},
      {"SelectKit missing file", [&] { return Call(s, "SelectKit", {T("/nonexistent/x.kit"), D(1)}); }, "Error"},
      {"SelectKit dialog without a user interface", [&] { return Call(s, "SelectKit", {T("?"), D(1)}); },
       kNoUserInterface},
      {"SelectCal dialog without a user interface", [&] { return Call(s, "SelectCal", {T("?")}); }, kNoUserInterface},
  };
  // Connected first, because without an analyser the "?" rows would answer "Error" and not
  // kNoUserInterface.
  ASSERT_EQ(FND(s), 123);
  const KitState kitBefore = s.state().kit;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    s.prompter().log.clear();
    EXPECT_EQ(row.call(), row.expected);
    EXPECT_TRUE(s.state().kit.P1() == kitBefore.P1());
    EXPECT_TRUE(s.state().kit.P2() == kitBefore.P2());
    // A refusal is told by the reply alone; no message may reach the user.
    EXPECT_TRUE(s.prompter().log.empty()) << s.prompter().log.front();
  }

  // The dialogs need an analyser before anything else.
  RemoteRig fresh;
  // The same calls answered kNoUserInterface on the connected session, so "Error" shows that the
  // analyser is checked before the user interface.
  EXPECT_EQ(Call(*fresh.session, "SelectKit", {T("?"), D(1)}), "Error");
  EXPECT_EQ(Call(*fresh.session, "SelectCal", {T("?")}), "Error");
  // A port that is not a 16-bit number fails the call itself.
  VornCallStatus st = VORN_CALL_OK;
  // The reply text is ignored here. The status starts as VORN_CALL_OK, so the mismatch must have
  // been written by the call.
  Call(s, "SelectKit", {T("x.kit"), T("one")}, &st);
  EXPECT_EQ(st, VORN_CALL_TYPE_MISMATCH);
}

// Takes the place of the real probe, so that "?" gets as far as the dialog hook without a Qt
// application.
bool HasUi() { return true; }

// "?" shows the dialog on the session's hidden kit dialog, whose boxes then show the kit
// in use, also one set by SetKit (so an Apply in the dialog keeps it).
TEST(RemoteKits, SelectKitShowsTheKitInUse) {
  RemoteRig r;
  Session& s = *r.session;
  ASSERT_EQ(FND(s), 123);
  std::vector<std::string> shown;
  DialogHooks hooks;
  // Runs inside SelectKit, in place of a window, and notes the port 1 name box at the moment the
  // dialog would show.
  hooks.kitDialog = [&](Session& session) { shown.push_back(session.kitDialogs().kitForm.Text1.Caption); };
  SetDialogHooks(hooks);
  SetUserInterfaceProbe(&HasUi);
  ASSERT_EQ(SetKitCall(s, "Set remotely", "Male", 1), "OK");
  EXPECT_EQ(Call(s, "SelectKit", {T("?"), D(1)}), "OK");
  EXPECT_EQ(shown, std::vector<std::string>{"Set remotely"});
  // Apply writes the boxes back into the kit, so the offset and inductance must survive the way
  // from the kit to the boxes and back.
  s.kitDialogs().kitForm.Command4_Click();  // Apply
  EXPECT_FLOAT_EQ(s.state().kit.P1().ShortOffset, 0.01f);
  EXPECT_DOUBLE_EQ(s.state().kit.P1().ShortL, 12.5e-12);
  // The probe and the hooks are not tied to a session and would outlast this test: the hook refers
  // to its local list, and ArgumentChecks expects no user interface.
  SetUserInterfaceProbe(nullptr);
  SetDialogHooks({});
}

// Saves the session's state as a file, changes the plan and the kit name, and loads the file
// again. What was saved must replace what was changed.
TEST(RemoteKits, SelectCalLoadsACalibrationFileWhole) {
  RemoteRig r;
  Session& s = *r.session;
  ASSERT_EQ(FND(s), 123);
  // Start 100 MHz, step 2 MHz and 201 points; the plan set after saving differs in all three, so
  // an old value cannot pass for a loaded one.
  ASSERT_EQ(Call(s, "SetFreqPlan", {D(100), D(2), D(201), D(0), D(1000)}), "OK");
  s.state().kit.P1().Name = "From the file";
  const std::string path = (r.docs.Path() / "one.cal").string();
  ASSERT_TRUE(WriteFileReplacing(path, WriteCalFile(s.state())).ok);
  ASSERT_EQ(Call(s, "SetFreqPlan", {D(10), D(1), D(51), D(0), D(1000)}), "OK");
  s.state().kit.P1().Name = "Changed";
  // Emptied so that commands found after SelectCal come from the load and not from the SetFreqPlan
  // calls.
  r.sim.ClearCommands();
  EXPECT_EQ(Call(s, "SelectCal", {T(path.c_str())}), "OK");
  EXPECT_EQ(s.state().plan.NumPoints, 201);
  EXPECT_EQ(s.state().plan.StartFreq, 100e6);
  EXPECT_EQ(s.state().kit.P1().Name, "From the file");
  EXPECT_FALSE(r.sim.Commands().empty());
  EXPECT_TRUE(s.prompter().log.empty());
}

// The failure has two sides: the plan in memory keeps its values, and the analyser still receives
// commands.
TEST(RemoteKits, SelectCalOfAMissingFileSaysSoAndStillSendsThePlan) {
  RemoteRig r;
  Session& s = *r.session;
  ASSERT_EQ(FND(s), 123);
  ASSERT_EQ(Call(s, "SetFreqPlan", {D(10), D(1), D(51), D(0), D(1000)}), "OK");
  const SweepPlan plan = s.state().plan;
  r.sim.ClearCommands();
  EXPECT_EQ(Call(s, "SelectCal", {T((r.docs.Path() / "none.cal").c_str())}), "Error");
  ASSERT_FALSE(s.prompter().log.empty());
  // rfind with position 0 tests the beginning of the text, so the rest of the message may vary.
  EXPECT_EQ(s.prompter().log.back().rfind("Load Cal: ", 0), 0u) << s.prompter().log.back();
  EXPECT_FALSE(r.sim.Commands().empty()) << "the plan in force goes to the analyser";
  EXPECT_EQ(s.state().plan.NumPoints, plan.NumPoints);
  EXPECT_EQ(s.state().plan.StartFreq, plan.StartFreq);
}

}  // namespace
}  // namespace vorn::remote::test
