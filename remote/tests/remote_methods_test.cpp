/*
 * Exercises the remote method table, the argument conversions, the call layer and the diagnostics
 * dialog against a simulated analyser. Most calls take the path of an outside caller: FindMethod
 * picks a table entry, Invoke checks and converts the arguments, and the method leaves its answer
 * in a result variant. A test that needs a connected analyser must run FND first, which answers
 * 123 on this rig; until then the session behaves as if none were there. The dialog test calls
 * InsDiag directly and puts its own hook and user interface probe in place, which it has to remove
 * again at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include "remote/remote_connection.h"
#include "remote/remote_dialogs.h"
#include "remote/remote_methods.h"
#include "remote/remote_values.h"
#include "remote/tests/remote_rig.h"

namespace vorn::remote::test {
namespace {

TEST(RemoteMethods, TableHasTheFiftyThreeMethodsInOrderWithTheirDispatchIds) {
  const auto& t = MethodTable();
  std::set<std::string> names;
  for (int k = 0; k < kMethodCount; ++k) {
    EXPECT_EQ(t[k].position, k);
    names.insert(std::string(t[k].name));
    // Addresses are compared, so both lookups must return the table's own entry; an equal copy
    // would fail.
    EXPECT_EQ(FindMethod(kDispatchBase + k), &t[k]);
    EXPECT_EQ(FindMethod(t[k].name), &t[k]);
  }
  // The set drops duplicates, so two entries sharing a name would make it smaller than the table.
  EXPECT_EQ(names.size(), size_t(kMethodCount));
  // Spot checks against the published table.
  EXPECT_EQ(t[0].name, "DLLVer");
  EXPECT_EQ(t[13].name, "SetKit");
  EXPECT_EQ(t[13].params.size(), 16u);
  EXPECT_EQ(t[26].name, "GetData");
  EXPECT_EQ(t[50].name, "ZConversion");
  EXPECT_EQ(t[52].name, "SelectPhaseMeter");
  // The lower-case spelling finds the same entry, so callers need not match the table's case.
  EXPECT_EQ(FindMethod("getinfo"), &t[24]);
  // Valid ids run from kDispatchBase + 0 to kDispatchBase + 52; this and the next check sit just
  // outside either end. A method appended to the table would take this id.
  EXPECT_EQ(FindMethod(kDispatchBase + 53), nullptr);
  EXPECT_EQ(FindMethod(kDispatchBase - 1), nullptr);
  EXPECT_EQ(FindMethod("NoSuchMethod"), nullptr);
}

TEST(RemoteMethods, ArgumentConversionsFollowTheParameterTypes) {
  struct Case {
    VornVariant v;
    bool okDouble;
    double d;
    // Expected error of ToInt16 for the same value. It is separate from okDouble because a value
    // can suit one type only: 40000 is a good double but lies above the Int16 limit of 32767.
    ConvError i16;
  };
  const Case cases[] = {
      {VornVariant(), true, 0.0, ConvError::None},
      {VornVariant::Text(" 12.5 "), true, 12.5, ConvError::None},
      {VornVariant::Text("1e3"), true, 1000.0, ConvError::None},
      {VornVariant::Text("12,5"), false, 0.0, ConvError::TypeMismatch},
      {VornVariant::Text("abc"), false, 0.0, ConvError::TypeMismatch},
      {VornVariant::Text(""), false, 0.0, ConvError::TypeMismatch},
      {VornVariant::Double(40000.0), true, 40000.0, ConvError::Overflow},
      {VornVariant::Double(std::nan("")), true, std::nan(""), ConvError::Overflow},
      {VornVariant::Bool(true), true, -1.0, ConvError::None},
      {VornVariant::Int32(-32768), true, -32768.0, ConvError::None},
  };
  for (const Case& c : cases) {
    const Converted<double> d = ToDouble(c.v);
    EXPECT_EQ(d.ok(), c.okDouble) << ToText(c.v);
    // NaN never compares equal, not even to itself, so for that case only the success of the
    // conversion is checked.
    if (c.okDouble && !std::isnan(c.d)) {
      EXPECT_DOUBLE_EQ(d.value, c.d);
    }
    EXPECT_EQ(ToInt16(c.v).error, c.i16) << ToText(c.v);
  }
  EXPECT_EQ(ToInt16(VornVariant::Double(2.5)).value, 2);  // halves to even
  EXPECT_EQ(ToText(VornVariant::Double(0.1)), "0.1");
  EXPECT_EQ(ToText(VornVariant::Single(2.5e-15f)), "2.5E-15");
  EXPECT_EQ(ToText(VornVariant::Bool(false)), "False");
}

TEST(RemoteMethods, SmallMethodsAndCallErrors) {
  RemoteRig r;
  Session& s = *r.session;
  std::vector<VornVariant> none;
  VornVariant result;
  EXPECT_EQ(Invoke(s, *FindMethod("DLLVer"), none, result), VORN_CALL_OK);
  EXPECT_EQ(result.text, "V1.5 Oct 2021");

  s.lib().ErrorFlag = true;
  EXPECT_EQ(Invoke(s, *FindMethod("ResetErr"), none, result), VORN_CALL_OK);
  EXPECT_EQ(result.text, "OK");
  EXPECT_FALSE(s.lib().ErrorFlag);

  // Values unlike the expected ones go in first, so that 101 points and a cleared Measuring can
  // only come from InitVar.
  s.state().plan.NumPoints = 5;
  s.state().run.Measuring = true;
  EXPECT_EQ(Invoke(s, *FindMethod("InitVar"), none, result), VORN_CALL_OK);
  EXPECT_EQ(result.text, "OK");
  EXPECT_EQ(s.state().plan.NumPoints, 101);
  EXPECT_DOUBLE_EQ(s.state().plan.StopFreq, 6e9);
  EXPECT_FALSE(s.state().run.Measuring);
  EXPECT_TRUE(s.state().run.MeasIdle);
  EXPECT_TRUE(r.sim.Commands().empty());  // InitVar sends nothing

  // No analyser: the diagnostics are not run and nothing is shown.
  EXPECT_EQ(Invoke(s, *FindMethod("InsDiag"), none, result), VORN_CALL_OK);
  EXPECT_EQ(result.text, "Tests not performed");
  EXPECT_EQ(Invoke(s, *FindMethod("SelectSigGen"), none, result), VORN_CALL_OK);
  // The variant still held the text of the InsDiag call, so an empty type shows that this call
  // replaced the old answer.
  EXPECT_EQ(result.type, VORN_VT_EMPTY);

  // Wrong number of arguments, an Int16 parameter that is no number or too large: the
  // method does not run.
  std::vector<VornVariant> one = {VornVariant::Text("x")};
  EXPECT_EQ(Invoke(s, *FindMethod("DLLVer"), one, result), VORN_CALL_BAD_ARG_COUNT);
  std::vector<VornVariant> kit = {VornVariant::Text("a.kit"), VornVariant::Text("one")};
  EXPECT_EQ(Invoke(s, *FindMethod("SelectKit"), kit, result), VORN_CALL_TYPE_MISMATCH);
  // Now a number, but far above 32767: the status changes from type mismatch to overflow.
  kit[1] = VornVariant::Double(1e6);
  EXPECT_EQ(Invoke(s, *FindMethod("SelectKit"), kit, result), VORN_CALL_OVERFLOW);
}

// Every method with every kind of bad argument, with and without an analyser: each call
// either fails with a call status or answers; nothing crashes (run under the sanitizers).
TEST(RemoteMethods, BadArgumentsNeverCrashAnyMethod) {
  const VornVariant bad[] = {
      VornVariant(),
      VornVariant::Text(""),
      VornVariant::Text("abc"),
      VornVariant::Text(std::string(100000, '9')),
      VornVariant::Text(std::string(5000, '\xff')),
      VornVariant::Double(std::nan("")),
      VornVariant::Double(std::numeric_limits<double>::infinity()),
      VornVariant::Double(-1e300),
      VornVariant::Double(-1.0),
      VornVariant::Int32(-2147483647 - 1),
      VornVariant::Bool(true),
  };
  // Each pass builds a new rig, but within a pass the methods share one session, so each also runs
  // on whatever state the earlier bad calls left.
  for (bool connected : {false, true}) {
    RemoteRig r;
    Session& s = *r.session;
    // The file methods write their bad names as relative paths: into the test's folder.
    InFolder here(r.docs.Path());
    if (connected) {
      std::vector<VornVariant> none;
      VornVariant res;
      ASSERT_EQ(Invoke(s, *FindMethod("FND"), none, res), VORN_CALL_OK);
      ASSERT_EQ(res.i, 123);
    }
    for (const MethodInfo& m : MethodTable()) {
      // FND would connect the rig's analyser and so spoil the pass that is meant to run without
      // one.
      if (m.name == "FND" || m.name == "FNDSN" || m.name == "CloseVNA" || m.name == "ReOpenUSB") continue;
      for (const VornVariant& b : bad) {
        // Sized from the method's own parameters, so a wrong count cannot occur and is not among
        // the accepted statuses below. A method without parameters simply runs again for each bad
        // value.
        std::vector<VornVariant> args(m.params.size(), b);
        VornVariant result;
        const VornCallStatus st = Invoke(s, m, args, result);
        EXPECT_TRUE(st == VORN_CALL_OK || st == VORN_CALL_TYPE_MISMATCH || st == VORN_CALL_OVERFLOW)
            << m.name << " " << st;
        if (st == VORN_CALL_OK && m.result == ResultKind::Text) {
          EXPECT_FALSE(result.text.empty()) << m.name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vorn::remote::test

namespace vorn::remote::test {
namespace {

// Fixed answers for the probe, so that the test and not the machine decides whether InsDiag finds
// a user interface.
bool NoUi() { return false; }
bool HasUi() { return true; }

TEST(RemoteDialogs, InsDiagNeedsAnAnalyserAndAUserInterfaceAndReportsTheRun) {
  RemoteRig r;
  Session& s = *r.session;
  ASSERT_EQ(FND(s), 123);
  int shown = 0;
  bool finishRun = false;
  DialogHooks hooks;
  // Takes the place of the dialog. It holds references to the locals shown and finishRun, so it
  // must not stay installed after the test returns.
  hooks.diagnostics = [&](Session& session) {
    ++shown;
    // InsDiag picks its answer from DiagDone once the hook returns; finishRun chooses between a
    // completed run and a dialog closed early.
    if (finishRun) session.lib().DiagDone = true;
  };
  SetDialogHooks(hooks);
  SetUserInterfaceProbe(&NoUi);
  EXPECT_EQ(InsDiag(s), kNoUserInterface);
  // The refusal comes before the hook is called, so nothing was shown.
  EXPECT_EQ(shown, 0);
  SetUserInterfaceProbe(&HasUi);
  EXPECT_EQ(InsDiag(s), "Tests not performed");  // closed without a full run
  finishRun = true;
  EXPECT_EQ(InsDiag(s), "Tests completed");
  finishRun = false;
  EXPECT_EQ(InsDiag(s), "Tests not performed") << "DiagDone is cleared before each showing";
  // Three showings for the three calls made with a user interface; the refused one does not count.
  EXPECT_EQ(shown, 3);
  SetUserInterfaceProbe(nullptr);
  SetDialogHooks({});
}

}  // namespace
}  // namespace vorn::remote::test
