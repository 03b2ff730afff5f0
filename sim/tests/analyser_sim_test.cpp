// The simulated analyser: command parsing, identity blocks, memory reads and writes,
// the core replies, and the way through the simulator driver.

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_sim.h"

namespace vorn {
namespace {

using ::testing::ElementsAre;

// Takes ints so that letters and values up to 255 can be mixed in one list without narrowing
// errors.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

class AnalyserSimTest : public ::testing::Test {
protected:
  void Write(const std::string& bytes) {
    sim.HostWrite(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  // Byte by byte, as the link sends commands.
  void WriteBytewise(const std::string& bytes) {
    for (char c : bytes) Write(std::string(1, c));
  }
  std::string TakeAll() {
    // Sized from what is waiting, then cut to the count the read reports, so a short read would
    // not leave padding zeros in the result.
    std::string out(sim.Available(), '\0');
    out.resize(sim.HostRead(reinterpret_cast<uint8_t*>(out.data()), out.size()));
    return out;
  }
  // "P" count, address high, address low.
  static std::string P(int count, uint32_t address) {
    // The address has 16 bits here; higher bits are masked off.
    return Bytes({'P', count, static_cast<int>(address >> 8 & 0xFF), static_cast<int>(address & 0xFF)});
  }

  AnalyserSim sim;
};

TEST_F(AnalyserSimTest, IdentityBlocksAreReadWithP) {
  WriteBytewise(P(11, 0));
  EXPECT_EQ(TakeAll(), "VornVNA 506");
  WriteBytewise(P(11, 11));
  EXPECT_EQ(TakeAll(), "0000100123 ");

  // Batch and serial are each written as five digits, 12345 and 00678, and one space fills the
  // block to 11 bytes.
  sim.SetBatchAndSerial(12345, 678);
  WriteBytewise(P(11, 11));
  EXPECT_EQ(TakeAll(), "1234500678 ");

  // All 15 blocks at 0, 11, ... 154; texts cut or padded to 11 bytes.
  for (int i = 3; i <= 15; ++i) sim.SetIdentityBlock(i, "Block" + std::to_string(i) + "-long-text");
  sim.SetIdentityBlock(14, "2024");
  for (int i = 1; i <= 15; ++i) {
    WriteBytewise(P(11, static_cast<uint32_t>((i - 1) * 11)));
    std::string want = i == 1    ? "VornVNA 506"
                       : i == 2  ? "1234500678 "
                       : i == 14 ? "2024       "
                                 : ("Block" + std::to_string(i) + "-long-text").substr(0, 11);
    EXPECT_EQ(TakeAll(), want) << "block " << i;
    EXPECT_EQ(sim.IdentityBlock(i), want);
  }
  // Block numbers run from 1 to 15; the numbers just outside return an empty text.
  EXPECT_EQ(sim.IdentityBlock(0), "");
  EXPECT_EQ(sim.IdentityBlock(16), "");
}

TEST_F(AnalyserSimTest, MemoryReadsTakeTheCountAndBigEndianAddress) {
  std::string pattern;
  // Falling values from 255 make neighbouring bytes differ, so a read that is off by one address
  // fails.
  for (int i = 0; i < 256; ++i) pattern += static_cast<char>(255 - i);
  sim.WriteEeprom(63999, pattern.substr(0, 129));
  WriteBytewise(P(129, 63999));  // 0xF9 0xFF
  EXPECT_EQ(TakeAll(), pattern.substr(0, 129));

  // The EEPROM address wraps at 64 KiB.
  sim.WriteEeprom(65534, Bytes({1, 2, 3, 4}));
  WriteBytewise(P(4, 65534));
  EXPECT_EQ(TakeAll(), Bytes({1, 2, 3, 4}));
  // The bytes at 65534 and 65535 are 1 and 2, so the third lands at address 0. This looks at the
  // image itself, since a read that wraps the same way could not show where the bytes went.
  EXPECT_EQ(sim.Eeprom()[0], 3);

  // "p": three address bytes into the flash.
  sim.WriteFlash(36196, pattern.substr(0, 129));
  WriteBytewise(Bytes({'p', 129, 0x00, 0x8D, 0x64}));  // 36196
  EXPECT_EQ(TakeAll(), pattern.substr(0, 129));
  sim.WriteFlash(600000, "plan");
  WriteBytewise(Bytes({'p', 4, 0x09, 0x27, 0xC0}));  // 600000
  EXPECT_EQ(TakeAll(), "plan");
  // Beyond the flash: zeros, nothing out of range.
  WriteBytewise(Bytes({'p', 3, 0xFF, 0xFF, 0xFE}));
  EXPECT_EQ(TakeAll(), std::string(3, '\0'));
  // Count 0 reads nothing.
  WriteBytewise(P(0, 0));
  EXPECT_EQ(sim.Available(), 0u);
}

TEST_F(AnalyserSimTest, CoreCommandsAnswer) {
  struct Case {
    std::string sent;
    std::string reply;
  };
  // The "YR" arguments include 72 and 80, the codes of "H" and "P". If too few bytes were taken as
  // arguments, "H" would be run and its "*" would spoil the empty reply.
  const Case cases[] = {
      {"Q", "R"},
      {"H", "*"},
      {"V", "4.8"},
      {"O", "XX"},
      {Bytes({'Y', 'W', 5}), "*"},
      {Bytes({'Y', 'T', 0}), "*"},
      {Bytes({'Y', 'N', 0, 1}), ""},
      {Bytes({'Y', 'R', 0, 72, 71, 80, 0, 72, 71, 80}), ""},
      {"YL", ""},
      {"A", ""},
  };
  for (const Case& c : cases) {
    WriteBytewise(c.sent);
    EXPECT_EQ(TakeAll(), c.reply) << c.sent;
    // An empty input queue shows that the command did not wait for more arguments than were sent.
    EXPECT_EQ(sim.PendingInput(), "") << c.sent;
  }
  // The version reply is padded to three characters, so "5" comes back as "5" and two spaces,
  // followed by the new answer to "Q".
  sim.SetVersion("5");
  sim.SetAliveReply('T');
  Write("VQ");
  EXPECT_EQ(TakeAll(), "5  T");
}

TEST_F(AnalyserSimTest, EveryCommandIsLoggedWithItsArgumentsHoweverItArrives) {
  // An unknown command uses up just its name, one letter for "z" and two for "Yz" because "Y"
  // starts two-letter names. The parser is then in step again, which the answered "O" after them
  // proves.
  const std::string stream = Bytes({'H', 'Y', 'W', 'Q', 'P', 11, 0, 'Q', 'z', 'Y', 'z', 'O', 'Y', 'k', 1});
  // An argument byte that looks like a command letter is an argument ("YW" 'Q', the
  // address 'Q' of "P"): no reply of its own.
  const std::vector<SimCommandRecord> want = {
      {"H", "", true},
      {"YW", "Q", true},
      {"P", Bytes({11, 0, 'Q'}), true},
      {"z", "", false},
      {"Yz", "", false},
      {"O", "", true},
      {"Yk", Bytes({1}), true},
  };
  Write(stream);
  EXPECT_EQ(sim.Commands(), want);
  std::string together = TakeAll();

  // A second simulator with the same starting memory gets the stream one byte per write; the log
  // and the replies must not depend on how the bytes were grouped.
  AnalyserSim other;
  for (char c : stream) other.HostWrite(reinterpret_cast<const uint8_t*>(&c), 1);
  EXPECT_EQ(other.Commands(), want);
  std::string bytewise(other.Available(), '\0');
  other.HostRead(reinterpret_cast<uint8_t*>(bytewise.data()), bytewise.size());
  EXPECT_EQ(bytewise, together);
  // The two stars are from "H" and "YW". The address bytes 0 and 'Q' make 0x0051, and "XX" answers
  // "O"; the unknown commands and "Yk" add nothing.
  EXPECT_EQ(together, "**" + sim.ReadEeprom(0x0051, 11) + "XX");
}

TEST_F(AnalyserSimTest, CountedCommandsTakeTheirDataBytes) {
  // "EE": count, address, data; acknowledged; read back with "P".
  WriteBytewise(Bytes({'E', 'E', 3, 0x10, 0x00, 'Q', 0, 255}));
  EXPECT_EQ(TakeAll(), "*");
  WriteBytewise(P(3, 0x1000));
  EXPECT_EQ(TakeAll(), Bytes({'Q', 0, 255}));

  // "W": two segments of 3 and 2 points; "N" then takes 1 + 3 x 5 bytes.
  std::string w = Bytes({'W', 15, 0, 0, 0, 2, 0, 1, 0, 0, 3, 0, 0, 0, 1, 90, 0, 2, 0, 0});
  WriteBytewise(w);
  EXPECT_EQ(TakeAll(), "*");
  EXPECT_EQ(sim.PlanPoints(), 5u);
  // The length follows from the "W" before it: one byte, then 3 for each of the 5 points, 16 in
  // all. A "Q" taken for a command would queue a reply.
  std::string n = 'N' + std::string(1, 1) + std::string(15, 'Q');
  WriteBytewise(n);
  EXPECT_EQ(sim.Available(), 0u) << "level bytes are not commands";
  EXPECT_EQ(sim.Commands().back(), (SimCommandRecord{"N", n.substr(1), true}));

  // "B": count 60, three address bytes, 60 bytes; one acknowledgement.
  WriteBytewise(Bytes({'B', 60, 0, 1, 0}) + std::string(60, 'H'));
  EXPECT_EQ(TakeAll(), "*");
  // The logged arguments include the header: 1 count byte + 3 address bytes + 60 data bytes = 64.
  EXPECT_EQ(sim.Commands().back().args.size(), 64u);
}

TEST_F(AnalyserSimTest, CommandGroupsCanBeAddedAndReplaced) {
  // Adding a command under an existing name replaces it: "Q" now answers "S" in place of "R".
  sim.AddCommand({"Q", 0, {}, [](AnalyserSim& s, std::string_view) { s.Reply("S"); }});
  // One fixed byte is read first and decides how many more follow: 2 asks for 2 x 2 = 4. The
  // handler receives the fixed byte as well, so it skips it before replying.
  sim.AddCommand({"Xq", 1,
                  [](const AnalyserSim&, std::string_view fixed) {
                    return static_cast<size_t>(static_cast<uint8_t>(fixed[0])) * 2;
                  },
                  [](AnalyserSim& s, std::string_view args) { s.Reply(args.substr(1)); }});
  Write(Bytes({'Q', 'X', 'q', 2, 'a', 'b', 'c', 'd', 'X'}));
  EXPECT_EQ(TakeAll(), "Sabcd");
  // Since "Xq" exists, a lone "X" may be the start of a longer name and is held back. The "z" then
  // settles it as the unknown "Xz".
  EXPECT_EQ(sim.PendingInput(), "X") << "waits for the byte that decides";
  Write("z");
  EXPECT_EQ(sim.Commands().back(), (SimCommandRecord{"Xz", "", false}));
  ASSERT_NE(sim.FindCommand("Xq"), nullptr);
  EXPECT_EQ(sim.FindCommand("Xq")->argBytes, 1u);
}

TEST_F(AnalyserSimTest, PurgeAndResetDropWhatIsPending) {
  Write("QQ");
  // Directions are the host's: purging transmit leaves the two waiting replies alone, and purging
  // receive drops them.
  sim.Purge(FT_PURGE_TX);
  EXPECT_EQ(sim.Available(), 2u);
  sim.Purge(FT_PURGE_RX);
  EXPECT_EQ(sim.Available(), 0u);
  Write(Bytes({'Q', 'P', 11}));
  // Without this the pending "P", 11 would take the next "P" and 11 as its address and read from
  // 0x500B.
  sim.Reset();
  EXPECT_EQ(sim.Available(), 0u);
  EXPECT_EQ(sim.PendingInput(), "");
  WriteBytewise(P(11, 0));
  EXPECT_EQ(TakeAll(), "VornVNA 506") << "a half command does not swallow the next one";
}

TEST_F(AnalyserSimTest, EepromSumByteCoversTheImage) {
  uint32_t sum = 0;
  // The last byte is left out of the sum because it stores the sum's low eight bits.
  for (size_t a = 0; a + 1 < AnalyserSim::kEepromSize; ++a) sum += sim.Eeprom()[a];
  EXPECT_EQ(sim.Eeprom().back(), sum & 0xFF);
  // A blank image would satisfy the check above with 0 = 0, so the image must have content.
  EXPECT_NE(sum, 0u);
}

TEST(AnalyserSimDriverTest, ReadsIdentityThroughTheSimulatorDriver) {
  ManualClock clock;
  AnalyserSim sim;
  SimDriver driver(clock);
  driver.Attach(sim);
  // The same device opens under either description; the handle is closed at the end of each round
  // so that the next open starts afresh.
  for (const char* desc : {"VornVNA Series Analyzer", "VornVNA 506"}) {
    SCOPED_TRACE(desc);
    FtHandle h = 0;
    ASSERT_EQ(driver.OpenEx(desc, FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
    ASSERT_EQ(driver.SetTimeouts(h, 4000, 4000), FT_OK);
    uint32_t w = 0;
    for (uint8_t b : {uint8_t{'P'}, uint8_t{11}, uint8_t{0}, uint8_t{0}})
      ASSERT_EQ(driver.Write(h, &b, 1, &w), FT_OK);
    std::string reply;
    for (int i = 0; i < 11; ++i) {
      uint8_t c = 0;
      uint32_t got = 0;
      ASSERT_EQ(driver.Read(h, &c, 1, &got), FT_OK);
      ASSERT_EQ(got, 1u);
      reply += static_cast<char>(c);
    }
    EXPECT_EQ(reply, "VornVNA 506");
    // Replies were ready as soon as they were asked for, so no read had to sleep towards its 4000
    // ms time-out.
    EXPECT_EQ(clock.TotalSleptMs(), 0u);
    ASSERT_EQ(driver.Close(h), FT_OK);
  }
  FtHandle h = 0;
  EXPECT_EQ(driver.OpenEx(sim.SerialNumber(), FT_OPEN_BY_SERIAL_NUMBER, &h), FT_OK);
  EXPECT_EQ(driver.OpenEx("FT240X USB FIFO", FT_OPEN_BY_DESCRIPTION, &h), FT_DEVICE_NOT_FOUND);
}

// A limited command log keeps the newest commands, in order, and never more than twice
// its limit.
TEST_F(AnalyserSimTest, ALimitedCommandLogStaysBoundedAndKeepsTheNewestCommands) {
  // 500 rounds of two commands make 1000, far beyond the limit, so old entries have to be dropped
  // many times.
  sim.LimitCommandLog(8);
  size_t most = 0;
  for (int k = 0; k < 500; ++k) {
    Write(Bytes({'Y', 'k', k % 2}));
    Write("H");
    most = std::max(most, sim.Commands().size());
  }
  TakeAll();
  EXPECT_LE(most, 16u);
  // The log may hold anything from 8 to 16 entries depending on when it was last trimmed, so the
  // checks below count from its end.
  ASSERT_GE(sim.Commands().size(), 8u);
  const std::vector<SimCommandRecord>& log = sim.Commands();
  EXPECT_EQ(log.back(), (SimCommandRecord{"H", "", true}));
  // The argument alternates between 0 and 1, and the last round, k = 499, sends 1.
  EXPECT_EQ(log[log.size() - 2], (SimCommandRecord{"Yk", Bytes({1}), true}));
}

}  // namespace
}  // namespace vorn
