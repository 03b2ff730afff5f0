// The three builds as a client loads them: dlopen, the C interface, one library state
// per build and per thread, on the simulated analyser.

#include <dlfcn.h>
#include <sys/wait.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/usb/sim_driver.h"
#include "remote/include/vorn_variant.h"
#include "remote/tests/remote_rig.h"
#include "sim/analyser_plan_commands.h"
#include "sim/analyser_sim.h"

namespace vorn::remote::test {
namespace {

struct Build {
  explicit Build(const std::string& lib, const std::string& cls) : cls(cls) {
    handle = dlopen((std::string(VORN_LIB_DIR) + "/lib" + lib + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return;
    create = Sym<void* (*)()>("_Create");
    release = Sym<void (*)(void*)>("_Release");
    invoke = Sym<int32_t (*)(void*, const char*, VornCVariant*, int32_t, VornCVariant*)>("_Invoke");
    invokeId = Sym<int32_t (*)(void*, int32_t, VornCVariant*, int32_t, VornCVariant*)>("_InvokeId");
    dispatchId = Sym<int32_t (*)(const char*)>("_DispatchId");
    useDriver = Sym<void (*)(void*, void*)>("_UseDriverForTests");
  }
  ~Build() {
    if (handle && useDriver) useDriver(nullptr, nullptr);
  }
  template <class F>
  F Sym(const char* suffix) {
    return reinterpret_cast<F>(dlsym(handle, (cls + suffix).c_str()));
  }
  // The C interface; the test twins (lib "...Test") also take the tests' USB driver.
  bool Ok() const { return handle && create && release && invoke && invokeId && dispatchId; }
  bool TakesDriver() const { return Ok() && useDriver; }

  // A method without arguments; the result as text ("#n" for a number).
  std::string Call(void* obj, const char* method) {
    VornCVariant r{};
    const int32_t st = invoke(obj, method, nullptr, 0, &r);
    if (st != VORN_CALL_OK) return "status " + std::to_string(st);
    if (r.type == VORN_VT_BSTR) return r.text ? r.text : "";
    return "#" + std::to_string(r.i);
  }

  std::string cls;
  void* handle = nullptr;
  void* (*create)() = nullptr;
  void (*release)(void*) = nullptr;
  int32_t (*invoke)(void*, const char*, VornCVariant*, int32_t, VornCVariant*) = nullptr;
  int32_t (*invokeId)(void*, int32_t, VornCVariant*, int32_t, VornCVariant*) = nullptr;
  int32_t (*dispatchId)(const char*) = nullptr;
  void (*useDriver)(void*, void*) = nullptr;
};

// A simulated analyser with its plan commands and tables, on a manual clock.
struct Analyser {
  Analyser() {
    InstallPlanCommands(sim);
    LoadAnalyserTables(sim, 3);
    driver.Attach(sim);
  }
  TempDocuments docs;
  ManualClock clock;
  AnalyserSim sim;
  SimDriver driver{clock};
};

VornCVariant TextArg(const char* t) { return VornCVariant{VORN_VT_BSTR, 0, 0.0, t}; }
VornCVariant NumArg(double v) { return VornCVariant{VORN_VT_R8, 0, v, nullptr}; }

// The test build whose link reaches a simulated analyser, its simulator installed for the
// states made from now on.
struct SimBuild : Build {
  SimBuild() : Build("VornControl3Sim", "VornVNA_3") {
    if (!handle) return;
    install = reinterpret_cast<void (*)()>(dlsym(handle, "VornSim_Install"));
    connect = reinterpret_cast<int (*)(const char*)>(dlsym(handle, "VornSim_Connect"));
    if (install) install();
  }
  bool SimOk() const { return Ok() && install && connect; }
  // A call's answer: its text, "#n" for a number, "status n" when it did not run.
  std::string Answer(void* o, const char* method, std::vector<VornCVariant> args) {
    VornCVariant r{};
    const int32_t st = invoke(o, method, args.data(), static_cast<int32_t>(args.size()), &r);
    if (st != VORN_CALL_OK) return "status " + std::to_string(st);
    if (r.type == VORN_VT_BSTR) return std::string(r.text ? r.text : "");
    return std::string("#").append(std::to_string(r.i));
  }
  void (*install)() = nullptr;
  int (*connect)(const char*) = nullptr;
};

TEST(RemoteBuilds, ThreeBuildsLoadSideBySideWithTheirOwnStates) {
  Analyser a3;
  auto& [docs, clock, sim, driver] = a3;

  Build b0("VornControl3Test", "VornVNA_3"), b1("VornControl3_1Test", "VornVNA_3_1"),
      b2("VornControl3_2Test", "VornVNA_3_2");
  ASSERT_TRUE(b0.TakesDriver() && b1.TakesDriver() && b2.TakesDriver()) << dlerror();
  for (Build* b : {&b0, &b1, &b2}) b->useDriver(&driver, &clock);

  void* a = b0.create();
  void* a2 = b0.create();
  void* c = b1.create();
  EXPECT_EQ(b0.Call(a, "DLLVer"), "V1.5 Oct 2021");
  EXPECT_EQ(b1.Call(c, "dllver"), "V1.5 Oct 2021");
  // An object of one build is no object of another.
  EXPECT_EQ(b2.Call(a, "DLLVer"), "status 5");

  // By name and by dispatch identifier alike.
  EXPECT_EQ(b0.dispatchId("GetInfo"), 0x60030000 + 24);
  VornCVariant r{};
  ASSERT_EQ(b0.invokeId(a, 0x60030000, nullptr, 0, &r), VORN_CALL_OK);
  EXPECT_STREQ(r.text, "V1.5 Oct 2021");
  EXPECT_EQ(b0.invokeId(a, 0x60030000 + 53, nullptr, 0, &r), VORN_CALL_UNKNOWN_METHOD);
  EXPECT_EQ(b0.invoke(a, "Nothing", nullptr, 0, &r), VORN_CALL_UNKNOWN_METHOD);
  EXPECT_EQ(b0.invoke(nullptr, "DLLVer", nullptr, 0, &r), VORN_CALL_BAD_HANDLE);
  EXPECT_EQ(b0.invoke(a, "DLLVer", nullptr, 0, nullptr), VORN_CALL_BAD_HANDLE);
  VornCVariant bad[2] = {{VORN_VT_BSTR, 0, 0.0, "x.kit"}, {VORN_VT_BSTR, 0, 0.0, "port one"}};
  EXPECT_EQ(b0.invoke(a, "SelectKit", bad, 2, &r), VORN_CALL_TYPE_MISMATCH);

  // One build, one thread: the objects share the open analyser.
  EXPECT_EQ(b0.Call(a, "FND"), "#123");
  // Another build on the same thread has a state of its own: no link is open there.
  EXPECT_EQ(b1.Call(c, "CloseVNA"), "Error");
  // So has another thread of the same build.
  std::string other;
  std::thread t([&] {
    void* o = b0.create();
    other = b0.Call(o, "CloseVNA");
    b0.release(o);
  });
  t.join();
  EXPECT_EQ(other, "Error");
  EXPECT_EQ(b0.Call(a2, "CloseVNA"), "OK");
  EXPECT_EQ(b0.Call(a, "CloseVNA"), "Error");

  b0.release(a);
  b0.release(a2);
  b1.release(c);
}

TEST(RemoteBuilds, MessagesGoToTheClientsCallbackOrAreAnsweredHeadless) {
  TempDocuments docs;
  ManualClock clock;
  AnalyserSim sim;
  sim.SetIdentityBlock(1, "SOMETHING");
  SimDriver driver(clock);
  driver.Attach(sim);
  Build b("VornControl3_2Test", "VornVNA_3_2");
  ASSERT_TRUE(b.TakesDriver()) << dlerror();
  auto setCallback = b.Sym<void (*)(VornPromptCallback, void*)>("_SetPromptCallback");
  auto lastPrompt = b.Sym<const char* (*)()>("_LastPrompt");
  ASSERT_TRUE(setCallback && lastPrompt);
  b.useDriver(&driver, &clock);
  void* o = b.create();
  EXPECT_STREQ(lastPrompt(), "");
  EXPECT_EQ(b.Call(o, "FND"), "#0");
  EXPECT_STREQ(lastPrompt(),
               "Wrong instrument connected. This software operates with the VornVNA 506 instrument. Aborting.");

  std::vector<std::string> seen;
  setCallback(
      [](void* user, const char* text, const char* title, int32_t buttons) -> int32_t {
        static_cast<std::vector<std::string>*>(user)->push_back(std::string(title) + "|" + text + "|" +
                                                                std::to_string(buttons));
        return 1;
      },
      &seen);
  EXPECT_EQ(b.Call(o, "FND"), "#0");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "|Wrong instrument connected. This software operates with the VornVNA 506 instrument. Aborting.|0");
  setCallback(nullptr, nullptr);
  b.release(o);
}


// An object works on the state of the thread that created it, wherever it is called
// from; an object created on the other thread works on that thread's state.
TEST(RemoteBuilds, AnObjectKeepsTheStateOfTheThreadThatCreatedIt) {
  Build b("VornControl3_1", "VornVNA_3_1");
  ASSERT_TRUE(b.Ok()) << dlerror();
  void* mine = b.create();
  VornCVariant set[2] = {{VORN_VT_I2, 75, 0.0, nullptr}, {VORN_VT_BOOL, 0, 0.0, nullptr}};
  VornCVariant r{};
  ASSERT_EQ(b.invoke(mine, "SetSysZo", set, 2, &r), VORN_CALL_OK);
  ASSERT_STREQ(r.text, "OK");
  auto sysZo = [&b](void* o) {
    VornCVariant para{VORN_VT_BSTR, 0, 0.0, "SYSZO"};
    VornCVariant res{};
    return b.invoke(o, "GetInfo", &para, 1, &res) == VORN_CALL_OK && res.text ? std::string(res.text) : "?";
  };
  std::string fromWorker, workersOwn, workersBefore;
  void* theirs = nullptr;
  std::thread t([&] {
    fromWorker = sysZo(mine);
    theirs = b.create();
    workersBefore = sysZo(theirs);
    VornCVariant other[2] = {{VORN_VT_I2, 60, 0.0, nullptr}, {VORN_VT_BOOL, 0, 0.0, nullptr}};
    VornCVariant res{};
    b.invoke(theirs, "SetSysZo", other, 2, &res);
  });
  t.join();
  EXPECT_EQ(fromWorker, "75");
  EXPECT_NE(workersBefore, "75");
  // The worker's object keeps the worker's state after the worker has ended.
  workersOwn = sysZo(theirs);
  EXPECT_EQ(workersOwn, "60");
  EXPECT_EQ(sysZo(mine), "75");
  b.release(theirs);
  b.release(mine);
}

// The texts a call hands back belong to the calling thread: another thread releasing the
// object while the call runs (here from inside a message the call shows, and in a loop
// against calls of a long answer) leaves every OK answer readable until the caller's
// next call.
TEST(RemoteBuilds, AnAnswerOutlivesAReleaseByAnotherThread) {
  Build b("VornControl3", "VornVNA_3");
  ASSERT_TRUE(b.Ok()) << dlerror();
  auto setCallback = b.Sym<void (*)(VornPromptCallback, void*)>("_SetPromptCallback");
  ASSERT_TRUE(setCallback);
  struct Released {
    Build* b;
    void* object;
  };
  Released during{&b, b.create()};
  setCallback(
      [](void* user, const char*, const char*, int32_t) -> int32_t {
        auto* r = static_cast<Released*>(user);
        std::thread([r] { r->b->release(r->object); }).join();
        return 1;
      },
      &during);
  VornCVariant path{VORN_VT_BSTR, 0, 0.0, "/nonexistent/folder/none.cal"};
  VornCVariant r{};
  ASSERT_EQ(b.invoke(during.object, "LoadCal", &path, 1, &r), VORN_CALL_OK);
  ASSERT_NE(r.text, nullptr);
  EXPECT_EQ(std::string(r.text), "Error");
  setCallback(nullptr, nullptr);
  EXPECT_EQ(b.Call(during.object, "DLLVer"), "status 5");  // it was released

  // A long answer (the port 1 kit's load table) against a thread that keeps replacing
  // the object called.
  void* first = b.create();
  VornCVariant key{VORN_VT_BSTR, 0, 0.0, "KITD1"};
  ASSERT_EQ(b.invoke(first, "GetInfo", &key, 1, &r), VORN_CALL_OK);
  const std::string expected = r.text;
  ASSERT_GT(expected.size(), 100u);
  std::atomic<void*> current{first};
  std::atomic<bool> done{false};
  std::thread replacer([&] {
    while (!done) b.release(current.exchange(b.create()));
  });
  int answered = 0, wrong = 0;
  for (int k = 0; k < 3000; ++k) {
    VornCVariant res{};
    if (b.invoke(current.load(), "GetInfo", &key, 1, &res) != VORN_CALL_OK) continue;
    ++answered;
    if (!res.text || expected != res.text) ++wrong;
  }
  done = true;
  replacer.join();
  b.release(current.load());
  EXPECT_GT(answered, 0);
  EXPECT_EQ(wrong, 0);
}

// A client whose threads still call the library while the process ends (the exit
// handlers run meanwhile, with freed memory scribbled over) gets right answers or none
// and ends cleanly every time.
TEST(RemoteBuilds, AClientEndingWhileItsThreadsCallEndsCleanly) {
  constexpr int kRuns = 20;
  const std::string command = std::string("MALLOC_PERTURB_=165 timeout -s KILL 60 ") + VORN_EXIT_CLIENT;
  std::string failures;
  for (int run = 0; run < kRuns; ++run) {
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status)) failures += " signal";
    else if (WEXITSTATUS(status) != 0) failures += " status " + std::to_string(WEXITSTATUS(status));
  }
  EXPECT_EQ(failures, "");
}

// Handles that are not live: released (also twice), never created, or pointing at
// zeroed memory. Each is refused with the bad-handle status, a release of one does
// nothing, and a live object of the same build keeps working.
TEST(RemoteBuilds, HandlesThatAreNotLiveAreRefused) {
  Build b("VornControl3", "VornVNA_3");
  ASSERT_TRUE(b.Ok()) << dlerror();
  void* live = b.create();
  void* released = b.create();
  ASSERT_EQ(b.Call(released, "DLLVer"), "V1.5 Oct 2021");
  b.release(released);
  b.release(released);
  void* newer = b.create();  // never the released handle again
  EXPECT_NE(newer, released);
  alignas(16) static unsigned char zeros[128] = {};
  int stackObject = 0;
  for (void* bad : {released, static_cast<void*>(zeros), static_cast<void*>(&stackObject)}) {
    VornCVariant r{};
    EXPECT_EQ(b.invoke(bad, "DLLVer", nullptr, 0, &r), VORN_CALL_BAD_HANDLE);
    EXPECT_EQ(b.invokeId(bad, 0x60030000, nullptr, 0, &r), VORN_CALL_BAD_HANDLE);
    EXPECT_EQ(b.invoke(bad, "NoSuchMethod", nullptr, 0, &r), VORN_CALL_BAD_HANDLE);
    b.release(bad);
  }
  EXPECT_EQ(b.Call(live, "DLLVer"), "V1.5 Oct 2021");
  EXPECT_EQ(b.Call(newer, "DLLVer"), "V1.5 Oct 2021");
  b.release(newer);
  b.release(live);
}

// A handle is live only in the table that made it. Every build and the signal
// generator's library hand out several objects, so that tables numbering alike would
// hand out the same handles: another build's, the other library's and made-up small
// numbers are refused by each, their release ends nothing, and a call with them
// changes nothing.
TEST(RemoteBuilds, HandlesOfAnotherBuildOrLibraryAreRefused) {
  Build b0("VornControl3", "VornVNA_3"), b2("VornControl3_2", "VornVNA_3_2");
  ASSERT_TRUE(b0.Ok() && b2.Ok()) << dlerror();
  void* synth = dlopen(SYNVEX01_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(synth, nullptr) << dlerror();
  auto synthCreate = reinterpret_cast<void* (*)()>(dlsym(synth, "Synvex01_Create"));
  auto synthRelease = reinterpret_cast<void (*)(void*)>(dlsym(synth, "Synvex01_Release"));
  auto synthInvoke = reinterpret_cast<int (*)(void*, const char*, const void*, int, char*, int)>(
      dlsym(synth, "Synvex01_Invoke"));
  ASSERT_TRUE(synthCreate && synthRelease && synthInvoke);
  auto synthVersion = [&](void* o) {
    char text[32] = "";
    const int st = synthInvoke(o, "DLLVer", nullptr, 0, text, sizeof text);
    return st >= 0 ? std::string(text) : "status " + std::to_string(st);
  };
  auto setSysZo = [](Build& b, void* o, int ohms) {
    VornCVariant set[2] = {{VORN_VT_I2, ohms, 0.0, nullptr}, {VORN_VT_BOOL, 0, 0.0, nullptr}};
    VornCVariant r{};
    const int32_t st = b.invoke(o, "SetSysZo", set, 2, &r);
    return st == VORN_CALL_OK && r.text ? std::string(r.text) : "status " + std::to_string(st);
  };
  auto sysZo = [](Build& b, void* o) {
    VornCVariant para{VORN_VT_BSTR, 0, 0.0, "SYSZO"};
    VornCVariant r{};
    const int32_t st = b.invoke(o, "GetInfo", &para, 1, &r);
    return st == VORN_CALL_OK && r.text ? std::string(r.text) : "status " + std::to_string(st);
  };

  std::vector<void*> of0, of2, ofSynth;
  for (int k = 0; k < 4; ++k) {
    of0.push_back(b0.create());
    of2.push_back(b2.create());
    ofSynth.push_back(synthCreate());
  }
  const std::string zo2 = sysZo(b2, of2[0]);
  ASSERT_EQ(zo2, "50");
  std::vector<void*> madeUp;
  for (uintptr_t n = 1; n <= 64; ++n) madeUp.push_back(reinterpret_cast<void*>(n * 16));

  struct Foreign {
    const char* what;
    Build* b;  // the remote build asked, else the signal generator
    std::vector<void*> handles;
  };
  std::vector<void*> remotes = of0;
  remotes.insert(remotes.end(), of2.begin(), of2.end());
  const Foreign cases[] = {
      {"build 0's handles in build 2", &b2, of0},
      {"build 2's handles in build 0", &b0, of2},
      {"the signal generator's handles in build 2", &b2, ofSynth},
      {"made-up numbers in build 2", &b2, madeUp},
      {"the remote builds' handles in the signal generator", nullptr, remotes},
      {"made-up numbers in the signal generator", nullptr, madeUp},
  };
  for (const Foreign& c : cases) {
    for (void* h : c.handles) {
      if (c.b) {
        EXPECT_EQ(setSysZo(*c.b, h, 66), "status " + std::to_string(VORN_CALL_BAD_HANDLE)) << c.what;
        EXPECT_EQ(c.b->Call(h, "DLLVer"), "status " + std::to_string(VORN_CALL_BAD_HANDLE)) << c.what;
        c.b->release(h);
      } else {
        EXPECT_EQ(synthVersion(h), "status -1") << c.what;
        synthRelease(h);
      }
    }
  }
  // Nothing changed and every object is still live in its own table.
  EXPECT_EQ(sysZo(b2, of2[0]), zo2);
  EXPECT_EQ(sysZo(b0, of0[0]), "50");
  for (void* o : of0) EXPECT_EQ(b0.Call(o, "DLLVer"), "V1.5 Oct 2021");
  for (void* o : of2) EXPECT_EQ(b2.Call(o, "DLLVer"), "V1.5 Oct 2021");
  for (void* o : ofSynth) EXPECT_EQ(synthVersion(o), "V1.0 Jan 2019");
  for (void* o : of0) b0.release(o);
  for (void* o : of2) b2.release(o);
  for (void* o : ofSynth) synthRelease(o);
}

// A test on the simulated build: a documents folder, the build and one object of it that
// has found the simulated analyser; the object lets go of the analyser and is released
// at the end, so the analyser is free for the next state.
class OnTheSimulatedBuild : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(b.SimOk()) << dlerror();
    o = b.create();
    ASSERT_NE(b.Call(o, "FND"), "#0");
  }
  void TearDown() override {
    if (!o) return;
    b.Call(o, "CloseVNA");
    b.release(o);
  }
  std::string call(const char* method, std::vector<VornCVariant> args) { return b.Answer(o, method, args); }
  // The plan set, and a through measured and applied as the S21 calibration.
  void ThroughCalibrated(double startMHz, double stepMHz, double points) {
    ASSERT_EQ(call("SetFreqPlan", {NumArg(startMHz), NumArg(stepMHz), NumArg(points), NumArg(0), NumArg(1000)}), "OK");
    ASSERT_EQ(b.connect("THRU"), 1);
    ASSERT_EQ(call("MeasCal", {TextArg("S21"), TextArg("THRU")}), "OK");
    ASSERT_EQ(call("AppCal", {TextArg("S21")}), "OK");
  }

