#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "base/text_file.h"
#include "remote/remote_call.h"
#include "remote/remote_connection.h"
#include "remote/remote_phase_meter.h"
#include "remote/tests/remote_rig.h"
#include "sim/amplifier_model.h"
#include "sim/phase_meter_signals.h"

namespace vorn::remote::test {
namespace {

// A receiver value that reads dBm at sensitivity 1000 and no offset.
sim::Cplx AtDbm(double dBm, double deg) {
  return std::polar(std::pow(10.0, dBm / 20.0), deg * 3.14159265358979 / 180.0);
}

// Two signals on the ports of a library session's analyser: -7 dBm at 10 degrees on
// port 1, -10 dBm at 40 degrees on port 2.
struct MeterRig : RemoteRig {
  explicit MeterRig(double sensitivity = 1000.0) {
    sim.WriteEeprom(1150, sim::SensitivityTableBytes(sensitivity, 0.0));
    sim.FixEepromSum();
    EXPECT_NE(FND(*session), 0);
    inputs.port1 = AtDbm(-7.0, 10.0);
    inputs.port2 = AtDbm(-10.0, 40.0);
    sim::AttachPhaseMeterSignals(sim, inputs);
  }
  Session& s() { return *session; }
  std::string Init(double mhz, double hz) {
    const std::string r = Call(s(), "InitialisePhaseMeter", {D(mhz), D(hz)});
    inputs.bwIndex = s().state().settings.PhMBandwidthIndex;
    return r;
  }
  std::string Measure(const char* mode, const char* ref) { return Call(s(), "MeasurePhase", {T(mode), T(ref)}); }
  sim::PhaseMeterSignals inputs;
};

TEST(RemotePhaseMeter, InitialiseChecksItsArgumentsInOrder) {
  struct Case {
    VornVariant f, b;
    const char* result;
  };
  const Case cases[] = {{D(0.3), D(10), "OK"},
                        {D(8500), D(140000), "OK"},
                        {D(0.29), D(1000), "Invalid frequency."},
                        {D(9000), D(5), "Invalid frequency."},
                        {D(8500), D(140001), "Invalid bandwidth."},
                        {D(100), D(9), "Invalid bandwidth."}};
  for (const Case& c : cases) {
    MeterRig r;
    EXPECT_EQ(Call(r.s(), "InitialisePhaseMeter", {c.f, c.b}), c.result) << ToText(c.f) << " " << ToText(c.b);
  }
  MeterRig r;
  VornCallStatus status = VORN_CALL_OK;
  Call(r.s(), "InitialisePhaseMeter", {T("high"), D(10)}, &status);
  EXPECT_EQ(status, VORN_CALL_TYPE_MISMATCH);
}

TEST(RemotePhaseMeter, TheArgumentsOverrideTheSavedSettings) {
  MeterRig r;
  EXPECT_EQ(r.Init(100, 100), "OK");
  EXPECT_EQ(r.s().state().settings.PhMBandwidthIndex, 8);
  // 2000 Hz is no list entry: the entry the initialisation restored stays.
  EXPECT_EQ(r.Init(200, 2000), "OK");
  PhaseMeterController& d = r.s().phaseMeter().Dialog();
  EXPECT_EQ(d.Text1, "200");
  EXPECT_EQ(d.BandwidthListIndex, 8);
  std::string saved;
  ASSERT_TRUE(ReadWholeFile(std::filesystem::path(r.s().state().folders.DataFolder) / kPhaseMeterSettingsName, saved).ok);
  PhaseMeterSettings file;
  ASSERT_TRUE(ParsePhaseMeterSettings(saved, file));
  EXPECT_EQ(file.freqMHz, 200.0);
  EXPECT_EQ(file.listIndex, 8);
  // The reading timer stays stopped: nothing reads the receivers by itself.
  const int readings = r.inputs.readings;
  r.clock.Advance(1000);
  EXPECT_EQ(r.inputs.readings, readings);
}

TEST(RemotePhaseMeter, ReadingsCarryTheDecimalsOfTheBandwidthInDbV) {
  struct Case {
    double hz;
    const char* reading;
  };
  const Case cases[] = {{1000, "30.0, -20.0, -23.0, -3.0"},
                        {140000, "30.0, -20.0, -23.0, -3.0"},
                        {100, "30.00, -20.01, -23.01, -3.00"},
                        {500, "30.00, -20.01, -23.01, -3.00"},
                        {10, "30.000, -20.010, -23.010, -3.000"}};
  for (const Case& c : cases) {
    CommaLocale comma;  // "." whatever the locale
    MeterRig r;
    ASSERT_EQ(r.Init(100, c.hz), "OK");
    EXPECT_EQ(r.Measure("", "p1"), c.reading) << c.hz;
  }
}

TEST(RemotePhaseMeter, NormaliseAndTheReference) {
  MeterRig r;
  ASSERT_EQ(r.Init(100, 1000), "OK");
  // Against "- Port1" a plain reading is half a turn off.
  EXPECT_EQ(r.Measure("", "P2"), "-150.0, -20.0, -23.0, -3.0");
  EXPECT_EQ(r.Measure("normalise", "p1"), "0.0, -20.0, -23.0, -3.0");
  // Later readings are relative to that moment.
  r.inputs.port2 = AtDbm(-10.0, 55.0);
  EXPECT_EQ(r.Measure("", "P1"), "15.0, -20.0, -23.0, -3.0");
  EXPECT_EQ(r.Measure("NORMALISE", "P2"), "180.0, -20.0, -23.0, -3.0");
  EXPECT_EQ(r.s().phaseMeter().Dialog().NormaliseCaption, "Normalise*");
}

TEST(RemotePhaseMeter, ReadingsThatCannotBeTakenAnswerWhy) {
  {
    MeterRig r;
    ASSERT_EQ(r.Init(100, 1000), "OK");
    r.inputs.present = false;
    for (const char* mode : {"", "NORMALISE", "CORRECTPORT1LEVEL"}) EXPECT_EQ(r.Measure(mode, "P1"), "No signal");
    // The requests that went unread are not kept for later.
    r.inputs.present = true;
    EXPECT_EQ(r.Measure("", "P1"), "30.0, -20.0, -23.0, -3.0");
    r.inputs.shortReply = 16;
    EXPECT_EQ(r.Measure("NORMALISE", "P1"), kNoResponse);
    r.inputs.shortReply = -1;
    EXPECT_EQ(r.Measure("", "P1"), "30.0, -20.0, -23.0, -3.0");
  }
  // A sensitivity table with a zero scale cannot turn readings into levels.
  MeterRig zero(0.0);
  ASSERT_EQ(zero.Init(100, 1000), "OK");
  EXPECT_EQ(zero.Measure("NORMALISE", "P1"), kPhaseMeterNoSensitivity);
  EXPECT_EQ(zero.s().phaseMeter().Dialog().PhaseOffset, 0.0);
}

TEST(RemotePhaseMeter, SelectNeedsFirmwareFourEightAndAUserInterface) {
  MeterRig r;
  r.sim.SetVersion("4.7");
  EXPECT_EQ(Call(r.s(), "SelectPhaseMeter", {}), kPhaseMeterFirmwareRequired);
  r.sim.SetVersion("4.8");
  EXPECT_EQ(Call(r.s(), "SelectPhaseMeter", {}), kNoUserInterface);
  // Without an analyser no version comes: "No Response", as the other methods answer.
  RemoteRig none;
  VornCallStatus status = VORN_CALL_FAILED;
  EXPECT_EQ(Call(*none.session, "SelectPhaseMeter", {}, &status), "No Response");
  EXPECT_EQ(status, VORN_CALL_OK);
  // A reply that is no number is still a type mismatch.
  r.sim.SetVersion("x.y");
  Call(r.s(), "SelectPhaseMeter", {}, &status);
  EXPECT_EQ(status, VORN_CALL_TYPE_MISMATCH);
}

}  // namespace
}  // namespace vorn::remote::test
