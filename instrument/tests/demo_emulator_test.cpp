// The demo emulator on small data files written into a temporary folder.

#include "instrument/demo_emulator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "instrument/tests/scripted_ft_driver.h"
#include "platform/services.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Items as the recordings hold them: some comma-separated, some one per line.
std::string Items(const std::string& bytes, int perLine = 8) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The cast makes 0xF0 print as 240; as a signed char it would print as -16, which the emulator
    // refuses.
    text += std::to_string(static_cast<uint8_t>(bytes[i]));
    // A line break follows each group of perLine items and the last item, a comma the others.
    text += ((i + 1) % perLine == 0 || i + 1 == bytes.size()) ? "\r\n" : ",";
  }
  return text;
}

std::string Ramp(size_t n, int from = 0) {
  std::string s;
  // Values wrap at 256, so Ramp(22, 250) holds 250 to 255 and then 0 to 15. A test can name a
  // later stretch by its start: Ramp(11, 261) begins at 5.
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((from + i) % 256));
  return s;
}

// Gives each test its own folder, state and emulator. The state and the prompter are declared
// before the emulator because it is constructed from them.
struct DemoFixture : ::testing::Test {
  fs::path dir;
  TestServices ts;
  VnaState state;
  DemoEmulator demo{state, ts.prompter};
  int endRequests = 0;

  void SetUp() override {
    std::random_device rd;
    // The random number keeps tests that run at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("vorn_demo_" + std::to_string(rd()));
    fs::create_directories(dir / "Demo");
    state.folders.DemoFolder = (dir / "Demo").string();
    state.folders.DemoPath = state.folders.DemoFolder + "/";
    // With set 2 and bandwidth index 0, a sweep is looked for in Demo_dat2_140k.dat, the name most
    // tests write.
    state.demo.DemoNumber = 2;
    state.plan.BandwidthIndex = 0;
    // Counts the requests in place of ending anything, so a test can check that the end was asked
    // for once.
    demo.RequestProgramEnd = [this] { ++endRequests; };
  }
  void TearDown() override { fs::remove_all(dir); }

  void Write(const std::string& name, const std::string& text) {
    // Binary mode keeps the CR LF pairs as written. The temporary stream closes at the end of the
    // statement, so the file is complete before the next command reads it.
    std::ofstream(dir / "Demo" / name, std::ios::binary) << text;
  }
  std::string Take(int32_t n) { return demo.Demo_ReadReply(n); }
  static std::string P(uint8_t count, uint16_t address) {
    // The braces build the string from single characters, so zero bytes stay part of the command.
    // The address goes high byte first: 0x1234 becomes 0x12, 0x34.
    return std::string{'P', static_cast<char>(count), static_cast<char>(address >> 8),
                       static_cast<char>(address & 0xFF)};
  }
};

TEST_F(DemoFixture, MemoryReadsComeBackToBackAndStartAgainAfterTheLastAnswer) {
  Write(kDemoMemoryFile, Items(Ramp(22, 250)));
  ASSERT_EQ(demo.Demo_SendCommand(P(11, 0)), "OK");
  EXPECT_EQ(demo.Demo_QueueLength(), 11);
  EXPECT_TRUE(demo.MemoryFileOpen());
  EXPECT_EQ(Take(11), Ramp(11, 250));  // 250..255, 0..4: every byte value survives
  EXPECT_EQ(demo.Demo_SendCommand(P(11, 0x1234)), "OK");  // the address makes no difference
  EXPECT_EQ(Take(11), Ramp(11, 261));
  // The second read used the last of the 22 items, and that closes the file; the next read opens
  // it again and gets the first 11 items.
  EXPECT_FALSE(demo.MemoryFileOpen());
  EXPECT_EQ(demo.Demo_SendCommand(P(11, 11)), "OK");
  EXPECT_EQ(Take(11), Ramp(11, 250));
}

