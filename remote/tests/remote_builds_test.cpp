// The three builds as a client loads them: dlopen, the C interface, one library state
// per build and per thread, on the simulated analyser.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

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
  bool Ok() const { return handle && create && release && invoke && invokeId && dispatchId && useDriver; }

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

TEST(RemoteBuilds, ThreeBuildsLoadSideBySideWithTheirOwnStates) {
  TempDocuments docs;
  ManualClock clock;
  AnalyserSim sim;
  InstallPlanCommands(sim);
  LoadAnalyserTables(sim, 3);
  SimDriver driver(clock);
  driver.Attach(sim);

  Build b0("VornControl3", "VornVNA_3"), b1("VornControl3_1", "VornVNA_3_1"),
      b2("VornControl3_2", "VornVNA_3_2");
  ASSERT_TRUE(b0.Ok() && b1.Ok() && b2.Ok()) << dlerror();
  for (Build* b : {&b0, &b1, &b2}) b->useDriver(&driver, &clock);

  void* a = b0.create();
  void* a2 = b0.create();
  void* c = b1.create();
  EXPECT_EQ(b0.Call(a, "DLLVer"), "V1.5 Oct 2021");
  EXPECT_EQ(b2.Call(a, "dllver"), "V1.5 Oct 2021");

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
  Build b("VornControl3_2", "VornVNA_3_2");
  ASSERT_TRUE(b.Ok()) << dlerror();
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

}  // namespace
}  // namespace vorn::remote::test
