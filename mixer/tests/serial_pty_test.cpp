// The serial search and LO setting through the real QSerialPort, with a simulated
// generator on the other side of a pseudo-terminal pair.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "mixer/tests/mixer_rig.h"
#include "platform/qt/qt_serial_port.h"

namespace vorn::test {
namespace {

// Plays the generator on the master side from its own thread, while the code under test opens the
// slave path. If the pair cannot be set up, SlavePath() stays empty, so check it first.
class PtyGenerator {
public:
  PtyGenerator() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (name) slave_ = name;
    // Started in the constructor body, when the members declared after thread_ are already
    // initialised and Run can use them.
    thread_ = std::thread([this] { Run(); });
  }
  // The order matters: the thread must have ended before the descriptor it polls is closed and the
  // members it uses are destroyed.
  ~PtyGenerator() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
  }
  const std::string& SlavePath() const { return slave_; }
  // Returns a copy made under the lock, since Run may add commands at the same time.
  std::vector<std::string> Commands() {
    std::lock_guard<std::mutex> l(m_);
    return sim_.commands;
  }

private:
  void Run() {
    char buf[256];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      // The 10 ms limit lets the loop notice stop_ even when nothing arrives.
      if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::string reply;
      {
        std::lock_guard<std::mutex> l(m_);
        reply = sim_.OnReceive(std::string(buf, static_cast<std::size_t>(n)));
      }
      if (!reply.empty() && ::write(master_, reply.data(), reply.size()) < 0) break;
    }
  }
  int master_ = -1;
  std::string slave_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  sim::TextLoSim sim_;
};

TEST(SerialPty, GeneratorFoundOnAConfiguredPortAndSet) {
  PtyGenerator gen;
  ASSERT_FALSE(gen.SlavePath().empty());
  // COM3 is the pseudo-terminal; COM2 names a path that does not exist.
  QtSerialPort port(ComPortMap{{2, "/dev/does-not-exist"}, {3, gen.SlavePath()}});
  VnaState state;
  ExtInstrumentState ext;
  SystemClock clock;
  NullEventPump pump;
  ScriptedPrompter prompter;
  Services svc;
  svc.clock = &clock;
  svc.pump = &pump;
  svc.prompter = &prompter;
  InstrumentLinks links;
  links.serial = &port;
  SelectInstrumentController sel(state, ext, links, svc);
  sel.Form_Load();
  ext.LOSourceModel = "TGR6000";
  ext.LOSourceIF = "USB_COM";
  ASSERT_EQ(sel.FindLOSigGen(), 1);
  EXPECT_EQ(sel.SerialPrt, 3);
  EXPECT_EQ(sel.LoFoundText, "TGR6000 (USB COM port)");
  EXPECT_TRUE(port.IsOpen());
  // Apply is not used here, so the test marks the instrument as found itself.
  ext.ExtInstrFound[0] = -1;
  EXPECT_EQ(sel.SetLOSigGen(1.5e9, -10.0), 1);
  // The generator sees the three lines.
  std::vector<std::string> got;
  // The lines are read on the other thread, possibly after SetLOSigGen has returned; wait up to
  // 100 times 10 ms for all four.
  for (int i = 0; i < 100 && got.size() < 4; ++i) {
    got = gen.Commands();
    if (got.size() < 4) clock.SleepMs(10);
  }
  // The search sent the first line. The frequency goes out in MHz, so 1.5e9 Hz becomes 1500.
  EXPECT_EQ(got, (std::vector<std::string>{"*IDN?", "FREQ 1500", "DBMLEV -10", "RFON"}));
}

TEST(SerialPty, LineSettings) {
  QSerialPort p;
  EXPECT_TRUE(ApplySerialSettings(p, "9600,N,8,1"));
  EXPECT_EQ(p.baudRate(), 9600);
  EXPECT_EQ(p.parity(), QSerialPort::NoParity);
  EXPECT_TRUE(ApplySerialSettings(p, "19200,E,7,2"));
  EXPECT_EQ(p.stopBits(), QSerialPort::TwoStop);
  // In turn: nothing at all, a missing field, a rate that is no number, 9 data bits and 3 stop
  // bits.
  for (const char* bad : {"", "9600,N,8", "x,N,8,1", "9600,N,9,1", "9600,N,8,3"})
    EXPECT_FALSE(ApplySerialSettings(p, bad)) << bad;
}

}  // namespace
}  // namespace vorn::test