TEST_F(DemoFixture, AbortAnswersXXByteByByte) {
  ASSERT_EQ(demo.Demo_SendCommand("O"), "OK");
  EXPECT_EQ(demo.Demo_QueueLength(), 2);
  EXPECT_EQ(Take(1), "X");
  EXPECT_EQ(demo.Demo_QueueLength(), 1);
  EXPECT_EQ(Take(1), "X");
  EXPECT_EQ(demo.Demo_QueueLength(), 0);
  // Reading an empty queue returns an empty string at once.
  EXPECT_EQ(Take(1), "");
}

TEST_F(DemoFixture, VersionAndUsedUpReply) {
  // The items are character codes: 52, 46 and 56 are '4', '.' and '8'.
  Write(kDemoVersionFile, "52,46,56\r\n");
  ASSERT_EQ(demo.Demo_SendCommand("V"), "OK");
  EXPECT_EQ(Take(3), "4.8");
  EXPECT_EQ(demo.Demo_QueueLength(), 0);
  ASSERT_EQ(demo.Demo_SendCommand("V"), "OK");
  EXPECT_EQ(Take(10), "4.8") << "a longer read yields what is left";
  EXPECT_EQ(demo.Demo_QueueLength(), 0);
}

// A command without an answer is still accepted, but it discards a reply not yet read, so a host
// must read first and send afterwards. The rejected empty command leaves the two bytes queued.
TEST_F(DemoFixture, OtherCommandsDropTheReplyEmptyCommandChangesNothing) {
  for (std::string cmd : {std::string("H"), std::string("YW") + '\x05', std::string("Q")}) {
    ASSERT_EQ(demo.Demo_SendCommand("O"), "OK");
    EXPECT_EQ(demo.Demo_SendCommand(""), "Error");
    EXPECT_EQ(demo.Demo_QueueLength(), 2);
    EXPECT_EQ(demo.Demo_SendCommand(cmd), "OK");
    EXPECT_EQ(demo.Demo_QueueLength(), 0);
    EXPECT_EQ(Take(4), "");
  }
  ASSERT_EQ(demo.Demo_SendCommand("O"), "OK");
  demo.Demo_Purge();
  EXPECT_EQ(demo.Demo_QueueLength(), 0);
}

TEST_F(DemoFixture, SweepsOf101PointsComeOneAfterAnother) {
  state.plan.NumPoints = 101;
  // 101 points x 64 bytes = 6464 bytes a sweep. The two sweeps differ in every byte, so a mix-up
  // shows at once.
  const std::string sweep1(6464, '\x01'), sweep2(6464, '\xF0');
  Write("Demo_dat2_140k.dat", Items(sweep1 + sweep2));
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(demo.Demo_QueueLength(), 6464);
  std::string got;
  // Reading point by point must yield the same bytes as one read of the whole sweep, which is how
  // the second one is taken.
  for (int p = 0; p < 101; ++p) got += Take(64);
  EXPECT_EQ(got, sweep1);
  EXPECT_EQ(demo.Demo_QueueLength(), 0);
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(Take(6464), sweep2);
  // The file held exactly two sweeps; its last item closes it, and the third request starts again
  // with the first sweep.
  EXPECT_FALSE(demo.SweepFileOpen());
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(Take(6464), sweep1);
}

TEST_F(DemoFixture, SweepLongerThan65536BytesIsAnswered) {
  // 1601 x 64 = 102464, more than a 16-bit count can hold.
  state.plan.NumPoints = 1601;  // 102464 bytes
  const std::string sweep = Ramp(1601 * 64, 3);
  Write("Demo_dat2_140k.dat", Items(sweep, 64));
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(demo.Demo_QueueLength(), 1601 * 64);
  EXPECT_EQ(Take(1601 * 64), sweep);
  EXPECT_EQ(endRequests, 0);
  EXPECT_TRUE(ts.prompter.shown.empty());
}

