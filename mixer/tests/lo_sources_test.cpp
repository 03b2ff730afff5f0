/*
 * Drives the instrument selection dialog of a MixerRig against simulated LO sources and power
 * meters, and checks what reaches the instruments and what the user sees. Apply searches for the
 * chosen source and meter and leaves the outcome in rig.ext. SetLOSigGen and CloseLOSigGen then
 * work on the source that was found, and the simulations keep a record of the commands. A record
 * holds the connect traffic too, so tests that look at a single setting clear it after Apply. In
 * the result fields -1 stands for yes and 0 for no.
 */
#include <gtest/gtest.h>

#include "mixer/tests/mixer_rig.h"
#include "mixer/tests/test_libraries.h"

namespace vorn::test {
namespace {

// The texts are compared whole, so a change of wording in the dialog has to be repeated here.
constexpr const char* kNoLo = "No LO source found. Check selection / connection.";
constexpr const char* kDllError =
    "Error communicating with instrument. Ensure DLL library is installed and instrument connected.";
constexpr const char* kIoError = "Error communicating with instrument. Ensure IO library is installed.";

using Strings = std::vector<std::string>;

// Entries 0 to 3 share the generator simulation, 4 uses the synthesizer and 5 and 6 the TGR6000
// command set. The setting is given in Hz but sent in MHz, so 1.5e9 goes out as 1500. The return
// values differ by source: entry 6 gives -1 for a setting that did go out, and only entry 4 drops
// the ready flag on closing.
TEST(LoSources, EachEntryFoundSetAndClosedOnItsSimulation) {
  struct Case {
    int entry;
    std::string found;     // upper "Instrument found" box
    Strings setRecord;     // what SetLOSigGen(1.5 GHz, -10 dBm) reached the source as
    int16_t setResult;
    int16_t closeResult;
    int16_t readyAfterClose;
    uint64_t setWaitMs;    // time the setting waited
  } cases[] = {
      {0, "SSG-15G-RC, SN:11906040012", {"Set(1500,-10,0)"}, 1, 1, -1, 4},
      {1, "SSG-15G-RC, SN:11906040012", {"Set(1500,-10,0)"}, 1, 1, -1, 4},
      {2, "SSG-6001RC, SN:11906040012", {"Set(1500,-10,0)"}, 1, 1, -1, 2},
      {3, "SSG-6000RC, SN:11906040012", {"Set(1500,-10,0)"}, 1, 1, -1, 2},
      {4, "VornSource WS506, SN:1234", {"SetFrequency(1500,-10)"}, 1, 1, 0, 0},
      {5, "TGR6000 (USB COM port)", {"FREQ 1500", "DBMLEV -10", "RFON"}, 1, -1, -1, 200},
      {6, "TGR6000 (GPIB address = 11)", {"FREQ 1500", "DBMLEV -10", "RFON"}, -1, -1, -1, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    MixerRig rig;
    rig.Apply(c.entry, kInternalMeter);
    // The remaining checks need a source that was found, so a failed search ends the test here.
    ASSERT_EQ(rig.ext.ExtInstrReady, -1);
    EXPECT_EQ(rig.sel->LoFoundText, c.found);
    // The entry number is also the index into kLoSources, so the order of that table and of these
    // cases must stay in step.
    const auto& lo = kLoSources[static_cast<std::size_t>(c.entry)];
    // Index 0 is the lowest frequency in LOFreqLimits but the highest level in LOLevelLimits.
    EXPECT_EQ(rig.ext.LOFreqLimits[0], lo.lowestHz);
    EXPECT_EQ(rig.ext.LOLevelLimits[0], lo.highestDBm);

    // Drops the connect and preset traffic, so that the records hold the setting alone.
    rig.tgr.commands.clear();
    rig.generator.calls.clear();
    rig.synth.calls.clear();
    // The clock total runs on from the connect, so only the difference belongs to the setting.
    const uint64_t before = rig.svc.clock.TotalSleptMs();
    EXPECT_EQ(rig.sel->SetLOSigGen(1.5e9, -10.0), c.setResult);
    EXPECT_EQ(rig.svc.clock.TotalSleptMs() - before, c.setWaitMs);
    const Strings got = c.entry <= 3 ? rig.generator.calls : c.entry == 4 ? rig.synth.calls : rig.tgr.commands;
    EXPECT_EQ(got, c.setRecord);
    EXPECT_EQ(rig.sel->CloseLOSigGen(), c.closeResult);
    EXPECT_EQ(rig.ext.ExtInstrReady, c.readyAfterClose);
    EXPECT_EQ(rig.ext.ExtInstrFound[0], -1);  // a later setting still reaches the source
  }
}

TEST(LoSources, ConnectSequencesAndPresets) {
  MixerRig rig;
  rig.Apply(2, kInternalMeter);
  EXPECT_EQ(rig.generator.calls, (Strings{"Connect()", "Read_SN", "AfterConnect"}));
  // Closing adds its two steps to the same record, which still begins with the connect sequence.
  rig.sel->CloseLOSigGen();
  EXPECT_EQ(rig.generator.calls, (Strings{"Connect()", "Read_SN", "AfterConnect", "CloseStep1", "CloseStep2"}));

  MixerRig g;
  g.Apply(6, kInternalMeter);
  // Opened at the address with 1 s time-out, EOI on, no end-of-string mode; preset to
  // 500 MHz (written with two blanks) and +7 dBm.
  ASSERT_EQ(g.gpib.opened.size(), 1u);
  const auto& o = g.gpib.opened[0];
  // The first 11 is the address and the second the GPIB code for a 1 s time-out; they are equal by
  // chance.
  EXPECT_EQ((std::vector<int>{o.board, o.pad, o.sad, o.tmo, o.eot, o.eos}), (std::vector<int>{0, 11, 0, 11, 1, 0}));
  EXPECT_EQ(g.tgr.commands, (Strings{"*CLS", "*IDN?", "FREQ  500", "DBMLEV 7", "RFON"}));
  g.sel->CloseLOSigGen();
  // The return to local shows in this counter, not in the command record.
  EXPECT_EQ(g.tgr.locals, 1);
}

// Numbers go out with up to 15 significant digits and no trailing zeros. The float nearest 10.1 is
// 10.10000038146972..., which gives 10.1000003814697, while the double 10.1 gives back 10.1.
TEST(LoSources, SettingNumbersUseTheGeneralForm) {
  struct Case {
    double hz, dBm;
    Strings sent;
  } cases[] = {
      {1.5e9, -10.0, {"FREQ 1500", "DBMLEV -10", "RFON"}},
      {1234.5e6, 0.0, {"FREQ 1234.5", "DBMLEV 0", "RFON"}},
      // A level held as a 32-bit float (the mixer dialogs' LO level) shows its expansion.
      {1e9, static_cast<float>(10.1), {"FREQ 1000", "DBMLEV 10.1000003814697", "RFON"}},
      {1e9, 10.1, {"FREQ 1000", "DBMLEV 10.1", "RFON"}},
  };
  for (const auto& c : cases) {
    MixerRig rig;
    rig.Apply(5, kInternalMeter);
    rig.tgr.commands.clear();
    rig.sel->SetLOSigGen(c.hz, c.dBm);
    EXPECT_EQ(rig.tgr.commands, c.sent);
  }
}

// Model and interface are filled in by hand, as if a source were known, but no search has run. The
// -1 alone would prove little, since entry 6 also returns it for a setting that went out; the
// empty list of serial opens is the real evidence.
TEST(LoSources, NothingIsSentBeforeASuccessfulSearch) {
  MixerRig rig;
  rig.ext.LOSourceModel = "TGR6000";
  rig.ext.LOSourceIF = "USB_COM";
  EXPECT_EQ(rig.sel->SetLOSigGen(1.5e9, -10.0), -1);
  EXPECT_TRUE(rig.serial.opens.empty());
  rig.sel->Set_Click();
  EXPECT_EQ(rig.svc.prompter.MessageTexts(), Strings{"No source selected."});
}

// A failed driver or library gives its own message first and then the general one for the missing
// source or meter. An instrument that merely does not answer can give the general one alone. When
// only the meter fails, the source stays marked as found but the set-up as a whole is not ready.
TEST(LoSources, ApplyOutcomes) {
  struct Case {
    const char* name;
    // Entry numbers in the two lists; -1 means nothing is selected.
    int lo, meter;
    // Alters the rig before Apply runs; null leaves it as built.
    std::function<void(MixerRig&)> arrange;
    Strings messages;
    int16_t ready;
    // The LO source first, then the power meter.
    std::array<int16_t, 2> found;
    SchemeColour colour;
    const char* cause = nullptr;  // in the log: what failed
  } cases[] = {
      {"ready", 3, kInternalMeter, nullptr,
       {"Remember to set the port 2 cable loss value. See the Instrument drop down menu."}, -1, {-1, -1},
       SchemeColour::ButtonOn},
      {"no LO entry", -1, kInternalMeter, nullptr, {"No LO signal source selected. Aborting"}, 0, {0, 0},
       SchemeColour::Default},
      {"no meter entry", 3, -1, nullptr, {"No power meter selected"}, 0, {0, 0}, SchemeColour::Default},
      {"generator absent", 3, kInternalMeter, [](MixerRig& r) { r.generator.present = false; }, {kNoLo}, 0,
       {0, 0}, SchemeColour::Button},
      {"generator software missing", 0, kInternalMeter, [](MixerRig& r) { r.generatorInstalled = false; },
       {kDllError, kNoLo}, 0, {0, 0}, SchemeColour::Button, ": class not registered"},
      {"synth library missing", 4, kInternalMeter, [](MixerRig& r) { r.synthInstalled = false; },
       {kDllError, kNoLo}, 0, {0, 0}, SchemeColour::Button, "LO source (synthesizer library): library not found"},
      {"synth not connected", 4, kInternalMeter, [](MixerRig& r) { r.synth.serial = 0; }, {kNoLo}, 0, {0, 0},
       SchemeColour::Button, "LO source (synthesizer library): no synthesizer found"},
      {"GPIB driver missing", 6, kInternalMeter,
       [](MixerRig& r) {
         // Static because the controller keeps using the driver through a pointer after this
         // function has returned.
         static MissingGpibDriver none;
         InstrumentLinks l;
         l.gpib = &none;
         // The links are handed over at construction, so a different driver needs a new
         // controller. The checks below read rig.sel and therefore see this one.
         r.sel = std::make_unique<SelectInstrumentController>(r.state, r.ext, l, r.svc.Get());
         r.sel->Form_Load();
       },
       {kIoError, kNoLo}, 0, {0, 0}, SchemeColour::Button},
      {"GPIB wrong identity", 6, kInternalMeter, [](MixerRig& r) { r.sel->LOGpibAddress = 12; }, {kNoLo}, 0,
       {0, 0}, SchemeColour::Button, "LO source on GPIB: no TGR6000 answered at address 12"},
      {"sensor absent", 3, kKeysightU2000, [](MixerRig& r) { r.visa = SimVisa{}; },
       {kIoError, "No power meter found. Check selection / connection. Ensure correct driver software is installed."},
       0, {-1, 0}, SchemeColour::Button},
      {"VISA missing", 3, kKeysightU2000, [](MixerRig& r) { r.visaInstalled = false; },
       {kIoError, "No power meter found. Check selection / connection. Ensure correct driver software is installed."},
       0, {-1, 0}, SchemeColour::Button},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MixerRig rig;
    // Calling an empty std::function throws, hence the test.
    if (c.arrange) c.arrange(rig);
    rig.Apply(c.lo, c.meter);
    EXPECT_EQ(rig.svc.prompter.MessageTexts(), c.messages);
    EXPECT_EQ(rig.ext.ExtInstrReady, c.ready);
    EXPECT_EQ(rig.ext.ExtInstrFound, c.found);
    EXPECT_EQ(rig.sel->ApplyButton.Colour, c.colour);
    // The busy pointer must be gone on the failing paths as well.
    EXPECT_FALSE(rig.sel->Hourglass);
    if (c.cause) {
      EXPECT_TRUE(Logged(rig.svc.log.lines, c.cause)) << ::testing::PrintToString(rig.svc.log.lines);
    }
  }
}

TEST(LoSources, ApplyInDemoModeDoesNothing) {
  MixerRig rig;
  rig.Apply(3, kInternalMeter);
  rig.generator.calls.clear();
  // Set only after a normal Apply, so there is a source in force that the second Apply could
  // wrongly replace.
  rig.state.run.InDemoMode = true;
  rig.sel->IntLevel[0].Sensitivity = -1.0f;  // a table load would overwrite this
  rig.Apply(2, kInternalMeter);
  EXPECT_TRUE(rig.generator.calls.empty());
  EXPECT_EQ(rig.sel->IntLevel[0].Sensitivity, -1.0f);
  EXPECT_EQ(rig.ext.LOSourceModel, "SSG-6000RC");
}

// The two times are held at 1 ms or more, so "0" and "-4" both give 1, whereas the address is
// taken as entered, even 0 or -4. A cancelled box or letters count as 0. An entry too large for 16
// bits leaves the address at 11.
TEST(LoSources, OptionsMenuAndGpibAddress) {
  struct Case {
    std::optional<std::string> answer;
    int32_t settling, delay;
    int16_t address;
  } cases[] = {
      {"250", 250, 250, 250}, {"0", 1, 1, 0}, {"-4", 1, 1, -4}, {std::nullopt, 1, 1, 0},
      {"12.5", 12, 12, 12},   {"abc", 1, 1, 0}, {"99999", 1, 1, 11},  // beyond 16 bits: refused
  };
  for (const auto& c : cases) {
    MixerRig rig;
    // One answer for each of the three input boxes below.
    rig.svc.prompter.inputs = {c.answer, c.answer, c.answer};
    rig.sel->SettlingTime_Click();
    rig.sel->LoSourceDelay_Click();
    rig.sel->GpibAddress_Click();
    EXPECT_EQ(rig.sel->SettlingTimeMs, c.settling);
    EXPECT_EQ(rig.sel->LOSourceDelayMs, c.delay);
    EXPECT_EQ(rig.sel->LOGpibAddress, c.address);
  }
  MixerRig rig;
  rig.svc.prompter.inputs = {"5"};
  rig.sel->GpibAddress_Click();
  ASSERT_EQ(rig.svc.prompter.shown.size(), 1u);
  EXPECT_EQ(rig.svc.prompter.shown[0].text, "Enter GPIB address of LO source :");
  EXPECT_EQ(rig.svc.prompter.shown[0].title, "GPIB Address");
  // Unlike the menu, this setter ignores 1 and anything lower, so the 5 stays; 2 is accepted.
  for (int16_t a : {1, 0, -3}) rig.sel->Set_LO_GPIB_Add(a);
  EXPECT_EQ(rig.sel->Get_LO_GPIB_Add(), 5);
  rig.sel->Set_LO_GPIB_Add(2);
  EXPECT_EQ(rig.sel->Get_LO_GPIB_Add(), 2);
}

// The 200 ms that entry 5 waits in the first test plus the 300 ms set here make 500 ms.
TEST(LoSources, SerialDelayIsAddedAfterTheFixedWait) {
  MixerRig rig;
  rig.Apply(5, kInternalMeter);
  rig.sel->LOSourceDelayMs = 300;
  const long pumps = rig.svc.pump.count;
  const uint64_t before = rig.svc.clock.TotalSleptMs();
  rig.sel->SetLOSigGen(1e9, 0);
  EXPECT_EQ(rig.svc.clock.TotalSleptMs() - before, 500u);
  // The message pump runs twice during the setting, which keeps the windows alive while it waits.
  EXPECT_EQ(rig.svc.pump.count - pumps, 2);
}

}  // namespace
}  // namespace vorn::test
