// The library synthesizer as LO source: the real signal-generator library, loaded at run
// time through its C interface, driving the simulated synthesizer of the test host.

#include <gtest/gtest.h>

#include <filesystem>

#include "mixer/gui/mixer_windows.h"
#include "mixer/tests/mixer_rig.h"
#include "mixer/tests/synth_host.h"

namespace vorn::test {
namespace {

constexpr int kLibrarySynth = 4;

struct LibraryRig : MixerRig {
  explicit LibraryRig(std::function<std::unique_ptr<SynthObject>()> make) {
    InstrumentLinks links;
    links.makeSynth = std::move(make);
    sel = std::make_unique<SelectInstrumentController>(state, ext, std::move(links), svc.Get());
    sel->Form_Load();
  }
};

class RealSynthLibrary : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(host.ok()) << ::dlerror();
    lib = SynthHost::Library();
  }
  void TearDown() override {
    // The library keeps its instrument per thread: leave it closed for the next test.
    host.Control("plug");
    if (lib) {
      auto o = lib->CreateObject();
      o->FND();
      o->CloseSigGen();
    }
  }
  std::function<std::unique_ptr<SynthObject>()> Factory() {
    return [l = lib] { return l->CreateObject(); };
  }
  SynthHost host;
  std::shared_ptr<SynthLibrary> lib;
};

TEST_F(RealSynthLibrary, FoundSetAndClosedThroughTheInstrumentWindow) {
  LibraryRig rig(Factory());
  rig.Apply(kLibrarySynth, kInternalMeter);
  ASSERT_EQ(rig.ext.ExtInstrReady, -1);
  const std::vector<std::string> applied = rig.svc.prompter.MessageTexts();
  EXPECT_EQ(applied, std::vector<std::string>{
                         "Remember to set the port 2 cable loss value. See the Instrument drop down menu."});
  EXPECT_EQ(rig.sel->LoFoundText, "VornSource WS506, SN:" + std::to_string(host.State().serial));
  EXPECT_EQ(rig.ext.LOFreqLimits, (std::array<double, 2>{300e3, 8e9}));

  // Each setting reaches the synthesizer's output: frequency in MHz, level in dBm.
  struct Setting {
    double hz, dBm;
  } settings[] = {{1.5e9, -10.0}, {6010e6, 10.0}, {300e3, 0.0}, {7.9e9, 5.5}};
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.hz);
    EXPECT_EQ(rig.sel->SetLOSigGen(s.hz, s.dBm), 1);
    const SynthHostState st = host.State();
    EXPECT_TRUE(st.running);
    EXPECT_NEAR(st.freqHz, s.hz, 1.0);
    EXPECT_NEAR(st.levelDbm, s.dBm, 0.05);
  }
  // The window's "Set" button takes the boxes.
  rig.sel->FreqText = "2500.5";
  rig.sel->LevelText = "-7.5";
  rig.sel->Set_Click();
  EXPECT_NEAR(host.State().freqHz, 2500.5e6, 10.0);
  EXPECT_NEAR(host.State().levelDbm, -7.5, 0.05);

  EXPECT_EQ(rig.sel->CloseLOSigGen(), 1);
  EXPECT_EQ(rig.ext.ExtInstrReady, 0);
  // Closed: the library refuses a setting and a second close, and the window says so.
  EXPECT_EQ(rig.sel->SetLOSigGen(1e9, 0.0), -1);
  EXPECT_EQ(rig.sel->CloseLOSigGen(), -1);
  EXPECT_EQ(rig.svc.prompter.MessageTexts(), applied);
}

// The program loads the library under its run-time name from lib/ beside its bin/ (a test
// runs from the build tree's bin/, whose lib/ holds the library built).
TEST(SynthLibraryName, TheLibraryBesideTheProgramIsFoundByItsRunTimeName) {
  const std::filesystem::path built(VORN_SYNVEX01_LIBRARY);
  EXPECT_TRUE(std::filesystem::exists(built.parent_path() / kSynthLibraryName)) << built;
  EXPECT_NO_THROW(SynthLibrary::Load());
}

TEST_F(RealSynthLibrary, NothingConnectedAndNoLibrary) {
  host.Control("unplug");
  LibraryRig rig(Factory());
  rig.Apply(kLibrarySynth, kInternalMeter);
  EXPECT_EQ(rig.ext.ExtInstrReady, 0);
  EXPECT_EQ(rig.svc.prompter.MessageTexts(),
            std::vector<std::string>{"No LO source found. Check selection / connection."});
  host.Control("plug");

  EXPECT_THROW(SynthLibrary::Load("/nonexistent/libSynvex01_vorn.so"), std::runtime_error);
  // A library without the entry points is refused.
  EXPECT_THROW(SynthLibrary::Load("libm.so.6"), std::runtime_error);
  // A missing library is the window's library message.
  LibraryRig missing([] { return SynthLibrary::Load("/nonexistent/lib.so")->CreateObject(); });
  missing.Apply(kLibrarySynth, kInternalMeter);
  EXPECT_EQ(missing.svc.prompter.MessageTexts().at(0),
            "Error communicating with instrument. Ensure DLL library is installed and instrument connected.");
}

TEST_F(RealSynthLibrary, TheProgramFindsTheLibraryBesideItself) {
  // The program's own back ends load the library from lib/ beside bin/, as installed.
  ProgramInstrumentLinks program(nullptr);
  LibraryRig rig(program.links.makeSynth);
  rig.Apply(kLibrarySynth, kInternalMeter);
  ASSERT_EQ(rig.ext.ExtInstrReady, -1);
  EXPECT_EQ(rig.sel->SetLOSigGen(1234.5e6, 3.0), 1);
  EXPECT_NEAR(host.State().freqHz, 1234.5e6, 1.0);
  EXPECT_EQ(rig.sel->CloseLOSigGen(), 1);
}

}  // namespace
}  // namespace vorn::test