TEST_F(DemoFixture, SweepFileEndingInsideAReplyContinuesFromItsBeginning) {
  state.plan.NumPoints = 2;  // 128 bytes a sweep; the file holds 192
  Write("Demo_dat2_140k.dat", Items(Ramp(192)));
  const std::string file = Ramp(192);
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(Take(128), file.substr(0, 128));
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  // Only 64 items are left after the first reply, so the other 64 come from the start of the file.
  // The third reply then runs from item 64 to item 191, ends exactly with the file and closes it.
  EXPECT_EQ(Take(128), file.substr(128) + file.substr(0, 64));
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(Take(128), file.substr(64, 128));
  EXPECT_FALSE(demo.SweepFileOpen());
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(Take(128), file.substr(0, 128));
  EXPECT_EQ(endRequests, 0);
}

TEST_F(DemoFixture, BandwidthChangeTakesEffectAtTheEndOfTheOpenFile) {
  state.plan.NumPoints = 1;
  Write("Demo_dat2_140k.dat", Items(std::string(64, 'a') + std::string(64, 'b')));
  Write("Demo_dat2_10.dat", Items(std::string(64, 'z')));
  Write("Demo_dat3_10.dat", Items(std::string(64, '3')));
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(Take(64), std::string(64, 'a'));
  // The file name is chosen when a sweep file is opened, so the new bandwidth has no effect while
  // 'b' is still to come from the open file.
  state.plan.BandwidthIndex = 10;
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(Take(64), std::string(64, 'b'));
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(Take(64), std::string(64, 'z'));
  // Another set after Demo_CloseFiles; the memory file stays open.
  Write(kDemoMemoryFile, Items(Ramp(4)));
  ASSERT_EQ(demo.Demo_SendCommand(P(2, 0)), "OK");
  state.demo.DemoNumber = 3;
  // Closing the sweep file early makes the new set number count at the next sweep. The queued
  // memory reply is dropped with it.
  demo.Demo_CloseFiles();
  EXPECT_EQ(demo.Demo_QueueLength(), 0);
  EXPECT_TRUE(demo.MemoryFileOpen());
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(Take(64), std::string(64, '3'));
}

TEST_F(DemoFixture, InitClosesEveryFile) {
  state.plan.NumPoints = 1;
  Write("Demo_dat2_140k.dat", Items(std::string(64, 'a') + std::string(64, 'b')));
  Write(kDemoMemoryFile, Items(Ramp(4)));
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  ASSERT_EQ(demo.Demo_SendCommand(P(2, 0)), "OK");
  // Both files are left half used on purpose: without the reset the next replies would be 'b' and
  // the memory items 2 and 3.
  demo.Demo_Init();
  EXPECT_FALSE(demo.SweepFileOpen());
  EXPECT_FALSE(demo.MemoryFileOpen());
  EXPECT_EQ(demo.Demo_QueueLength(), 0);
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(Take(64), std::string(64, 'a'));
  ASSERT_EQ(demo.Demo_SendCommand(P(2, 0)), "OK");
  EXPECT_EQ(Take(2), Ramp(2));
}

// Each data file is read and parsed once: its sweeps, replayed again and again, and the
// memory reads come from memory; a file that changes on disk is read again.
TEST_F(DemoFixture, EachFileIsParsedOnceAndAgainOnlyWhenItChanges) {
  state.plan.NumPoints = 1;
  Write("Demo_dat2_140k.dat", Items(std::string(64, 'a') + std::string(64, 'b')));
  Write(kDemoMemoryFile, Items(Ramp(4)));
  for (int sweep = 0; sweep < 6; ++sweep) {
    ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
    EXPECT_EQ(Take(64), std::string(64, sweep % 2 ? 'b' : 'a')) << sweep;
    ASSERT_EQ(demo.Demo_SendCommand(P(4, 0)), "OK");
    EXPECT_EQ(Take(4), Ramp(4)) << sweep;
  }
  demo.Demo_Init();
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(Take(64), std::string(64, 'a'));
  // Two files, two parses, in spite of seven sweeps, six memory reads and a Demo_Init that closed
  // both files.
  EXPECT_EQ(demo.FilesParsed(), 2);
  // A new recording under the same name.
  Write("Demo_dat2_140k.dat", Items(std::string(64, 'c')));
  // The old recording is still open with 'b' to come; closing it makes the next sweep look at the
  // file again and notice the change.
  demo.Demo_CloseFiles();
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(Take(64), std::string(64, 'c'));
  EXPECT_EQ(demo.FilesParsed(), 3);
}

