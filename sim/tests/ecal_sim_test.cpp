#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "sim/ecal_sim.h"
#include "sim/receiver_renderer.h"

namespace vorn::sim {
namespace {

void Send(EcalSim& m, std::initializer_list<int> bytes) {
  std::vector<uint8_t> b(bytes.begin(), bytes.end());
  m.HostWrite(b.data(), b.size());
}

std::string Take(EcalSim& m) {
  std::string out(m.Available(), '\0');
  m.HostRead(reinterpret_cast<uint8_t*>(out.data()), out.size());
  return out;
}

float SingleAt(const std::vector<uint8_t>& mem, size_t at) {
  uint32_t bits = 0;
  for (int b = 0; b < 4; ++b) bits |= static_cast<uint32_t>(mem[at + b]) << (8 * b);
  return std::bit_cast<float>(bits);
}

TEST(EcalSimTest, AnswersItsCommandsFromTheImage) {
  EcalSim m;
  Send(m, {'*', 'I', 'D', 'N', '?'});
  EXPECT_EQ(Take(m), "KT52-93-58\n");
  // A command may arrive in pieces; stray bytes are dropped.
  Send(m, {0x00, 'P', 11});
  EXPECT_EQ(m.Available(), 0u);
  Send(m, {0, 11});
  EXPECT_EQ(Take(m), "ZX41577-000");
  Send(m, {'S', 1, 'O', 2, 'C', 1, 0x5E});
  EXPECT_EQ(Take(m), "KKK");
  EXPECT_EQ(m.standardA, 'S');
  EXPECT_EQ(m.standardB, 'O');
  EXPECT_EQ(m.defaults.size(), 1u);
  // Past the end of memory the module reads zeros.
  Send(m, {'P', 4, 0xFF, 0xFE});
  EXPECT_EQ(Take(m), std::string(4, '\0'));

  // The image holds what the standards are: port B's open with the adaptor at point 100,
  // the thru's S21 at point 7, the thru lengths of blocks 5 and 6.
  const ModuleModel& model = m.Model();
  const Cplx open = model.Reflection(2, 'O', true, EcalPointHz(100));
  EXPECT_EQ(SingleAt(m.memory, 22768 + 800), static_cast<float>(open.real()));
  EXPECT_EQ(SingleAt(m.memory, 22768 + 804), static_cast<float>(open.imag()));
  const Cplx s21 = model.ThruS(false, EcalPointHz(7)).s21;
  EXPECT_EQ(SingleAt(m.memory, 9904 + 7 * 32 + 8), static_cast<float>(s21.real()));
  EXPECT_EQ(SingleAt(m.memory, 44), 120.0f);
  EXPECT_EQ(SingleAt(m.memory, 55), 135.0f);
  // The last isolation table ends the image.
  EXPECT_NE(SingleAt(m.memory, 35632 + 200 * 8), 0.0f);
  EXPECT_EQ(m.memory.size(), 37240u);
}

TEST(EcalSimTest, TheAnalyserMeasuresTheStandardsSwitchedIn) {
  EcalSim m;
  ReceiverRenderer r;
  r.errorModel = [](double) { return SwitchTermsOnly(0.0, 0.0); };
  struct Case {
    int orientation;
    int a, b;  // standard letters for ports A and B
    Cplx s11, s22;
    bool thru;
  };
  const double f = 2.1e9;
  const ModuleModel& model = m.Model();
  const Case cases[] = {
      {1, 'S', 'O', model.Reflection(1, 'S', false, f), model.Reflection(2, 'O', false, f), false},
      {2, 'L', 'S', model.Reflection(1, 'L', false, f), model.Reflection(2, 'S', true, f), false},
      {3, 'O', 'S', model.Reflection(2, 'S', true, f), model.Reflection(1, 'O', false, f), false},
      {1, 'T', 'T', model.ThruS(false, f).s11, model.ThruS(false, f).s22, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    Send(m, {c.a, 1, c.b, 2});
    Take(m);
    r.connection = m.AsConnection(c.orientation);
    const ReceiverSet fwd = r.Receivers(f, false);
    const ReceiverSet rev = r.Receivers(f, true);
    EXPECT_NEAR(std::abs(fwd.b0 / fwd.a0 - c.s11), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(rev.b3 / rev.a3 - c.s22), 0.0, 1e-12);
    if (c.thru)
      EXPECT_NEAR(std::abs(fwd.b3 / fwd.a0 - model.ThruS(false, f).s21), 0.0, 1e-12);
    else
      EXPECT_EQ(fwd.b3, Cplx(0.0));
  }
}

}  // namespace
}  // namespace vorn::sim
