/*
 * Tests the search for an instrument across serial ports, the serial read with its inactivity
 * time-out, the simulated GPIB bus and the parsing of configured port names. The serial tests
 * attach simulated devices to numbered ports, call the instrument controller and then look at the
 * port, the texts and the commands each device received. Time comes from a clock object handed to
 * the controller, so waits are compared in exact milliseconds.
 */
#include <gtest/gtest.h>

#include "mixer/tests/mixer_rig.h"

namespace vorn::test {
namespace {


TEST(SerialSearch, FindsTheInstrumentAndClosesEveryOtherPort) {
  MixerRig rig;
  sim::TextLoSim other("SIM INSTRUMENTS,XYZ9000,1,1.0\n");
  sim::TextLoSim silent;
  silent.silent = true;
  rig.serial.Attach(2, &other);
  rig.serial.Attach(3, &silent);
  rig.serial.Attach(4, nullptr);  // opens, nobody there
  // COM1 is absent; COM5 holds the generator.
  EXPECT_EQ(rig.sel->ComPort_find("TGR6000"), 5);
  EXPECT_EQ(rig.sel->SerialPrt, 5);
  EXPECT_TRUE(rig.serial.IsOpen());
  EXPECT_EQ(rig.serial.ComPort(), 5);
  EXPECT_EQ(rig.serial.lastSettings, "9600,N,8,1");
  EXPECT_EQ(rig.sel->LoFoundText, "TGR6000 (USB COM port)");
  // Ports 2 to 4 were each tried once before the match at 5, and the absent COM1 never counts as
  // opened.
  EXPECT_EQ(rig.serial.opens, (std::map<int, int>{{2, 1}, {3, 1}, {4, 1}, {5, 1}}));
  EXPECT_EQ(rig.tgr.commands, std::vector<std::string>{"*IDN?"});
  EXPECT_EQ(other.commands, std::vector<std::string>{"*IDN?"});
}

TEST(SerialSearch, NoMatchLeavesNoPortOpen) {
  MixerRig rig;
  // Assigning a fresh port in place drops the generator on COM5, while pointers to rig.serial stay
  // valid.
  rig.serial = SimSerialPort{};
  sim::TextLoSim other("short\n");  // shorter than 16 characters: never matches
  rig.serial.Attach(7, &other);
  const uint32_t t0 = rig.svc.clock.NowMs();
  EXPECT_EQ(rig.sel->ComPort_find("TGR6000"), 0);
  EXPECT_FALSE(rig.serial.IsOpen());
  EXPECT_EQ(rig.sel->LoFoundText, "Error");
  // The silent wait of one open port: 200 ms of inactivity.
  EXPECT_GE(rig.svc.clock.NowMs() - t0, 200u);
  // The upper bound leaves no room for a second 200 ms wait.
  EXPECT_LT(rig.svc.clock.NowMs() - t0, 260u);
  rig.Apply(5, kInternalMeter);
  EXPECT_EQ(rig.svc.prompter.MessageTexts().at(0).rfind("TGR6000 not found. This needs to be on a COMM port", 0), 0u);
}

TEST(SerialSearch, WaitingCharactersAreDrainedBeforeTheProbe) {
  MixerRig rig;
  rig.serial = SimSerialPort{};
  rig.serial.Attach(5, &rig.tgr);
  rig.serial.Inject("garbage from before");
  EXPECT_EQ(rig.sel->ComPort_find("TGR6000"), 5);
}

TEST(SerialRead, InactivityTimeOutAndPieces) {
  MixerRig rig;
  rig.serial.Open(5, "9600,N,8,1");
  // Silence: back after the time-out with nothing, NoResponse set.
  uint32_t t0 = rig.svc.clock.NowMs();
  EXPECT_EQ(rig.sel->ComPort_ReadSerial(24, 200), "");
  EXPECT_TRUE(rig.state.run.NoResponse);
  // 201 rather than 200: the read gives up only once the time-out has been exceeded.
  EXPECT_EQ(rig.svc.clock.NowMs() - t0, 201u);
  // Enough characters: back at once, all of what waited, NoResponse clear.
  rig.serial.Inject(std::string(30, 'x'));
  t0 = rig.svc.clock.NowMs();
  // The 24 is the number to wait for, not a limit: all 30 come back.
  EXPECT_EQ(rig.sel->ComPort_ReadSerial(24, 200).size(), 30u);
  EXPECT_FALSE(rig.state.run.NoResponse);
  EXPECT_EQ(rig.svc.clock.NowMs(), t0);
}

// Delivers a reply in pieces, each 150 ms after the previous one, while the reader polls.
class PiecewiseClock final : public Clock {
public:
  PiecewiseClock(SimSerialPort& port, std::vector<std::string> pieces) : port_(port), pieces_(std::move(pieces)) {}
  uint32_t NowMs() override { return now_; }
  void SleepMs(uint32_t ms) override { now_ += ms; }
  void Spin() override {
    ++now_;
    // Pieces go out only at exact multiples of 150, here 150, 300 and 450 ms; a sleep that jumps
    // over one delays the piece.
    if (next_ < pieces_.size() && now_ % 150 == 0) port_.Inject(pieces_[next_++]);
  }
  uint32_t now_ = 0;

private:
  SimSerialPort& port_;
  std::vector<std::string> pieces_;
  std::size_t next_ = 0;
};

TEST(SerialRead, APieceWithinTheTimeOutKeepsTheReadGoing) {
  MixerRig rig;
  PiecewiseClock clock(rig.serial, {"SIM INSTR", "UMENTS,TG", "R6000,1"});
  Services s = rig.svc.Get();
  s.clock = &clock;
  InstrumentLinks links;
  links.serial = &rig.serial;
  SelectInstrumentController sel(rig.state, rig.ext, links, s);
  rig.serial.Open(5, "9600,N,8,1");
  // The pieces bring the total to 9, 18 and 25 characters, so 24 is reached only at 450 ms. Each
  // 150 ms gap is inside the time-out although the whole read is longer, which fails if the
  // time-out runs from the start.
  EXPECT_EQ(sel.ComPort_ReadSerial(24, 200), "SIM INSTRUMENTS,TGR6000,1");
  EXPECT_FALSE(rig.state.run.NoResponse);
}

TEST(Gpib, WriteReadLocalOnTheSimulatedBus) {
  SimGpibBus bus;
  sim::TextLoSim dev;
  bus.Attach(11, &dev);
  const int ud = bus.ibdev(0, 11, 0, 11, 1, 0);
  bus.ibwrt(ud, "*IDN?\n");
  // A read of more than is waiting: blank-padded to the length asked.
  const std::string r = bus.ibrd(ud, 40);
  EXPECT_EQ(r.size(), 40u);
  // The reply has 36 characters with its line end, which leaves 4 blanks of the 40.
  EXPECT_EQ(r.substr(0, 36), "SIM INSTRUMENTS,TGR6000,100001,1.20\n");
  EXPECT_EQ(r.substr(36), "    ");
  bus.ibloc(ud);
  EXPECT_EQ(dev.locals, 1);
  // A device nobody answers at: blanks.
  const int none = bus.ibdev(0, 3, 0, 11, 1, 0);
  bus.ibwrt(none, "*IDN?\n");
  EXPECT_EQ(bus.ibrd(none, 5), "     ");
  EXPECT_THROW(MissingGpibDriver().ibdev(0, 11, 0, 11, 1, 0), GpibError);
}

TEST(ComPortMap, ParsesConfiguredPorts) {
  // Case and surrounding blanks do not matter. Number 16 is accepted, 0 and 17 are not, and a bad
  // entry is dropped without losing the good ones.
  EXPECT_EQ(ParseComPortMap(" com5 = /dev/ttyACM0 ;COM16=/dev/ttyUSB1;COM17=/x;COM0=/y;LPT1=/z;COM3=;junk"),
            (ComPortMap{{5, "/dev/ttyACM0"}, {16, "/dev/ttyUSB1"}}));
  EXPECT_TRUE(ParseComPortMap("").empty());
}

}  // namespace
}  // namespace vorn::test
