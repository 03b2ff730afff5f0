// A client of libSynvex01_vorn.so as a program would use it: loaded with dlopen, driven
// through the C interface alone, with the simulated synthesizer of the test host.

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "siggen/include/synvex01_vorn.h"

namespace {

// The entry points are fetched by name at run time. Taking the pointer types from the header's
// declarations keeps them in step with the interface without linking to the library.
struct Api {
  void* host = nullptr;
  void* lib = nullptr;
  decltype(&Synvex01_Create) create = nullptr;
  decltype(&Synvex01_Release) release = nullptr;
  decltype(&Synvex01_Invoke) invoke = nullptr;
  decltype(&Synvex01_InvokeDispId) invokeId = nullptr;
  decltype(&Synvex01_GetDispId) dispId = nullptr;
  int (*simState)(char*, int) = nullptr;
  int (*simControl)(const char*) = nullptr;

  Api() {
    // The host must be loaded first and globally: only then can the library, loaded next, resolve
    // symbols against it. The library itself stays local, so its own symbols do not join the
    // global scope.
    host = dlopen(SYNVEX_SIM_HOST, RTLD_NOW | RTLD_GLOBAL);
    lib = dlopen(SYNVEX01_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    // Leaves every pointer null, which ok() then reports to the tests.
    if (!host || !lib) return;
    create = reinterpret_cast<decltype(create)>(dlsym(lib, "Synvex01_Create"));
    release = reinterpret_cast<decltype(release)>(dlsym(lib, "Synvex01_Release"));
    invoke = reinterpret_cast<decltype(invoke)>(dlsym(lib, "Synvex01_Invoke"));
    invokeId = reinterpret_cast<decltype(invokeId)>(dlsym(lib, "Synvex01_InvokeDispId"));
    dispId = reinterpret_cast<decltype(dispId)>(dlsym(lib, "Synvex01_GetDispId"));
    simState = reinterpret_cast<decltype(simState)>(dlsym(host, "vorn_synth_sim_state"));
    simControl = reinterpret_cast<decltype(simControl)>(dlsym(host, "vorn_synth_sim_control"));
  }
  bool ok() const { return create && release && invoke && invokeId && dispId && simState; }
};

Api& Lib() {
  // Loaded once, on first use, and shared by all tests and threads; neither library is unloaded
  // again.
  static Api api;
  return api;
}

Synvex01Arg Num(double v) { return Synvex01Arg{SYNVEX01_ARG_NUMBER, v, nullptr}; }
Synvex01Arg Text(const char* t) { return Synvex01Arg{SYNVEX01_ARG_TEXT, 0.0, t}; }

struct Call {
  int status;
  std::string text;
};

// The text is taken only from a successful call, since on a failure the buffer need not have been
// filled. With 256 bytes, answers up to 255 characters arrive whole.
Call Invoke(Synvex01Object* o, const char* method, std::vector<Synvex01Arg> args = {}) {
  char buf[256];
  buf[0] = '\0';
  const int st = Lib().invoke(o, method, args.data(), static_cast<int>(args.size()), buf,
                              sizeof buf);
  return {st, st >= 0 ? std::string(buf) : std::string()};
}

struct SimState {
  int running = 0;
  double f1 = 0, level1 = 0, f2 = 0, level2 = 0;
  int bandOk = 0, serial = 0, phase = 0, listMode = 0, trigger = 0;
  std::string runPrefix;
  int runCount = 0;
  size_t extAmWords = 0;
};

SimState State() {
  char buf[256];
  Lib().simState(buf, sizeof buf);
  SimState s;
  char prefix[8] = "";
  // The order of the conversions must match the line the simulator prints. Fields that cannot be
  // read keep their zeros, and %7s leaves room for the terminator in prefix[8].
  std::sscanf(buf, "%d %lf %lf %lf %lf %d %d %d %d %d %7s %d %zu", &s.running, &s.f1, &s.level1,
              &s.f2, &s.level2, &s.bandOk, &s.serial, &s.phase, &s.listMode, &s.trigger, prefix,
              &s.runCount, &s.extAmWords);
  s.runPrefix = prefix;
  return s;
}

class DlopenClient : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Lib().ok()) << dlerror();
    object = Lib().create();
    ASSERT_NE(object, nullptr);
  }
  // The connection belongs to the thread, not to the object, so releasing the object alone would
  // leave the next test with a synthesizer already open. The close comes first because it needs a
  // live handle.
  void TearDown() override {
    if (object) {
      Invoke(object, "CloseSigGen");
      Lib().release(object);
    }
  }
  Synvex01Object* object = nullptr;
};