  TempDocuments docs;
  SimBuild b;
  void* o = nullptr;
};

// The test build whose link reaches the simulated analyser sweeps with the plan of the
// object called: from a worker thread an object of the main thread measures as it does
// on the main thread.
TEST_F(OnTheSimulatedBuild, TheSimulatedBuildSweepsWithThePlanOfTheObjectCalled) {
  auto connect = b.connect;
  auto S = TextArg;
  auto N = NumArg;
  ASSERT_NO_FATAL_FAILURE(ThroughCalibrated(10, 19.8, 51));
  // The line measured from the main thread, then from the worker, three times each (a
  // reading may show a sweep of the Measure before it).
  ASSERT_EQ(connect("LINE"), 1);
  auto measured = [&] {
    std::string answers;
    for (int k = 0; k < 3; ++k) answers += call("Measure", {S("S21")});
    return answers + "|" + call("GetData", {S("S21"), S("REAL"), N(0)}) + "|" + call("GetInfo", {S("FREQPLAN")});
  };
  const std::string onMain = measured();
  ASSERT_EQ(onMain.substr(0, 7), "OKOKOK|");
  std::string onWorker;
  std::thread t([&] { onWorker = measured(); });
  t.join();
  EXPECT_EQ(onWorker, onMain);
}

// Two threads, each with its own object on the simulated build (so each on its own
// state, sharing the simulated driver and analyser): one measures, the other keeps
// asking for the analyser the first holds. Both go on as if alone.
TEST(RemoteBuilds, TwoThreadsWithTheirOwnObjectsShareTheSimulatedBuild) {
  const int kMeasures = 1500;
  TempDocuments docs;
  SimBuild b;
  ASSERT_TRUE(b.SimOk()) << dlerror();
  auto connect = b.connect;
  auto call = [&b](void* o, const char* method, std::vector<VornCVariant> args) { return b.Answer(o, method, args); };
  auto S = TextArg;
  auto N = NumArg;
  ASSERT_EQ(connect("THRU"), 1);
  std::string measured, asked;
  std::atomic<bool> measuring{false}, done{false};
  std::thread measurer([&] {
    void* o = b.create();
    if (call(o, "FND", {}) == "#0") measured += " no analyser";
    measuring = true;
    if (call(o, "SetFreqPlan", {N(10), N(19.8), N(51), N(0), N(1000)}) != "OK") measured += " plan";
    if (call(o, "MeasCal", {S("S21"), S("THRU")}) != "OK") measured += " cal";
    if (call(o, "AppCal", {S("S21")}) != "OK") measured += " apply";
    for (int k = 0; k < kMeasures; ++k)
      if (call(o, "Measure", {S("S21")}) != "OK") measured += " measure";
    done = true;
    call(o, "CloseVNA", {});
    b.release(o);
  });
  std::thread asker([&] {
    void* o = b.create();
    while (!measuring) std::this_thread::yield();
    for (int k = 0; !done; ++k) {
      const std::string found = call(o, "FND", {});
      if (found != "#0" && !done) asked += " found " + found;
    }
    call(o, "CloseVNA", {});
    b.release(o);
  });
  measurer.join();
  asker.join();
  EXPECT_EQ(measured, "");
  EXPECT_EQ(asked, "");
}

