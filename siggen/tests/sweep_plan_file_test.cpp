#include "siggen/sweep_plan_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "siggen/tests/synth_fixture.h"

namespace vorn::test {
namespace {

std::string FreqFile(const std::string& head, const std::vector<std::string>& lines) {
  std::string t = head;
  for (const std::string& l : lines) t += l + "\r\n";
  return t;
}

const std::string kFreqHead = "[FREQUENCYSWEEP]\r\n[LEVEL]\r\n-10.0\r\n[DWELL]\r\n100\r\n[PLAN]\r\n";

TEST(SweepPlanLines, SeparatorRules) {
  struct Case {
    const char* line;
    size_t fields;
  };
  const Case cases[] = {
      {"1,1000.0", 2},   {"1 1000.0", 2},    {"1,  1000.0", 2},  {"1\t1000.0", 2},
      {"1" "                                      " "1000", 2},  // 38 blanks
      {" 1,1000.0", 3},  {"1,1000.0 ", 3},   {"1 \t1000.0", 3},  {"1, 45.0, -10.0", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(PlanLineFields(c.line).size(), c.fields) << c.line;
}

TEST(SweepPlanParse, Kinds) {
  struct Case {
    std::string text;
    PlanKind kind;
    bool ok;
    const char* message;
  };
  const std::string level = "[LEVELSWEEP]\n[FREQUENCY]\n100\n[DWELL]\n10\n[PLAN]\n1, 0\n2, 16\n";
  const std::string both = "[FREQUENCYSWEEP]\n[LEVELSWEEP]\n[PLAN]\n1, 1\n2, 2\n";
  const std::string cplx = "[COMPLEXSWEEP]\n[FREQUENCY]\n1000\n[DWELL]\n10\n[PLAN]\n1, 45, -10\n2, 90, 20\n";
  const Case cases[] = {
      {FreqFile(kFreqHead, {"1, 1000", "2, -2000"}), PlanKind::Frequency, true, ""},
      {both, PlanKind::Frequency, false, ""},  // the wrong kind last: refused silently
      {both, PlanKind::Level, true, ""},
      {level, PlanKind::Level, true, ""},
      {cplx, PlanKind::Complex, true, ""},
      {"[COMPLEXSWEEP]\n[PLAN]\n1, -45, -10\n2, 90, 0\n", PlanKind::Complex, false, ""},
      {FreqFile(kFreqHead, {"1, 1000"}), PlanKind::Frequency, false, "Too few sweep points."},
      {"[FREQUENCYSWEEP]\n", PlanKind::Frequency, false, "Too few sweep points."},
      {"[LEVELSWEEP]\n[PLAN]\n1, 0\n", PlanKind::LevelByName, false, ""},
      {"[FREQUENCYSWEEP]\n[DWELL]\n", PlanKind::Frequency, false, "Error reading freq sweep plan."},
      // Junk and points beyond the synthesizer's range refuse the file.
      {FreqFile(kFreqHead, {"1, 1000", "2, abc"}), PlanKind::Frequency, false,
       "Error reading freq sweep plan."},
      {FreqFile(kFreqHead, {"1, 1000", "2, 8192.5"}), PlanKind::Frequency, false,
       "Error reading freq sweep plan."},
  };
  for (const Case& c : cases) {
    const PlanParse r = ParseSweepPlan(c.text, c.kind);
    EXPECT_EQ(r.ok, c.ok) << c.text;
    EXPECT_EQ(r.message, c.message) << c.text;
  }

  const PlanParse f = ParseSweepPlan(FreqFile(kFreqHead, {"1, 1000", "x", "2, -2000"}),
                                     PlanKind::Frequency);
  EXPECT_EQ(f.plan.values, (std::vector<double>{1000e6, 2000e6}));  // odd line skipped
  EXPECT_EQ(f.plan.level, -10.0f);
  EXPECT_EQ(f.plan.dwell, 100);
  const PlanParse l = ParseSweepPlan(level, PlanKind::Level);
  EXPECT_EQ(l.plan.values, (std::vector<double>{0, 15}));  // 16 stored as 15
  EXPECT_EQ(l.plan.dwell, 26);
  EXPECT_EQ(l.plan.freqHz, 100e6);
  EXPECT_EQ(ParseSweepPlan(level, PlanKind::LevelByName).plan.values, (std::vector<double>{0, 16}));
  const PlanParse c = ParseSweepPlan(cplx, PlanKind::Complex);
  EXPECT_EQ(c.plan.dwell, 20);  // a complex plan's floor is 20
  EXPECT_EQ(c.plan.complex[1].second, 15.0f);
}

TEST(SweepPlanParse, HeadValues) {
  struct Case {
    const char* level;
    const char* dwell;
    float levelOut;
    int dwellOut;
  };
  const Case cases[] = {{"20", "10", 15, 26}, {"-40", "70000", -25, 65500}, {"\"-3.5\"", "99.9", -3.5f, 99}};
  for (const Case& c : cases) {
    const std::string head = std::string("[FREQUENCYSWEEP]\n[LEVEL]\n") + c.level + "\n[DWELL]\n" +
                             c.dwell + "\n[PLAN]\n";
    const PlanParse r = ParseSweepPlan(FreqFile(head, {"1, 100", "2, 200"}), PlanKind::Frequency);
    ASSERT_TRUE(r.ok) << c.level;
    EXPECT_EQ(r.plan.level, c.levelOut);
    EXPECT_EQ(r.plan.dwell, c.dwellOut);
  }
  std::vector<std::string> many;
  for (int i = 1; i <= 9001; ++i) many.push_back(std::to_string(i) + ", 1000");
  EXPECT_TRUE(ParseSweepPlan(FreqFile(kFreqHead, many), PlanKind::Frequency).ok);
  many.push_back("9002, 1000");
  EXPECT_EQ(ParseSweepPlan(FreqFile(kFreqHead, many), PlanKind::Frequency).message,
            "Error reading freq sweep plan.");
}

using PlanFileFixture = PlanFolderFixture;

TEST_F(PlanFileFixture, ReadFplanByNameWritesThePlan) {
  FindAndLoad();
  Write("plan.dat", FreqFile(kFreqHead, {"1, 1000", "2, 1500", "3, 2500"}));
  EXPECT_EQ(synth.ReadFplan("plan.dat"), "OK");
  EXPECT_TRUE(s.state.FreqPlanLoaded);
  EXPECT_EQ(s.state.PlanCount, 3);
  EXPECT_EQ(s.state.PlanDwell, 100);
  EXPECT_NEAR(sim.PointAt(1024 + 28).f1Hz, 2500e6, 5.0);
  EXPECT_NEAR(sim.PointAt(1024 + 28).level1Dbm, -10.0, 0.05);
  EXPECT_EQ(p.Text8, "1000.000");
  EXPECT_EQ(p.Text9, "2500.000");
  EXPECT_EQ(p.Text10, "-");
  EXPECT_EQ(p.Text11, "100");
  EXPECT_TRUE(p.CheckValue(1));
  EXPECT_FALSE(p.Text8Box.Enabled);
  EXPECT_TRUE(s.state.FreqPlanFromFile);
}

TEST_F(PlanFileFixture, ABadFileChangesNothing) {
  FindAndLoad();
  ASSERT_EQ(synth.SetFreqPlan(1000, 10, 101, 250, 0), "OK");
  Forget();
  const std::vector<double> before = s.state.PlanFreqs;
  const size_t writes = sim.PointWrites();
  Write("bad.dat", FreqFile(kFreqHead, {"1, 1000", "2, 9000"}));
  Write("short.dat", FreqFile(kFreqHead, {"1, 1000"}));
  for (const char* name : {"bad.dat", "short.dat", "missing.dat"}) {
    EXPECT_EQ(synth.ReadFplan(name), "Error reading file.") << name;
    EXPECT_EQ(synth.SetSigGen("READFREQPLAN", name), "Error") << name;
  }
  EXPECT_EQ(s.state.PlanFreqs, before);
  EXPECT_EQ(s.state.PlanCount, 101);
  EXPECT_EQ(s.state.PlanDwell, 250);
  EXPECT_EQ(s.state.PlanLevel, 0.0f);
  EXPECT_EQ(sim.PointWrites(), writes);  // nothing reached the synthesizer
  EXPECT_FALSE(s.state.FreqPlanLoaded);  // ReadFplan's failure clears it
  EXPECT_EQ(prompter.MessageTexts(),
            (std::vector<std::string>{"Error reading freq sweep plan.", "Error reading freq sweep plan.",
                                      "Too few sweep points.", "Too few sweep points.",
                                      "Error reading freq sweep plan.", "Error reading freq sweep plan."}));
}

TEST_F(PlanFileFixture, FileDialogReadsWithoutWriting) {
  FindAndLoad();
  Write("dlg.dat", FreqFile(kFreqHead, {"1, 100", "2, 200"}));
  prompter.files = {(dir / "dlg.dat").string()};
  const size_t writes = sim.PointWrites();
  EXPECT_EQ(synth.SetSigGen("READFREQPLAN", "?"), "OK");
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].file.filterIndex, 2);
  EXPECT_EQ(prompter.shown[0].file.initialDir, dir.string());
  EXPECT_EQ(sim.PointWrites(), writes);
  // Cancelled: the reader's message.
  prompter.files = {std::nullopt};
  s.state.FreqPlanLoaded = false;
  EXPECT_EQ(synth.SetSigGen("FREQSWEEP", "ON"), "Error. No freq plan.");
  EXPECT_EQ(prompter.MessageTexts().back(), "Error reading freq sweep plan.");
}

}  // namespace
}  // namespace vorn::test