// A client driving the simulated synthesizer for long: the host's logs stay bounded,
// as those of the analyser's simulated build.
TEST_F(DlopenClient, TheSimulatorsLogsStayBoundedOverALongRun) {
  // Looked up here and not in Api, so only this test depends on the symbol.
  auto logs = reinterpret_cast<void (*)(size_t*, size_t*)>(dlsym(Lib().host, "vorn_synth_sim_logs"));
  ASSERT_NE(logs, nullptr);
  ASSERT_NE(Invoke(object, "FND").status, -1);
  // Each pass sends a record write and a run command, about 6000 commands in all, well past the
  // limit of 2048 checked below.
  for (int k = 0; k < 3000; ++k)
    ASSERT_EQ(Invoke(object, "SetFrequency", {Num(1000 + k % 7), Num(0)}).text, "OK");
  size_t calls = 0, commands = 0;
  logs(&calls, &commands);
  EXPECT_GT(calls, 0u);
  EXPECT_GT(commands, 0u);
  EXPECT_LE(calls, 2048u);
  EXPECT_LE(commands, 2048u);
}

TEST_F(DlopenClient, FindsTheSimulatedSynthesizerAndSetsTheCwOutput) {
  const Call found = Invoke(object, "FND");
  // On success the status is the length of the text, so the two must agree.
  ASSERT_EQ(found.status, static_cast<int>(found.text.size()));
  EXPECT_EQ(found.text, std::to_string(State().serial));

  EXPECT_EQ(Invoke(object, "SetFrequency", {Num(1000), Num(0)}).text, "OK");
  const SimState s = State();
  EXPECT_EQ(s.running, 1);
  EXPECT_NEAR(s.f1, 1e9, 1.0);
  EXPECT_NEAR(s.level1, 0.0, 0.05);
  // 1000 MHz plus the offset of 4.1 MHz; no correction of SecondSynthFreq applies this far up. The
  // 3 dBm below is the fixed level of the second synthesizer.
  EXPECT_NEAR(s.f2, 1004.1e6, 5.0);
  EXPECT_NEAR(s.level2, 3.0, 0.05);
  EXPECT_EQ(s.bandOk, 1);

  // Texts that are numbers are taken as numbers; the dispatch id reaches the same method.
  EXPECT_EQ(Invoke(object, "setfrequency", {Text(" 2500.5 "), Text("-7.5")}).text, "OK");
  EXPECT_NEAR(State().f1, 2500.5e6, 10.0);
  EXPECT_NEAR(State().level1, -7.5, 0.05);
  EXPECT_EQ(Lib().dispId("SetPhase"), SYNVEX01_DISPID_BASE + 6);
  char buf[64];
  // 90 degrees make a phase word of 90 x 16384 / 360 = 4096. The divisor then follows from the CW
  // frequency, 2500.5 MHz since the call above.
  Synvex01Arg ph = Num(90);
  // The return value 2 is the length of "OK".
  EXPECT_EQ(Lib().invokeId(object, SYNVEX01_DISPID_BASE + 6, &ph, 1, buf, sizeof buf), 2);
  EXPECT_STREQ(buf, "OK");
  EXPECT_EQ(State().phase, 41);  // 4096 / 100 in the 2-4 GHz band

  EXPECT_EQ(Invoke(object, "LockStatus").text, "Locked");
  // Both bits that ReadLockByte keeps (AND 5) are set. The status is put back to 0 at the end so
  // that it does not carry over into later calls.
  Lib().simControl("status 5");
  EXPECT_EQ(Invoke(object, "LockStatus").text, "PLL and AGC Unlocked!");
  Lib().simControl("status 0");
}