// The amplifier tests on the simulated build with a through connected: a P1dB
// calibration over the whole plan and a single-frequency AM to PM calibration are
// followed by measurements that convert the port-2 readings with the analyser's
// sensitivity table (a through shows no compression: the P1dB is marked uncertain, the
// AM to PM is near 0).
TEST_F(OnTheSimulatedBuild, TheAmplifierTestsMeasureOnTheSimulatedBuild) {
  auto N = NumArg;
  ASSERT_NO_FATAL_FAILURE(ThroughCalibrated(1000, 250, 21));
  ASSERT_EQ(call("DoP1dBCal", {N(0), N(0), N(0)}), "OK");
  const std::string plan = call("DoP1dBMeas", {});
  // "f, P1dB, " for each of the 21 points.
  EXPECT_EQ(std::count(plan.begin(), plan.end(), ','), 42) << plan;
  ASSERT_EQ(call("DoP1dBCal", {N(0), N(0), N(3000)}), "OK");
  const std::string single = call("DoP1dBMeas", {});
  EXPECT_NE(single.find_first_of("0123456789"), std::string::npos) << single;
  ASSERT_EQ(call("DoAMPMCal", {N(0), N(0), N(2500)}), "OK");
  const std::string amPm = call("DoAMPMMeas", {N(-10)});
  char* end = nullptr;
  const double degPerDb = std::strtod(amPm.c_str(), &end);
  EXPECT_TRUE(end && *end == '\0' && end != amPm.c_str()) << amPm;
  EXPECT_LT(std::fabs(degPerDb), 0.5) << amPm;
}