// A bad item is met when a reply reaches it: the sweeps before it are answered.
TEST_F(DemoFixture, ABadItemFailsOnlyTheReplyThatReachesIt) {
  state.plan.NumPoints = 1;
  // The bad item is the 66th. The first reply needs 64 items and succeeds, leaving the file open;
  // the second takes the 7, reaches the x and fails.
  Write("Demo_dat2_140k.dat", Items(std::string(64, 'a')) + "7,x\r\n");
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(Take(64), std::string(64, 'a'));
  EXPECT_TRUE(demo.SweepFileOpen());
  EXPECT_EQ(demo.Demo_SendCommand("A"), "Error");
  EXPECT_EQ(endRequests, 1);
}

// In the Manual trigger mode ("YT" 4) a sweep waits for "D" as the analyser's does;
// in the other modes it is answered at once.
TEST_F(DemoFixture, InManualTriggerModeASweepWaitsForTheTrigger) {
  state.plan.NumPoints = 1;
  const std::string a(64, 'a'), b(64, 'b');
  Write("Demo_dat2_140k.dat", Items(a + b));
  // The mode is a raw byte, so mode 4 is the byte 0x04 and not the digit '4'.
  auto yt = [](int mode) { return std::string("YT") + static_cast<char>(mode); };
  ASSERT_EQ(demo.Demo_SendCommand(yt(4)), "OK");
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(demo.Demo_QueueLength(), 0) << "waiting for its trigger";
  demo.Demo_Purge();  // a purge of the host's buffers leaves the sweep waiting
  ASSERT_EQ(demo.Demo_SendCommand("D"), "OK");
  EXPECT_EQ(demo.Demo_QueueLength(), 64);
  EXPECT_EQ(Take(64), a);
  // Triggers are not stored: one that comes before a sweep request does not release a later sweep.
  ASSERT_EQ(demo.Demo_SendCommand("D"), "OK");
  EXPECT_EQ(demo.Demo_QueueLength(), 0) << "a trigger with no sweep waiting is lost";
  // "O" ends a waiting sweep: a trigger after it starts nothing.
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  ASSERT_EQ(demo.Demo_SendCommand("O"), "OK");
  EXPECT_EQ(Take(2), "XX");
  ASSERT_EQ(demo.Demo_SendCommand("D"), "OK");
  EXPECT_EQ(demo.Demo_QueueLength(), 0);
  // Free running and the external modes answer at once; the file went on in turn.
  for (int mode : {0, 1, 2}) {
    ASSERT_EQ(demo.Demo_SendCommand(yt(mode)), "OK");
    ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
    EXPECT_EQ(demo.Demo_QueueLength(), 64) << mode;
    Take(64);
  }
  // Demo_Init goes back to free running.
  ASSERT_EQ(demo.Demo_SendCommand(yt(4)), "OK");
  // Without a reset to free running, the sweep requested next would wait for a trigger and the
  // read would be empty.
  demo.Demo_Init();
  ASSERT_EQ(demo.Demo_SendCommand("A"), "OK");
  EXPECT_EQ(Take(64), a);
}