TEST_F(DlopenClient, AnswersWithoutAnInstrument) {
  struct Case {
    const char* method;
    std::vector<Synvex01Arg> args;
    const char* answer;
  };
  // Covers every method except FND and FNDSN, before any find has run. Each gives its text as a
  // normal result; ClearFPlan and DLLVer need no synthesizer and answer as usual.
  const std::vector<Case> cases = {
      {"CloseSigGen", {}, "Error. No instrument found."},
      {"GenOff", {}, "Error. No instrument found."},
      {"SetSigGen", {Text("CW"), Num(1000), Num(0), Num(0), Num(0), Num(0)},
       "Error. No instrument found."},
      {"ShowUI", {}, "Error. No instrument connected."},
      {"SetFrequency", {Num(1000), Num(0)}, "Error. No instrument connected."},
      {"SetPhase", {Num(45)}, "Error. No instrument connected."},
      {"ReadFplan", {Text("plan.txt")}, "Error. No instrument connected."},
      {"SetFreqPlan", {Num(1000), Num(1), Num(101), Num(100), Num(-10)},
       "Error. No instrument connected."},
      {"GoFreqSweep", {}, "Error. No instrument connected."},
      {"LockStatus", {}, "Error. No instrument connected."},
      {"ClearFPlan", {}, "OK"},
      {"DLLVer", {}, "V1.0 Jan 2019"},
  };
  for (const Case& c : cases) {
    const Call r = Invoke(object, c.method, c.args);
    EXPECT_GE(r.status, 0) << c.method;
    EXPECT_EQ(r.text, c.answer) << c.method;
  }
  // Failures of the call itself are statuses, never exceptions.
  EXPECT_EQ(Invoke(object, "NoSuchMethod").status, SYNVEX01_E_UNKNOWN_METHOD);
  // The argument count is compared before the method runs, so this is a status although no
  // synthesizer is connected yet.
  EXPECT_EQ(Invoke(object, "SetPhase").status, SYNVEX01_E_ARG_COUNT);
  // A find is needed from here on: without a connection the methods answer with their text before
  // they convert anything, and the two conversion failures below would not occur.
  EXPECT_EQ(Invoke(object, "FND").text, std::to_string(State().serial));
  EXPECT_EQ(Invoke(object, "SetFrequency", {Text("abc"), Num(0)}).status,
            SYNVEX01_E_TYPE_MISMATCH);
  // SETTRIGGER takes a 16-bit mode, which 1e9 exceeds.
  EXPECT_EQ(Invoke(object, "SetSigGen", {Text("SETTRIGGER"), Num(1e9), Num(0), Num(0), Num(0),
                                         Num(0)}).status,
            SYNVEX01_E_OVERFLOW);
  // The missing handle is refused first, so the null buffer and arguments play no part.
  EXPECT_EQ(Lib().invoke(nullptr, "FND", nullptr, 0, nullptr, 0), SYNVEX01_E_NULL);
}

// Handles that are not live: released (also twice), never created, or pointing at
// zeroed memory. Each is refused with the null-object status, a release of one does
// nothing, and the live object keeps working.
TEST_F(DlopenClient, HandlesThatAreNotLiveAreRefused) {
  Synvex01Object* released = Lib().create();
  ASSERT_EQ(Invoke(released, "DLLVer").text, "V1.0 Jan 2019");
  Lib().release(released);
  // The second release finds no such handle in the table and has nothing to do.
  Lib().release(released);
  Synvex01Object* newer = Lib().create();  // never the released handle again
  EXPECT_NE(newer, released);
  // Zeroed, aligned memory large enough to be read as an object: the refusal has to come from the
  // handle table, not from a crash or from the contents.
  alignas(16) static unsigned char zeros[128] = {};
  int stackObject = 0;
  char buf[16];
  for (void* bad : {static_cast<void*>(released), static_cast<void*>(zeros), static_cast<void*>(&stackObject)}) {
    auto* o = static_cast<Synvex01Object*>(bad);
    EXPECT_EQ(Invoke(o, "DLLVer").status, SYNVEX01_E_NULL);
    EXPECT_EQ(Lib().invokeId(o, SYNVEX01_DISPID_BASE + 11, nullptr, 0, buf, sizeof buf), SYNVEX01_E_NULL);
    Lib().release(o);
  }
  // The refused calls and releases must not have touched the entries of live objects.
  EXPECT_EQ(Invoke(object, "DLLVer").text, "V1.0 Jan 2019");
  EXPECT_EQ(Invoke(newer, "DLLVer").text, "V1.0 Jan 2019");
  Lib().release(newer);
}

