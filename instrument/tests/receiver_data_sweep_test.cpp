// "Receiver data" over the whole road: the simulated analyser sweeps both directions,
// the point readers decode the receivers, and the file holds what the analyser's
// receivers saw, point by point, in the order of its header.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "instrument/low_freq_demod.h"
#include "instrument/point_stream.h"
#include "instrument/self_test_controller.h"
#include "instrument/tests/service_sim_fixture.h"
#include "sim/analyser_sweep.h"
#include "sweep/point_readers.h"

namespace vorn {
namespace {

struct ReceiverDataSweep : test::ServiceSimFixture {
  sim::AnalyserSweep sweep;
  UsbLinkStream stream{link};
  PointReaders readers{state, stream, svc};
  std::vector<double> freqs;

  void SetUp() override {
    ServiceSimFixture::SetUp();
    sim::AttachSweep(analyser, sweep);
    sweep.renderer.connection = sim::ConnectDevice([](double) { return sim::Attenuator(6.0); });
    sweep.renderer.errorModel = sim::TypicalErrorModel();
    state.factory.MiscCorrOff = true;  // the receivers as read, no leakage terms
    InitLowFreqFilter(state.rd.LowFreqFIR);
  }
  void SetPlan(int points, double start, double step, int bw) {
    state.plan.NumPoints = points;
    state.plan.StartFreq = start;
    state.plan.StepFreq = step;
    state.plan.BandwidthIndex = bw;
    freqs.clear();
    for (int i = 0; i < points; ++i) {
      freqs.push_back(start + i * step);
      state.planUpload.LowFreqPoint[static_cast<std::size_t>(i) + 1] = freqs.back() <= 900e3 ? 1 : 0;
    }
    sweep.fixedPlan = {freqs, bw};
  }
  DiagnosticsHooks Hooks() {
    DiagnosticsHooks h;
    h.readPointRaw8 = [this](RawPoint16& v, int bw, int lowFreq, int point) {
      return readers.ReadPointRaw8(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9],
                                   v[10], v[11], v[12], v[13], v[14], v[15], bw, lowFreq, point);
    };
    h.lowFreqPoint = [this](int j) { return state.planUpload.LowFreqPoint[static_cast<std::size_t>(j) + 1]; };
    return h;
  }
  static std::vector<double> Numbers(const std::string& line) {
    std::vector<double> v;
    std::istringstream in(line);
    for (std::string item; in >> item;) v.push_back(std::strtod(item.c_str(), nullptr));
    return v;
  }
};

TEST_F(ReceiverDataSweep, AFileOf101PointsHoldsEveryReceiverInHeaderOrder) {
  SetPlan(101, 300e3, 60e6, 4);  // two points at or below 900 kHz
  DiagnosticsTestsController dialog(state, link, svc, Hooks());
  dialog.Show();
  const std::string path = (dir / "Diagnostic" / "rx.dat").string();
  ts.prompter.files.push_back(path);
  dialog.Command4_Click();
  const std::string text = ReadFile(path);
  std::vector<std::string> lines;
  for (std::size_t p = 0, e; (e = text.find("\r\n", p)) != std::string::npos; p = e + 2)
    lines.push_back(text.substr(p, e - p));
  ASSERT_EQ(lines.size(), 15u + 202u);
  EXPECT_EQ(analyser.CommandNames(), (std::vector<std::string>{"YE", "A"}));
  EXPECT_EQ(link.USBQueueCount(), 0);

  double worst = 0.0;
  for (int j = 0; j < 101; ++j) {
    const std::vector<double> fwd = Numbers(lines[15 + 2 * j]);
    const std::vector<double> rev = Numbers(lines[16 + 2 * j]);
    ASSERT_EQ(fwd.size(), 9u);
    ASSERT_EQ(rev.size(), 8u);
    EXPECT_NEAR(fwd[0], freqs[j] / 1e6, 1e-9);
    const sim::ReceiverSet f = sweep.renderer.Receivers(freqs[j], false);
    const sim::ReceiverSet r = sweep.renderer.Receivers(freqs[j], true);
    // a0, b0, a3, b3 of each direction, real then imaginary.
    const sim::Cplx expected[8] = {f.a0, f.b0, f.a3, f.b3, r.a0, r.b0, r.a3, r.b3};
    for (int k = 0; k < 8; ++k) {
      const double* got = k < 4 ? &fwd[1 + 2 * k] : &rev[2 * (k - 4)];
      worst = std::max({worst, std::fabs(got[0] - expected[k].real()),
                        std::fabs(got[1] - expected[k].imag())});
    }
  }
  // Quantised to whole counts (8.192 / 262144 / 12 = 2.6e-6 at bandwidth 4), and
  // demodulated from sample blocks below 900 kHz: a few counts at most.
  EXPECT_LT(worst, 2e-5);
}

TEST_F(ReceiverDataSweep, TheCreatabilityCheckTouchesNoOtherFile) {
  // Files beside the chosen one, named like a probe or a backup, stay as they were.
  SetPlan(11, 1e6, 10e6, 4);
  const std::filesystem::path folder = dir / "Diagnostic";
  const std::map<std::string, std::string> neighbours = {
      {"rx.dat.new", "the user's own file"}, {"rx.dat.tmp", "another"}, {"rx.dat~", "a backup"}};
  for (const auto& [name, text] : neighbours) {
    std::ofstream(folder / name, std::ios::binary) << text;
  }
  DiagnosticsTestsController dialog(state, link, svc, Hooks());
  dialog.Show();
  ts.prompter.files.push_back((folder / "rx.dat").string());
  dialog.Command4_Click();
  EXPECT_EQ(ts.prompter.MessageTexts().back(), "Click to perform sweep and capture results");
  for (const auto& [name, text] : neighbours) EXPECT_EQ(ReadFile(folder / name), text) << name;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"rx.dat", "rx.dat.new", "rx.dat.tmp", "rx.dat~"}));
}

TEST_F(ReceiverDataSweep, AShortPointStopsTheSweepAndKeepsTheOldFile) {
  // The first point comes short while the rest of the sweep is queued: the user's old
  // file stays, the sweep is stopped and cleared, and the next command gets its own reply.
  SetPlan(101, 1e6, 10e6, 4);
  const std::filesystem::path file = dir / "Diagnostic" / "rx.dat";
  std::ofstream(file, std::ios::binary) << "the old receiver data";
  DiagnosticsHooks hooks = Hooks();
  int reads = 0;
  hooks.readPointRaw8 = [&reads](RawPoint16&, int, int, int) { return ++reads > 1000; };
  DiagnosticsTestsController dialog(state, link, svc, hooks);
  dialog.Show();
  ts.prompter.files.push_back(file.string());
  dialog.Command4_Click();
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(ts.prompter.MessageTexts().back(), "Unexpected error. Aborting.");
  EXPECT_EQ(ReadFile(file), "the old receiver data");
  EXPECT_EQ(analyser.CommandNames(), (std::vector<std::string>{"YE", "A", "O"}));
  EXPECT_EQ(link.USBQueueCount(), 0);

  ASSERT_EQ(link.SendUSB("Q"), "OK");
  EXPECT_EQ(link.ReadUSB(1), std::string(1, analyser.AliveReply()));
  EXPECT_EQ(link.USBQueueCount(), 0);
}

}  // namespace
}  // namespace vorn