// Given the clock, a sweep's points are queued as the analyser would send them for the
// plan: the longer of the link's time for a point (64 bytes at a megabyte a second) and
// the receivers' (settling, two directions integrated for the bandwidth, CW time).
TEST_F(DemoFixture, SweepsTakeTheTimeOfTheAnalysersSweepOfThePlan) {
  struct Probe {
    uint32_t atMs;  // after the sweep began
    int32_t queued;
    int32_t take = 0;  // bytes read then
  };
  struct Case {
    const char* name;
    int points, bandwidth, settlingMs;
    bool cw;
    double cwMs;
    std::vector<Probe> probes;
  };
  // Only whole points count as queued. In the first case 1 ms / 0.064 ms = 15.6 gives 15 points,
  // 12 ms gives 187 and 13 ms would give 203, held at the 201 of the sweep; the later counts are
  // lower by the 64 bytes already read. With extra settling a point takes just over 5 ms, so none
  // is ready at 5 ms, nine are at 50 and all ten at 51.
  const Case cases[] = {
      {"201 points at 140 kHz: the link's 0.064 ms a point, 12.9 ms a sweep", 201, 0, 0, false, 0,
       {{0, 0}, {1, 15 * 64, 64}, {12, 187 * 64 - 64}, {13, 201 * 64 - 64}}},
      {"1 kHz: 2 x 120 / 140 kHz = 1.71 ms a point", 10, 6, 0, false, 0,
       {{1, 0}, {2, 64}, {17, 9 * 64}, {18, 640}}},
      {"5 ms of extra settling", 10, 0, 5, false, 0, {{5, 0}, {6, 64}, {50, 9 * 64}, {51, 640}}},
      {"CW time 10 ms a point", 10, 0, 0, true, 10.0, {{9, 0}, {10, 64}, {99, 9 * 64}, {100, 640}}},
  };
  // Passing a clock is what turns the pacing on; the fixture's own emulator has none and queues a
  // sweep at once.
  DemoEmulator paced(state, ts.prompter, &ts.clock);
  Write("Demo_dat2_140k.dat", Items(Ramp(201 * 64)));
  Write("Demo_dat2_1k.dat", Items(Ramp(10 * 64)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.plan.NumPoints = c.points;
    state.plan.BandwidthIndex = c.bandwidth;
    state.settings.ExtraSynthSettling = c.settlingMs;
    state.plan.CWMode = c.cw;
    state.plan.CWTime = c.cwMs;
    // The 10-point cases leave the 201-point file open part of the way through. Closing it makes
    // each case begin with item 0, as the comparison with Ramp expects.
    paced.Demo_CloseFiles();
    // A start other than 0 shows that the time is counted from the command and not from the
    // clock's origin.
    ts.clock.Set(5000);
    ASSERT_EQ(paced.Demo_SendCommand("A"), "OK");
    std::string got;
    for (const Probe& p : c.probes) {
      ts.clock.Set(5000 + p.atMs);
      EXPECT_EQ(paced.Demo_QueueLength(), p.queued) << p.atMs << " ms";
      got += paced.Demo_ReadReply(p.take);
    }
    // The last probe of each case is late enough for the whole sweep to be queued, so one read can
    // collect all that remains.
    got += paced.Demo_ReadReply(c.points * 64 - static_cast<int32_t>(got.size()));
    EXPECT_EQ(got, Ramp(static_cast<size_t>(c.points) * 64)) << "the sweep's bytes as before";
    EXPECT_EQ(paced.Demo_QueueLength(), 0);
  }
  // In Manual trigger mode the sweep begins with its trigger.
  state.plan = SweepPlan{};
  state.plan.NumPoints = 201;
  // This setting is not part of SweepPlan, so the reset of the plan above does not cover it.
  state.settings.ExtraSynthSettling = 0;
  ASSERT_EQ(paced.Demo_SendCommand(std::string("YT") + '\x04'), "OK");
  ts.clock.Set(100);
  ASSERT_EQ(paced.Demo_SendCommand("A"), "OK");
  ts.clock.Set(150);
  EXPECT_EQ(paced.Demo_QueueLength(), 0);
  ASSERT_EQ(paced.Demo_SendCommand("D"), "OK");
  EXPECT_EQ(paced.Demo_QueueLength(), 0);
  ts.clock.Set(151);
  // 1 ms after the trigger, 15 points are there. Counted from the request at 100, 51 ms would have
  // passed and all 201 points would be queued.
  EXPECT_EQ(paced.Demo_QueueLength(), 15 * 64);
  // Other replies are there at once.
  ASSERT_EQ(paced.Demo_SendCommand("O"), "OK");
  EXPECT_EQ(paced.Demo_QueueLength(), 2);
}

TEST_F(DemoFixture, SeparatorsAndBlanks) {
  // Blanks around an item, an empty line and a comma at the end of a line add no items, so the six
  // numbers are the whole file. Two commas in a row are a different matter: the EmptyItem case
  // below fails.
  Write(kDemoMemoryFile, " 1 ,2\n\n3\r\n 4,5,\r\n6\n");
  ASSERT_EQ(demo.Demo_SendCommand(P(6, 0)), "OK");
  EXPECT_EQ(Take(6), std::string("\x01\x02\x03\x04\x05\x06"));
  EXPECT_FALSE(demo.MemoryFileOpen());
}

struct FailCase {
  const char* name;
  const char* file;  // nullptr: no file written
  std::string content;
  std::string command;
  bool removeFolder;
};

// GoogleTest prints a parameter through this function, so a failure shows the case's name in place
// of a dump of its bytes.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class DemoFailTest : public DemoFixture, public ::testing::WithParamInterface<FailCase> {};

// Runs for each row of the table below: a command that cannot be answered returns "Error", shows
// one message and asks once for the program to end.
TEST_P(DemoFailTest, ShowsTheMessageAndAsksTheProgramToEnd) {
  const FailCase& c = GetParam();
  state.plan.NumPoints = 1;
  if (c.file) Write(c.file, c.content);
  if (c.removeFolder) fs::remove_all(dir / "Demo");
  // Queues a two-byte reply first, so the queue length of 0 checked later shows that the failure
  // dropped it.
  ASSERT_EQ(demo.Demo_SendCommand("O"), "OK");
  EXPECT_EQ(demo.Demo_SendCommand(c.command), "Error");
  EXPECT_TRUE(demo.ProgramEndRequested());
  EXPECT_EQ(endRequests, 1);
  ASSERT_EQ(ts.prompter.shown.size(), 1u);
  EXPECT_EQ(ts.prompter.shown[0].text, "Unexpected erorr encountered. Check folder " +
                                           state.folders.DemoPath +
                                           " is installed. Program will close");
  EXPECT_EQ(ts.prompter.shown[0].title, "");
  EXPECT_EQ(ts.prompter.shown[0].buttons, MsgButtons::OK);
  EXPECT_EQ(demo.Demo_QueueLength(), 0);
  // Once the end is asked for, nothing more is answered and the message is not repeated.
  EXPECT_EQ(demo.Demo_SendCommand("O"), "Error");
  EXPECT_EQ(ts.prompter.shown.size(), 1u);
  EXPECT_EQ(endRequests, 1);
}

const std::string kSweep64 = Items(std::string(64, 'a'));

// NoSweepFile writes a file of set 1 while the fixture asks for set 2. MemoryFileTooShort holds
// two items for a request of three: a memory read does not continue from the beginning as a sweep
// does. The commands are built with an explicit length of 4, since their zero bytes would
// otherwise end the string early.
INSTANTIATE_TEST_SUITE_P(
    Demo, DemoFailTest,
    ::testing::Values(
        FailCase{"NoFolder", kDemoMemoryFile, "1,2", std::string("P\x02\x00\x00", 4), true},
        FailCase{"NoMemoryFile", nullptr, "", std::string("P\x02\x00\x00", 4), false},
        FailCase{"NoVersionFile", nullptr, "", "V", false},
        FailCase{"NoSweepFile", "Demo_dat1_140k.dat", kSweep64, "A", false},
        FailCase{"EmptySweepFile", "Demo_dat2_140k.dat", "\r\n", "A", false},
        FailCase{"ItemAbove255", kDemoMemoryFile, "1,256", std::string("P\x02\x00\x00", 4), false},
        FailCase{"NegativeItem", kDemoMemoryFile, "1,-1", std::string("P\x02\x00\x00", 4), false},
        FailCase{"FractionItem", kDemoMemoryFile, "1.5,2", std::string("P\x02\x00\x00", 4), false},
        FailCase{"TextItem", "Demo_dat2_140k.dat", "12,ab," + kSweep64, "A", false},
        FailCase{"EmptyItem", kDemoMemoryFile, "1,,2", std::string("P\x03\x00\x00", 4), false},
        FailCase{"MemoryFileTooShort", kDemoMemoryFile, "1,2", std::string("P\x03\x00\x00", 4),
                 false},
        FailCase{"VersionFileTooShort", kDemoVersionFile, "52,46", "V", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DemoFiles, SweepFileNames) {
  const char* suffix[] = {"140k", "70k", "35k", "15k", "10k", "5k",
                          "1k",   "500", "100", "50",  "10"};
  for (int bw = 0; bw <= 10; ++bw)
    EXPECT_EQ(DemoSweepFileName(4, bw), std::string("Demo_dat4_") + suffix[bw] + ".dat");
  EXPECT_EQ(DemoSweepFileName(2, 0), "Demo_dat2_140k.dat");
  // An index outside 0 to 10 gives an empty name, not the nearest valid one.
  EXPECT_EQ(DemoSweepFileName(2, 11), "");
  EXPECT_EQ(DemoSweepFileName(2, -1), "");
}

TEST(DemoFiles, DemoPointsAreReadAsNormalPoints) {
  VnaState s;
  EXPECT_TRUE(PointReadsLowFreq(s, true));
  EXPECT_FALSE(PointReadsLowFreq(s, false));
  s.run.InDemoMode = true;
  // Demo mode overrides the argument: the same call returned true before the flag was set.
  EXPECT_FALSE(PointReadsLowFreq(s, true));
}

TEST_F(DemoFixture, ThroughTheLink) {
  Write(kDemoMemoryFile, Items(std::string("VornVNA 506")));
  ManualClock& clock = ts.clock;
  test::ScriptedFtDriver drv(clock);
  UsbLink link(state, drv, ts.Get());
  // With the demo port set and InDemoMode on, the link talks to the emulator. The scripted driver
  // is there to prove that no call reaches it.
  link.SetDemoPort(&demo);
  state.run.InDemoMode = true;
  state.run.InstrumentConnected = true;
  ASSERT_EQ(link.SendUSB(P(11, 0)), "OK");
  EXPECT_EQ(link.USBQueueCount(), 11);
  EXPECT_EQ(link.ReadUSB(11), "VornVNA 506");
  EXPECT_TRUE(link.WaitAck());
  EXPECT_TRUE(drv.calls.empty());
}

// A demo file that is a pipe or a device fails its command at once, with the message,
// instead of blocking demo mode or reading without end. Each command runs in a child
// process that an alarm ends should it block.
TEST_F(DemoFixture, APipeOrADeviceAsADemoFileFailsAtOnce) {
  struct Case {
    const char* what;
    const char* file;
    std::string command;
  };
  const Case cases[] = {
      {"a pipe as the memory file", kDemoMemoryFile, std::string("P\x02\x00\x00", 4)},
      {"a pipe as the sweep file", "Demo_dat2_140k.dat", "A"},
      {"a link to /dev/zero as the version file", kDemoVersionFile, "V"},
      {"a link to /dev/zero as the sweep file", "Demo_dat2_140k.dat", "A"},
  };
  state.plan.NumPoints = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir / "Demo" / c.file;
    // Two of the names occur twice in the table, and neither mkfifo nor create_symlink replaces an
    // existing file.
    fs::remove(file);
    if (std::string(c.what).find("pipe") != std::string::npos) {
      ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);  // nobody writes to it
    } else {
      fs::create_symlink("/dev/zero", file);
    }
    // The child works on its own copy of the emulator and the counters, so the parent's stay
    // unused and each case starts fresh, although a failure ends the emulator's service.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(5);
      // The command must come first in the condition, since the counter and the message list are
      // checked for what it did.
      const bool failed = demo.Demo_SendCommand(c.command) == "Error" && endRequests == 1 &&
                          ts.prompter.MessageTexts() ==
                              std::vector<std::string>{DemoFailureMessage(state.folders.DemoPath)};
      // Leaves without running TearDown, which would delete the folder the parent still uses, and
      // without a second test report from the child.
      _exit(failed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The alarm ends a stuck child with a signal, while a wrong answer exits with 1; the two
    // checks tell these cases apart.
    EXPECT_FALSE(WIFSIGNALED(status)) << "the command blocked or ran away";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no failure with the message";
  }
}

}  // namespace
}  // namespace vorn