TEST_F(DlopenClient, TwoThreadsKeepTwoStates) {
  // This thread finds its synthesizer; another thread has its own state and its own
  // synthesizer, and sees nothing of this one.
  ASSERT_EQ(Invoke(object, "FND").text, std::to_string(State().serial));
  // A frequency other than the second thread's, so that a mix-up of the two states would show at
  // the end.
  ASSERT_EQ(Invoke(object, "SetFrequency", {Num(1500), Num(5)}).text, "OK");
  const int mine = State().serial;

  std::string before, found, after;
  int theirs = 0;
  double theirFreq = 0;
  // The simulator's state is read inside the thread, because State() answers for the synthesizer
  // of the thread that asks. The results are only compared after join, so the captured variables
  // need no lock.
  std::thread other([&] {
    Synvex01Object* o = Lib().create();
    // Called before this thread's own find: the connection made by the main thread must not count
    // here.
    before = Invoke(o, "SetFrequency", {Num(100), Num(0)}).text;
    found = Invoke(o, "FND").text;
    after = Invoke(o, "SetFrequency", {Num(100), Num(0)}).text;
    theirs = State().serial;
    theirFreq = State().f1;
    // Has to be done in this thread, as TearDown closes only the main thread's synthesizer.
    Invoke(o, "CloseSigGen");
    Lib().release(o);
  });
  other.join();

  EXPECT_EQ(before, "Error. No instrument connected.");
  EXPECT_EQ(found, std::to_string(theirs));
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(after, "OK");
  EXPECT_NEAR(theirFreq, 100e6, 1.0);
  EXPECT_NEAR(State().f1, 1500e6, 1.0);  // this thread's synthesizer untouched
}

TEST_F(DlopenClient, AFailedOpenAnswersZero) {
  // Makes the open fail, so FinishFind returns serial number 0. "0" is a valid text and the call
  // itself succeeds; only the value tells the client that nothing was found.
  Lib().simControl("fail-open");
  EXPECT_EQ(Invoke(object, "FND").text, "0");
  EXPECT_EQ(Invoke(object, "SetFrequency", {Num(1000), Num(0)}).text,
            "Error. No instrument connected.");
}

