// Loading embedding networks from Touchstone files onto the sweep plan, the port and
// on/off switches, and de-embedding a fixture written from the simulator's RF models.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "setup/enhancement/deembed_loader.h"
#include "setup/enhancement/enhancement_dialog.h"
#include "sim/rf_models.h"
#include "sweep/enhancements.h"

namespace vorn {
namespace {

using sim::Cplx;

// Loads small Touchstone files through the dialog's network tick boxes and checks what lands in
// the de-embedding arrays of the state. Tick queues the file choice, ticks the box and calls the
// click handler, which leaves either filled arrays and a loaded flag, or an unticked box. The
// sweep plan has to be in the state before a load, because the file's rows are brought onto its
// points. The last test then switches de-embedding on and runs a simulated measurement through
// DeembedAll, point by point.
struct EmbedFiles : ::testing::Test {
  TestServices ts;
  Services svc = ts.Get();
  VnaState state;
  EnhancementController dlg{state, svc};
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "vorn_embed";

  void SetUp() override {
    std::filesystem::create_directories(dir);
    state.folders.DataFolder = dir.string();
    // 100 MHz to 200 MHz in 10 MHz steps.
    state.plan.StartFreq = 100e6;
    state.plan.StepFreq = 10e6;
    state.plan.StopFreq = 200e6;
    state.plan.NumPoints = 11;
    dlg.Show();
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::filesystem::path p = dir / name;
    // Binary mode keeps the line ends exactly as the test spells them. The temporary stream closes
    // at the end of this statement, so the file is complete before its path is handed out.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  // Ticks "Port 1 network" (port 0) or "Port 2 network" with the file the user picks.
  void Tick(int port, std::optional<std::string> file) {
    // The answer has to be queued before the handler runs, since the handler asks for the file
    // while it is being called. An empty optional stands for a cancelled file dialog.
    ts.prompter.files.push_back(std::move(file));
    (port == 0 ? dlg.Check1 : dlg.Check2).Value = true;
    port == 0 ? dlg.Check1_Click() : dlg.Check2_Click();
  }
  Cplx P1(const PointArray& re, const PointArray& im, int point) const {
    // Points count from 1 as in the plan, while the arrays count from 0: point 6 reads index 5,
    // which is 150 MHz here.
    return {re[static_cast<size_t>(point - 1)], im[static_cast<size_t>(point - 1)]};
  }
};

TEST_F(EmbedFiles, FormatsUnitsAndLayoutsOfTheFile) {
  struct Case {
    const char* name;
    const char* text;
    Cplx s11, s21;  // at the plan's first point, 100 MHz
    bool twoPortValues;
  };
  // Each file holds the same values in all its data rows, so one expected pair serves the whole
  // sweep. For "ma.s2p", 0.5 at -90 degrees is 0 - 0.5i; for "db.s2p", 0 dB at 180 degrees is -1
  // and -6 dB is about 0.501. In "noise.s2p" the frequency falls from 200e6 back to 1e6, and that
  // row must not be taken as data.
  const Case cases[] = {
      {"ma.s2p",
       "! fixture\n# MHZ S MA R 50\n"
       "50 0.5 -90 1 0 1 0 0.5 -90\n100 0.5 -90 1 0 1 0 0.5 -90\n200 0.5 -90 1 0 1 0 0.5 -90\n",
       {0, -0.5}, {1, 0}, true},
      {"db.s2p",
       "# GHZ S DB R 50\n0.05 0 180 -6 0 -6 0 0 180\n0.1 0 180 -6 0 -6 0 0 180\n0.3 0 180 -6 0 -6 0 0 180\n",
       {-1, 0}, {std::pow(10.0, -6.0 / 20), 0}, true},
      // An indented row, comments and a noise block after the data.
      {"noise.s2p",
       "!header\n#  hz s ri r 50\n  100e6 0.1 0.2 0.9 0 0.9 0 0.3 0.4\n150e6 0.1 0.2 0.9 0 0.9 0 0.3 0.4 ! end\n"
       "200e6 0.1 0.2 0.9 0 0.9 0 0.3 0.4\n! noise\n1e6 1.2 0.3 15 0.5\n",
       {0.1, 0.2}, {0.9, 0}, true},
      // S11 and S21 only, with tabs.
      {"four.s2p", "# KHZ S RI\n90000\t0.2\t0\t0.7\t0.1\n210000\t0.2\t0\t0.7\t0.1\n", {0.2, 0}, {0.7, 0.1}, false},
  };
  for (const Case& c : cases) {
    // S12 is preset to 1 + 0i so that the four-value file can be seen to leave it alone. The three
    // files with nine columns overwrite it.
    state.enh.DeembedP1S12Re.Fill(1.0);
    state.enh.DeembedP1S12Im.Fill(0.0);
    Tick(0, Write(c.name, c.text));
    ASSERT_TRUE(state.enh.Port1NetworkLoaded) << c.name << " " << ::testing::PrintToString(ts.prompter.MessageTexts());
    EXPECT_TRUE(dlg.Check1.Value);
    const EnhancementState& e = state.enh;
    // First, middle and last point: 100, 150 and 200 MHz. The middle one lies between two rows in
    // "db.s2p" and "four.s2p", so it checks interpolation as well.
    for (int point : {1, 6, 11}) {
      EXPECT_NEAR(std::abs(P1(e.DeembedP1S11Re, e.DeembedP1S11Im, point) - c.s11), 0, 2e-7) << c.name << point;
      EXPECT_NEAR(std::abs(P1(e.DeembedP1S21Re, e.DeembedP1S21Im, point) - c.s21), 0, 2e-7) << c.name << point;
    }
    if (!c.twoPortValues) {
      EXPECT_EQ(P1(e.DeembedP1S12Re, e.DeembedP1S12Im, 5), Cplx(1, 0)) << "S12 not in the file: kept";
    }
  }
  EXPECT_TRUE(ts.prompter.MessageTexts().empty());
  // The prompter records file dialogs and messages in one list, while MessageTexts leaves the file
  // dialogs out. That is why this entry exists although no message was shown.
  const FileDialogSpec& spec = ts.prompter.shown.front().file;
  EXPECT_EQ(spec.filter, kEmbedFileFilter);
  EXPECT_EQ(spec.filterIndex, 2);
  EXPECT_EQ(spec.initialDir, dir.string());
}

TEST_F(EmbedFiles, OnePortFileChangesOnlyTheTwoS11Arrays) {
  // A copy of the whole state from before the load, to compare the untouched arrays with.
  const VnaState before = state;
  Tick(1, Write("one.s1p", "# MHZ S MA R 50\n50 0.25 0\n250 0.25 0\n"));
  ASSERT_TRUE(state.enh.Port2NetworkLoaded);
  // Index 3 is 130 MHz, between the file's rows at 50 and 250 MHz.
  EXPECT_NEAR(state.enh.DeembedP2S11Re[3], 0.25, 1e-7);
  EXPECT_EQ(state.enh.DeembedP2S21Re, before.enh.DeembedP2S21Re);
  EXPECT_EQ(state.enh.DeembedP2S12Re, before.enh.DeembedP2S12Re);
  EXPECT_EQ(state.enh.DeembedP2S22Re, before.enh.DeembedP2S22Re);
}

TEST_F(EmbedFiles, AFailedLoadChangesNothingAndUnticksThePort) {
  // In order: no option line, a frequency given twice, rows of different length, a row that ends
  // in half a complex value, and a word where a number belongs.
  const char* cases[][2] = {
      {"nohash.s2p", "! no option line\n100e6 0.1 0 1 0 1 0 0.1 0\n"},
      {"dup.s2p", "# HZ S RI\n100e6 0.1 0 1 0 1 0 0.1 0\n150e6 0.1 0 1 0 1 0 0.1 0\n150e6 0.2 0 1 0 1 0 0.1 0\n"},
      {"mixed.s2p", "# HZ S RI\n100e6 0.1 0 1 0 1 0 0.1 0\n150e6 0.1 0\n200e6 0.1 0 1 0 1 0 0.1 0\n"},
      {"three.s2p", "# HZ S RI\n100e6 0.1 0 1\n200e6 0.1 0 1\n"},
      {"text.s2p", "# HZ S RI\n100e6 0.1 x 1 0 1 0 0.1 0\n"},
  };
  // A network loaded before stays as it was.
  Tick(0, Write("good.s2p", "# HZ S RI\n50e6 0.3 0 1 0 1 0 0.3 0\n300e6 0.3 0 1 0 1 0 0.3 0\n"));
  ASSERT_TRUE(state.enh.Port1NetworkLoaded);
  // The good network and the on switch are set up once, before the loop. The first bad file has to
  // turn both off, and the later ones check that they stay off while the arrays keep the good
  // file's values.
  dlg.Option1_Click();
  ASSERT_TRUE(state.enh.DeembedOn);
  const EnhancementState loaded = state.enh;
  for (const auto& c : cases) {
    ts.prompter.shown.clear();
    Tick(0, Write(c[0], c[1]));
    // Entry 0 is the file dialog and entry 1 the refusal. The assertion stops the test before a
    // missing entry would be read.
    ASSERT_EQ(ts.prompter.shown.size(), 2u) << c[0];
    const auto& m = ts.prompter.shown[1];
    const std::string refusal = "Invalid data. Check data is in Touchstone format. ";
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The prefix ends in a space, which is why the next character must not be another one.
    EXPECT_EQ(m.text.rfind(refusal, 0), 0u) << m.text;
    ASSERT_GT(m.text.size(), refusal.size()) << "with a description";
    EXPECT_NE(m.text[refusal.size()], ' ') << "one space between the sentences: " << m.text;
    EXPECT_EQ(m.title, kInvalidNetworkTitle);
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_FALSE(dlg.Check1.Value) << c[0];
    EXPECT_FALSE(state.enh.Port1NetworkLoaded);
    EXPECT_FALSE(state.enh.DeembedOn) << "neither port loaded: de-embedding off";
    EXPECT_TRUE(dlg.Option2.Value);
    EXPECT_EQ(state.enh.DeembedP1S11Re, loaded.DeembedP1S11Re) << c[0];
    EXPECT_EQ(state.enh.DeembedP1S22Re, loaded.DeembedP1S22Re) << c[0];
  }
}

TEST_F(EmbedFiles, CancelAndTheOnSwitchWithoutNetworks) {
  // A cancelled file dialog is no error: it shows no message, but the tick has to go again.
  Tick(1, std::nullopt);
  EXPECT_TRUE(ts.prompter.MessageTexts().empty());
  EXPECT_FALSE(dlg.Check2.Value);
  EXPECT_FALSE(state.enh.Port2NetworkLoaded);
  // With no network loaded the switch is refused and the selection falls back to Option2.
  dlg.Option1_Click();
  EXPECT_EQ(ts.prompter.MessageTexts(), (std::vector<std::string>{kNoNetworksText}));
  EXPECT_EQ(ts.prompter.shown.back().title, kNoNetworksTitle);
  EXPECT_FALSE(state.enh.DeembedOn);
  EXPECT_TRUE(dlg.Option2.Value && !dlg.Option1.Value);
}

// Both fixtures written as files at their own frequencies (a coarser grid than the
// plan), loaded, and taken out of the cascade the analyser would measure.
TEST_F(EmbedFiles, DeembeddingSimulatedFixturesGivesTheDeviceBack) {
  state.plan.StartFreq = 300e6;
  state.plan.StepFreq = 10e6;
  state.plan.NumPoints = 201;
  state.plan.StopFreq = 2.3e9;
  auto fixtureA = [](double f) { return sim::Line({0.05, 3.0, 60.0, 0.7, 50.0}, f); };
  // The attenuator sits on one side of the line, so S11 and S22 differ and a fixture removed the
  // wrong way round would show in the result.
  auto fixtureB = [](double f) { return sim::Cascade(sim::Attenuator(1.5), sim::Line({0.03, 2.0, 42.0, 0.66, 50.0}, f)); };
  auto dut = [](double f) { return sim::Cascade(sim::Line({0.12, 5.0, 35.0, 0.8, 50.0}, f), sim::Attenuator(6)); };
  auto file = [](const std::function<sim::SMatrix(double)>& net) {
    std::string t = "! written from the model\n# MHZ S RI R 50\n";
    char line[400];
    // The rows run 50 MHz past both ends of the plan's 300 MHz to 2.3 GHz, so no point needs a
    // value from outside the file.
    for (double mhz = 250; mhz <= 2350; mhz += 5) {
      const sim::SMatrix s = net(mhz * 1e6);
      // A two-port row lists S21 before S12. Nine significant digits are enough to carry a 32-bit
      // value through text unchanged.
      std::snprintf(line, sizeof line, "%.3f %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", mhz, s.s11.real(),
                    s.s11.imag(), s.s21.real(), s.s21.imag(), s.s12.real(), s.s12.imag(), s.s22.real(),
                    s.s22.imag());
      t += line;
    }
    return t;
  };
  Tick(0, Write("a.s2p", file(fixtureA)));
  Tick(1, Write("b.s2p", file(fixtureB)));
  ASSERT_TRUE(state.enh.Port1NetworkLoaded && state.enh.Port2NetworkLoaded);
  dlg.Option1_Click();
  ASSERT_TRUE(state.enh.DeembedOn);
  double worst = 0;
  for (int p = 1; p <= 201; ++p) {
    const double f = state.plan.FreqOfPoint(p);
    // The order is the signal path from port 1 to port 2: fixture A, device, fixture B.
    const sim::SMatrix m = sim::Cascade(sim::Cascade(fixtureA(f), dut(f)), fixtureB(f));
    const size_t k = static_cast<size_t>(p - 1);
    PointData& d = state.data;
    d.CorrS11Re[k] = m.s11.real(), d.CorrS11Im[k] = m.s11.imag();
    d.CorrS12Re[k] = m.s12.real(), d.CorrS12Im[k] = m.s12.imag();
    d.CorrS21Re[k] = m.s21.real(), d.CorrS21Im[k] = m.s21.imag();
    d.CorrS22Re[k] = m.s22.real(), d.CorrS22Im[k] = m.s22.imag();
    // Works in place: the four corrected values at this index go in as the cascade and come out as
    // the device. All four must be filled first, since removing a two-port mixes them. The index
    // counts from 0, unlike FreqOfPoint.
    DeembedAll(state, p - 1);
    const sim::SMatrix want = dut(f);
    worst = std::max({worst, std::abs(Cplx(d.CorrS11Re[k], d.CorrS11Im[k]) - want.s11),
                      std::abs(Cplx(d.CorrS21Re[k], d.CorrS21Im[k]) - want.s21),
                      std::abs(Cplx(d.CorrS12Re[k], d.CorrS12Im[k]) - want.s12),
                      std::abs(Cplx(d.CorrS22Re[k], d.CorrS22Im[k]) - want.s22)});
  }
  // The file table holds 32-bit values; the spline between 5 MHz rows adds less.
  EXPECT_LT(worst, 2e-6);
}

}  // namespace
}  // namespace vorn
