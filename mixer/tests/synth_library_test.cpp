// The library synthesizer as LO source, loaded at run time through its C interface. The
// library loaded here is a stand-in with the same interface (tests/fake_synth).

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "mixer/synth_library.h"
#include "mixer/tests/mixer_rig.h"

namespace vorn::test {
namespace {

struct Arg {
  int type;
  double number;
  const char* text;
};

// Talks to the stand-in's test methods through its own handle (the same loaded copy).
class StandIn {
public:
  StandIn() : h_(::dlopen(VORN_TEST_SYNTH_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
    if (!h_) return;
    create_ = reinterpret_cast<void* (*)()>(::dlsym(h_, "Synvex01_Create"));
    release_ = reinterpret_cast<void (*)(void*)>(::dlsym(h_, "Synvex01_Release"));
    invoke_ = reinterpret_cast<int (*)(void*, const char*, const Arg*, int, char*, int)>(::dlsym(h_, "Synvex01_Invoke"));
  }
  ~StandIn() {
    if (h_) ::dlclose(h_);
  }
  bool ok() const { return create_ && release_ && invoke_; }
  std::string Call(const char* method, double arg = 0, int count = 0) {
    void* o = create_();
    const Arg a{1, arg, nullptr};
    char buf[1024];
    invoke_(o, method, &a, count, buf, sizeof buf);
    release_(o);
    return buf;
  }

private:
  void* h_;
  void* (*create_)() = nullptr;
  void (*release_)(void*) = nullptr;
  int (*invoke_)(void*, const char*, const Arg*, int, char*, int) = nullptr;
};

TEST(SynthLibrary, UsedAsLoSourceThroughItsCInterface) {
  StandIn standIn;
  ASSERT_TRUE(standIn.ok());
  standIn.Call("TestSetSerial", 4321, 1);
  std::shared_ptr<SynthLibrary> lib = SynthLibrary::Load(VORN_TEST_SYNTH_LIBRARY);
  MixerRig rig;
  rig.sel = std::make_unique<SelectInstrumentController>(
      rig.state, rig.ext, InstrumentLinks{nullptr, [lib] { return lib->CreateObject(); }}, rig.svc.Get());
  rig.sel->Form_Load();
  rig.Apply(4, kInternalMeter);
  ASSERT_EQ(rig.ext.ExtInstrReady, -1);
  EXPECT_EQ(rig.sel->LoFoundText, "VornSource WS506, SN:4321");
  EXPECT_EQ(rig.sel->SetLOSigGen(1.5e9, -10.0), 1);
  EXPECT_EQ(rig.sel->CloseLOSigGen(), 1);
  EXPECT_EQ(rig.ext.ExtInstrReady, 0);
  // A second close: the library answers a failure, the result says so.
  EXPECT_EQ(rig.sel->CloseLOSigGen(), -1);
  EXPECT_EQ(standIn.Call("TestLog"), "FND\nSetFrequency 1500 -10\nCloseSigGen\nCloseSigGen\n");
}

TEST(SynthLibrary, NoneConnectedAndNotInstalled) {
  StandIn standIn;
  ASSERT_TRUE(standIn.ok());
  standIn.Call("TestSetSerial", 0, 1);
  auto lib = SynthLibrary::Load(VORN_TEST_SYNTH_LIBRARY);
  MixerRig rig;
  rig.sel = std::make_unique<SelectInstrumentController>(
      rig.state, rig.ext, InstrumentLinks{nullptr, [lib] { return lib->CreateObject(); }}, rig.svc.Get());
  rig.Apply(4, kInternalMeter);
  EXPECT_EQ(rig.svc.prompter.MessageTexts(),
            std::vector<std::string>{"No LO source found. Check selection / connection."});
  standIn.Call("TestSetSerial", 4321, 1);

  EXPECT_THROW(SynthLibrary::Load("/nonexistent/libSynvex01_vorn.so"), std::runtime_error);
  // A library without the entry points is refused.
  EXPECT_THROW(SynthLibrary::Load("libm.so.6"), std::runtime_error);
  // The program's own factory: a missing library is the DLL message.
  MixerRig missing;
  missing.sel = std::make_unique<SelectInstrumentController>(
      missing.state, missing.ext,
      InstrumentLinks{nullptr, [] { return SynthLibrary::Load("/nonexistent/lib.so")->CreateObject(); }},
      missing.svc.Get());
  missing.Apply(4, kInternalMeter);
  EXPECT_EQ(missing.svc.prompter.MessageTexts().at(0),
            "Error communicating with instrument. Ensure DLL library is installed and instrument connected.");
}

}  // namespace
}  // namespace vorn::test