// One scripted run of the multi-mode entry's modes through the C interface.
TEST_F(DlopenClient, MultiModeScript) {
  ASSERT_EQ(Invoke(object, "FND").text, std::to_string(State().serial));
  // SetSigGen is dispatched only with exactly six arguments, so the shorter steps are filled up
  // with empty ones: PHASE with two values gets three.
  auto mode = [&](std::vector<Synvex01Arg> args) {
    while (args.size() < 6) args.push_back(Synvex01Arg{SYNVEX01_ARG_EMPTY, 0, nullptr});
    return Invoke(object, "SetSigGen", args);
  };
  // A null check means that only the answer is compared.
  struct Step {
    std::vector<Synvex01Arg> args;
    const char* answer;
    std::function<void(const SimState&)> check;
  };
  // Plan files of the three kinds.
  const std::string dir = (std::filesystem::temp_directory_path() /
                           ("synvex_client_" + std::to_string(::getpid())))
                              .string();
  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  std::filesystem::create_directories(dir);
  const std::string freqPlan = dir + "/f.dat";
  const std::string levelPlan = dir + "/l.dat";
  const std::string complexPlan = dir + "/c.dat";
  // Each plan line starts with its point number. Three points here and two in the level plan are
  // what the run counts of the sweeps are compared with below; the complex plan gives phase, then
  // level.
  std::ofstream(freqPlan) << "[FREQUENCYSWEEP]\n[LEVEL]\n-10\n[DWELL]\n100\n[PLAN]\n1, 100\n2, 200\n3, 300\n";
  std::ofstream(levelPlan) << "[LEVELSWEEP]\n[FREQUENCY]\n1000\n[DWELL]\n100\n[PLAN]\n1, 0\n2, -5\n";
  std::ofstream(complexPlan) << "[COMPLEXSWEEP]\n[FREQUENCY]\n1000\n[DWELL]\n100\n[PLAN]\n1, 0, 0\n2, 90, -3\n";
  // The order matters, since the steps share one state. The trigger mode is set to 2 just before
  // FM so that the return to 0 can be seen, and each plan is read before its sweep runs.
  const std::vector<Step> script = {
      {{Text("cw"), Num(3000), Num(-7.25)}, "OK",
       [](const SimState& s) {
         EXPECT_NEAR(s.f1, 3e9, 5.0);
         // -7.25 lies halfway between two tenths and goes to the even one; -7.3 would miss the
         // tolerance of 0.05.
         EXPECT_NEAR(s.level1, -7.2, 0.05);  // rounded to one decimal
       }},
      {{Text("PHASE"), Num(1000), Num(90)}, "OK", [](const SimState& s) { EXPECT_EQ(s.phase, 82); }},
      {{Text("SETTRIGGER"), Num(2)}, "OK", [](const SimState& s) { EXPECT_EQ(s.trigger, 2); }},
      {{Text("FM"), Num(1000), Num(50), Num(0), Text("400Hz"), Text("ON")}, "OK",
       [](const SimState& s) {
         EXPECT_EQ(s.listMode, 1);
         EXPECT_EQ(s.runPrefix, "X");
         EXPECT_EQ(s.runCount, 72);
         EXPECT_EQ(s.trigger, 0);  // every modulation start runs free
       }},
      {{Text("FM"), Num(1000), Num(50), Num(0), Text(""), Text("OFF")}, "OK",
       [](const SimState& s) { EXPECT_EQ(s.listMode, 0); }},
      {{Text("FMEXT"), Num(100), Num(40), Num(0), Text("ON")}, "OK",
       [](const SimState& s) { EXPECT_EQ(s.listMode, 1); }},
      {{Text("AM"), Num(1000), Num(30), Num(0), Text("1KHZ"), Text("ON")}, "OK",
       [](const SimState& s) { EXPECT_EQ(s.runCount, 36); }},
      {{Text("AMEXT"), Num(1000), Num(30), Num(0), Text("ON")}, "OK",
       [](const SimState& s) { EXPECT_EQ(s.extAmWords, 4096u); }},
      {{Text("AM"), Num(1000), Num(95), Num(0), Text(""), Text("ON")},
       "Error. Modulation depth is 5-90%.", nullptr},
      {{Text("FREQHOP"), Num(1000), Num(1010), Num(0), Num(100), Text("ON")}, "OK",
       [](const SimState& s) {
         // Two records, one for each of the two frequencies.
         EXPECT_EQ(s.runPrefix, "YB");
         EXPECT_EQ(s.runCount, 2);
       }},
      {{Text("PHASEHOP"), Num(0), Num(90), Num(100), Text("ON")}, "OK", nullptr},
      {{Text("LEVELHOP"), Num(1000), Num(0), Num(-10), Num(100), Text("ON")}, "OK",
       [](const SimState& s) {
         EXPECT_EQ(s.listMode, 15);
         EXPECT_EQ(s.runPrefix, "X");
       }},
      {{Text("READFREQPLAN"), Text(freqPlan.c_str())}, "OK", nullptr},
      {{Text("FREQSWEEP"), Text("on")}, "OK",
       [](const SimState& s) {
         // The lower-case "on" also shows that the sweep modes ignore letter case, and the count
         // of 3 that the whole file arrived.
         EXPECT_EQ(s.runPrefix, "YB");
         EXPECT_EQ(s.runCount, 3);
       }},
      {{Text("READPOWERPLAN"), Text(levelPlan.c_str())}, "OK", nullptr},
      {{Text("LEVSWEEP"), Text("on")}, "True",
       [](const SimState& s) { EXPECT_EQ(s.runCount, 2); }},
      {{Text("READCOMPLEXPLAN"), Text(complexPlan.c_str())}, "OK", nullptr},
      {{Text("COMPLEXSWEEP"), Text("ON")}, "OK",
       [](const SimState& s) { EXPECT_EQ(s.runPrefix, "YD"); }},
      {{Text("STEPTRIGGER"), Num(1)}, "OK", nullptr},
      {{Text("NOSUCHMODE")}, "", nullptr},
  };
  for (const Step& step : script) {
    const Call r = mode(step.args);
    EXPECT_EQ(r.text, step.answer) << step.args[0].text;
    // Read after each step, because the next one overwrites the simulator's state.
    if (step.check) step.check(State());
  }
  EXPECT_EQ(Invoke(object, "GenOff").text, "OK");
  // Off means the parking point: the output goes to 193 MHz, the frequency WriteParkPoint uses.
  EXPECT_NEAR(State().f1, 193e6, 1.0);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(Invoke(object, "ShowUI").text, "OK");  // no window system here: stays hidden
}