// Values a client hands the C interface that its declared type cannot hold, unknown type
// codes, and non-finite numbers: refused, never cut or taken as empty, and nothing
// changes. Frequencies are checked on the open (simulated) analyser.
TEST(RemoteBuilds, BadCValuesAreRefused) {
  Analyser a3;
  auto& [docs, clock, sim, driver] = a3;
  Build b("VornControl3Test", "VornVNA_3");
  ASSERT_TRUE(b.TakesDriver()) << dlerror();
  b.useDriver(&driver, &clock);
  void* o = b.create();
  ASSERT_EQ(b.Call(o, "FND"), "#123");

  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  auto I2 = [](int32_t v) { return VornCVariant{VORN_VT_I2, v, 0.0, nullptr}; };
  auto I4 = [](int32_t v) { return VornCVariant{VORN_VT_I4, v, 0.0, nullptr}; };
  auto R4 = [](double v) { return VornCVariant{VORN_VT_R4, 0, v, nullptr}; };
  auto R8 = [](double v) { return VornCVariant{VORN_VT_R8, 0, v, nullptr}; };
  auto S = [](const char* t) { return VornCVariant{VORN_VT_BSTR, 0, 0.0, t}; };
  auto Type = [](int32_t type) { return VornCVariant{type, 0, 0.0, nullptr}; };
  auto Bool = [](int32_t v) { return VornCVariant{VORN_VT_BOOL, v, 0.0, nullptr}; };
  struct Case {
    const char* method;
    std::vector<VornCVariant> args;
    int32_t status;
    const char* answer;  // when the call runs
  };
  const Case cases[] = {
      // 16-bit values beyond 16 bits: an overflow, as the same number as VT_I4 or VT_R8.
      {"SetSysZo", {I2(65611), S("N")}, VORN_CALL_OVERFLOW, ""},
      {"SetSysZo", {I4(65611), S("N")}, VORN_CALL_OVERFLOW, ""},
      {"SetSysZo", {R8(65611), S("N")}, VORN_CALL_OVERFLOW, ""},
      {"FndPt", {I2(70000), S("S21"), S("DB"), S("MAX")}, VORN_CALL_OVERFLOW, ""},
      {"GetData", {S("S21"), S("DB"), I2(65537)}, VORN_CALL_OVERFLOW, ""},
      {"GetData", {S("S21"), S("DB"), I2(-32769)}, VORN_CALL_OVERFLOW, ""},
      {"SetEnhance", {S("AVER"), Bool(65536)}, VORN_CALL_OVERFLOW, ""},
      {"SetFreqPlan", {R4(1e39), R8(1), I4(11), R8(0), I4(1000)}, VORN_CALL_OVERFLOW, ""},
      // Unknown type codes: a type mismatch, never an empty value.
      {"SetFreqPlan", {R8(1), R8(1), I4(11), Type(99), I4(1000)}, VORN_CALL_TYPE_MISMATCH, ""},
      {"SaveCal", {Type(-1)}, VORN_CALL_TYPE_MISMATCH, ""},
      {"TestLimits", {S("S21"), R8(1), R8(2), Type(99)}, VORN_CALL_TYPE_MISMATCH, ""},
      // Non-finite numbers: the answer of a value out of range.
      {"SetFreqPlan", {R8(nan), R8(1), I4(11), R8(0), I4(1000)}, VORN_CALL_OK, "Error (invalid value)"},
      {"SetFreqPlan", {R8(1), R8(inf), I4(11), R8(0), I4(1000)}, VORN_CALL_OK, "Error (invalid value)"},
      {"SetFreqPlan", {R8(1), R8(1), I4(11), R4(nan), I4(1000)}, VORN_CALL_OK, "Error (invalid value)"},
      {"SetCWmode", {R8(nan), I4(11), R8(0), R8(1)}, VORN_CALL_OK, "Invalid Frq parameter"},
      {"SetCWmode", {R8(1000), I4(11), R8(0), R8(-inf)}, VORN_CALL_OK, "Invalid time parameter"},
      {"SetCWmode", {R8(1000), I4(11), R4(nan), R8(1)}, VORN_CALL_OK, "Invalid power parameter"},
      {"SetSigGen", {S("CW"), R8(nan), R8(0), S("PORT1")}, VORN_CALL_OK, "Error"},
      {"SetSigGen", {S("CW"), R8(inf), R8(0), S("PORT1")}, VORN_CALL_OK, "Error"},
      {"SetSigGen", {S("CW"), R8(1000), R8(nan), S("PORT1")}, VORN_CALL_OK, "Error. Level exceeds range."},
      {"InitialisePhaseMeter", {R8(nan), I4(1000)}, VORN_CALL_OK, "Invalid frequency."},
      {"InitialisePhaseMeter", {R8(-inf), I4(1000)}, VORN_CALL_OK, "Invalid frequency."},
      {"SetEnhance", {S("SMOO"), R8(nan)}, VORN_CALL_OK, "Error"},
      {"SetRefLoss", {S("S21"), R8(nan)}, VORN_CALL_OK, "Error"},
      {"SetRefLoss", {S("S21"), R8(inf)}, VORN_CALL_OK, "Error"},
      {"SetRef", {S("S21"), R8(nan)}, VORN_CALL_OK, "Error"},
      {"DoAMPMMeas", {R8(nan)}, VORN_CALL_OK, "Invalid level (AM to PM)"},
      // Limits: a NaN passes every comparison of the test, an infinite edge covers
      // everything.
      {"SetLimits", {I2(1), S("S21"), R8(nan), R8(200), R8(-3), R8(1)}, VORN_CALL_OK, "Error"},
      {"SetLimits", {I2(1), S("S21"), R8(100), R8(inf), R8(-3), R8(1)}, VORN_CALL_OK, "Error"},
      {"SetLimits", {I2(1), S("S21"), R8(-inf), R8(200), R8(-3), R8(1)}, VORN_CALL_OK, "Error"},
      {"SetLimits", {I2(1), S("S21"), R8(1e303), R8(1e304), R8(-3), R8(1)}, VORN_CALL_OK, "Error"},
      {"SetLimits", {I2(1), S("S21"), R8(100), R8(200), R8(nan), R8(1)}, VORN_CALL_OK, "Error"},
      {"SetLimits", {I2(1), S("S21"), R8(100), R8(200), R8(-3), R4(nan)}, VORN_CALL_OK, "Error"},
      {"SetLimits", {I2(1), S("S21"), S("100"), S("200"), S("-3"), S("NaN")}, VORN_CALL_OK, "Error"},
      {"ZConversion", {R8(nan), R8(75), R8(0.5), R8(0), R8(0), R8(0), R8(0), R8(0), R8(0.5), R8(0)},
       VORN_CALL_OK, "Error"},
      {"ZConversion", {R8(50), R4(inf), R8(0.5), R8(0), R8(0), R8(0), R8(0), R8(0), R8(0.5), R8(0)},
       VORN_CALL_OK, "Error"},
      {"ZConversion", {R8(50), R8(75), R8(0.5), R8(inf), R8(0), R8(0), R8(0), R8(0), R8(0.5), R8(0)},
       VORN_CALL_OK, "Error"},
      {"ZConversion", {R8(50), R8(75), R8(0.5), R8(0), R8(0), R8(0), R8(0), R8(nan), R8(0.5), R8(0)},
       VORN_CALL_OK, "Error"},
      {"SetSysZo", {I2(75), R8(inf)}, VORN_CALL_OK, "Error"},
      {"SetSysZo", {I2(75), R8(-inf)}, VORN_CALL_OK, "Error"},
      {"SetSysZo", {I2(75), R8(nan)}, VORN_CALL_OK, "Error"},
      {"DoP1dBCal", {R8(nan), R8(0), R8(1000)}, VORN_CALL_OK, "Error"},
      {"DoAMPMCal", {R8(0), R8(nan), R8(1000)}, VORN_CALL_OK, "Error"},
      {"SetKit", {S("K"), S("Male"), R8(1), R8(1), R8(nan), R8(0), R8(0), R8(0), R8(0), R8(0), R8(0), I2(1),
                  S("False"), S(""), S("False"), S("")},
       VORN_CALL_OK, "Error"},
      {"SetKit", {S("K"), S("Male"), R8(inf), R8(1), R8(0), R8(0), R8(0), R8(0), R8(0), R8(0), R8(0), I2(2),
                  S("False"), S(""), S("False"), S("")},
       VORN_CALL_OK, "Error"},
  };
  VornCVariant r{};
  // What the rows must leave as it is: the plan, the limit segment, the system
  // impedance, the kits.
  auto info = [&](std::vector<VornCVariant> args, const char* method = "GetInfo") {
    VornCVariant res{};
    const int32_t st = b.invoke(o, method, args.data(), static_cast<int32_t>(args.size()), &res);
    return st == VORN_CALL_OK && res.text ? std::string(res.text) : "status " + std::to_string(st);
  };
  auto unchanged = [&] {
    return info({S("FREQPLAN")}) + "|" + info({I2(1), S("S21"), S("?"), R8(0), R8(0), R8(0)}, "SetLimits") + "|" +
           info({S("SYSZO")}) + "|" + info({S("CALKIT1")}) + "|" + info({S("KITC1")}) + "|" + info({S("KITSHORTOFF2")});
  };
  const std::string before = unchanged();
  ASSERT_EQ(b.invoke(o, "GetInfo", std::vector<VornCVariant>{S("FREQPLAN")}.data(), 1, &r), VORN_CALL_OK);
  const std::string plan = r.text;
  sim.ClearCommands();
  for (const Case& c : cases) {
    std::vector<VornCVariant> args = c.args;
    r = {};
    const int32_t st = b.invoke(o, c.method, args.data(), static_cast<int32_t>(args.size()), &r);
    EXPECT_EQ(st, c.status) << c.method;
    if (st == VORN_CALL_OK && c.status == VORN_CALL_OK) {
      EXPECT_STREQ(r.text ? r.text : "", c.answer) << c.method;
    }
  }
  // Nothing reached the analyser, and the plan is the one before.
  EXPECT_TRUE(sim.Commands().empty()) << sim.Commands().size();
  ASSERT_EQ(b.invoke(o, "GetInfo", std::vector<VornCVariant>{S("FREQPLAN")}.data(), 1, &r), VORN_CALL_OK);
  EXPECT_EQ(r.text, plan);
  EXPECT_EQ(unchanged(), before);
  b.release(o);
}

}  // namespace
}  // namespace vorn::remote::test