// Waits for a child process, at most limitSeconds (SIGCHLD blocked by the caller); a
// child that has not ended by then is killed and false returned.
bool WaitBounded(pid_t pid, int& status, int limitSeconds) {
  // A fixed end time on the steady clock: early wake-ups only shorten the next wait and never
  // extend the limit, and a change of the system time has no effect.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  sigset_t child;
  sigemptyset(&child);
  sigaddset(&child, SIGCHLD);
  for (;;) {
    // Asked before each wait, so a child that ended before the call is noticed without waiting for
    // a signal.
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
      kill(pid, SIGKILL);
      // After SIGKILL the child is sure to end, so this blocking wait is short; it collects the
      // child so that no zombie stays behind.
      waitpid(pid, &status, 0);
      return false;
    }
    // timespec takes whole seconds and the rest apart: 59.5 s become 59 and 500000000.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    // Since SIGCHLD is blocked, one that arrives between waitpid and this call stays pending and
    // ends the wait at once. Unblocked, it could be lost and the wait would last to the limit.
    sigtimedwait(&child, nullptr, &wait);  // returns when a child ends
  }
}

// A client whose threads still call the library while the process ends (the exit
// handlers run meanwhile) ends cleanly every time, and never hangs.
TEST(DlopenLibrary, AClientEndingWhileItsThreadsCallEndsCleanly) {
  constexpr int kRuns = 40;
  constexpr int kLimitSeconds = 60;  // a run takes well under a second, also instrumented
  sigset_t child, before, none;
  sigemptyset(&child);
  sigaddset(&child, SIGCHLD);
  sigemptyset(&none);
  // Must happen before the first spawn, as WaitBounded relies on it; the old mask is kept for the
  // end.
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &child, &before), 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A child would otherwise inherit the blocked SIGCHLD; with this flag it starts with the empty
  // mask.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setsigmask(&attr, &none);
  int clean = 0;
  std::string failures;
  for (int run = 0; run < kRuns; ++run) {
    // A writable copy, because argv takes char* and not const char*.
    char path[] = SYNVEX_EXIT_CLIENT;
    char* argv[] = {path, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, path, nullptr, &attr, argv, environ), 0);
    int status = 0;
    if (!WaitBounded(pid, status, kLimitSeconds)) {
      failures += " hung";
      break;  // the next runs would hang as well
    }
    // A run counts only when the process ended by itself with status 0. Signals and other codes
    // are collected, so the final message shows how every failed run ended.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      ++clean;
    } else {
      failures += WIFSIGNALED(status) ? " signal " + std::to_string(WTERMSIG(status))
                                      : " status " + std::to_string(WEXITSTATUS(status));
    }
  }
  posix_spawnattr_destroy(&attr);
  // The mask belongs to the thread and would stay blocked for the tests that follow.
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  EXPECT_EQ(clean, kRuns) << failures;
}

TEST(DlopenLibrary, ExportsOnlyItsInterface) {
  ASSERT_TRUE(Lib().ok());
  EXPECT_NE(dlsym(Lib().lib, "Synvex01_StatusText"), nullptr);
  // Internal code stays hidden: neither the link nor the shared runtime layer leaks.
  EXPECT_EQ(dlsym(Lib().lib, "_ZN4vorn9SynthLink8OpenSynthERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"), nullptr);
  // Both lookups use mangled names, which encode the parameter types. When such a function changes
  // its signature the name here has to follow, or the lookup gives null whether the symbol is
  // hidden or not.
  EXPECT_EQ(dlsym(Lib().lib, "_ZN4vorn10GeneralTextEd"), nullptr);
  // The class is there for C++ clients.
  EXPECT_NE(dlsym(Lib().lib, "_ZN14Synvex_01_vorn3FNDEv"), nullptr);
}

}  // namespace
