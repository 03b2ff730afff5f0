/*
 * Simulates a calibration module from one model that feeds two outputs: the stored memory image
 * and the live S parameters across the ports. Host bytes collect in an input buffer, Parse takes
 * whole commands from it, and the answers wait in a queue until HostRead fetches them. Select
 * commands change standardA and standardB, which Device reads when it is evaluated, so a
 * measurement shows the latest selection.
 */
#include "sim/ecal_sim.h"

#include <bit>
#include <cstring>

namespace vorn::sim {

namespace {

constexpr size_t kBlockSize = 11;

// Writes the float's bits lowest byte first, whatever the host's byte order: 1.0 becomes 00 00 80
// 3F. The caller must leave four bytes of room at the offset.
void PutSingle(std::vector<uint8_t>& mem, size_t at, double v) {
  const uint32_t bits = std::bit_cast<uint32_t>(static_cast<float>(v));
  for (int b = 0; b < 4; ++b) mem[at + b] = static_cast<uint8_t>(bits >> (8 * b));
}

// Short text is padded with blanks and long text is cut at room, so a neighbouring block is never
// overwritten.
void PutText(std::vector<uint8_t>& mem, size_t at, const std::string& text, size_t room) {
  for (size_t i = 0; i < room; ++i) mem[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

// A one-port behind the adaptor: the adaptor's port 2 terminated by gamma.
Cplx Behind(const SMatrix& a, Cplx gamma) { return a.s11 + a.s12 * a.s21 * gamma / (1.0 - a.s22 * gamma); }

// Any letter but S and O picks the load, and any port but 1 picks side B.
const OneportStandard& Pick(const ModuleModel& m, int port, char standard) {
  if (port == 1) return standard == 'S' ? m.shortA : standard == 'O' ? m.openA : m.loadA;
  return standard == 'S' ? m.shortB : standard == 'O' ? m.openB : m.loadB;
}

}  // namespace

ModuleModel ModuleModel::Typical() {
  ModuleModel m;
  m.shortA = {OneportStandard::Kind::Short, 31.2e-12, 1.1};
  m.shortA.l0 = 1.5e-12;
  m.openA = {OneportStandard::Kind::Open, 29.8e-12, 1.0};
  m.openA.c0 = 45e-15;
  m.openA.c1 = 120e-27;
  m.loadA = IdealLoad();
  m.loadA.loadOhms = 51.0;
  m.shortB = {OneportStandard::Kind::Short, 33.0e-12, 1.2};
  m.openB = {OneportStandard::Kind::Open, 30.5e-12, 0.9};
  m.openB.c0 = 48e-15;
  m.loadB = IdealLoad();
  m.loadB.loadOhms = 49.2;
  m.thru = {0.12, 0.8, 50.5, 0.7, 50.0};
  m.adaptor = {0.015, 0.5, 49.5, 0.8, 50.0};
  return m;
}

// The adaptor sits on port B, so port 1 ignores withAdaptor.
Cplx ModuleModel::Reflection(int port, char standard, bool withAdaptor, double f) const {
  const Cplx g = StandardGamma(Pick(*this, port, standard), f);
  if (!withAdaptor || port == 1) return g;
  return Behind(Line(adaptor, f), g);
}

SMatrix ModuleModel::ThruS(bool withAdaptor, double f) const {
  const SMatrix t = Line(thru, f);
  return withAdaptor ? Cascade(t, Line(adaptor, f)) : t;
}

// The leakage grows linearly from its base value: at 1 GHz it is twice the base.
Cplx ModuleModel::Isolation(int which, double f) const {
  const Cplx base = which == 0 ? isoSO : which == 1 ? isoLL : isoOS;
  return base * (1.0 + f / 1e9);
}

std::vector<uint8_t> MakeEcalImage(const ModuleModel& m) {
  std::vector<uint8_t> mem(kEcalMemorySize, 0);
  // The blank fill must come before the fields. A number takes only the first four bytes of its
  // block and leaves the other seven blank.
  for (size_t b = 0; b < 15; ++b) PutText(mem, b * kBlockSize, "", kBlockSize);
  PutText(mem, 1 * kBlockSize, m.serial, kBlockSize);
  PutSingle(mem, 4 * kBlockSize, m.thruLenMm);
  PutSingle(mem, 5 * kBlockSize, m.adaptorThruLenMm);
  PutText(mem, 6 * kBlockSize, m.connectors, kBlockSize);

  // A point takes 8 bytes, real part then imaginary part, so 201 points fill the 1608 bytes
  // between groups.
  auto reflect = [&](size_t at, auto gammaAt) {
    for (int i = 0; i < kEcalPoints; ++i) {
      const Cplx g = gammaAt(EcalPointHz(i));
      PutSingle(mem, at + 8 * i, g.real());
      PutSingle(mem, at + 8 * i + 4, g.imag());
    }
  };
  // A point takes 32 bytes in the order S11, S21, S12, S22, so a thru fills 6432 bytes.
  auto thru = [&](size_t at, bool withAdaptor) {
    for (int i = 0; i < kEcalPoints; ++i) {
      const SMatrix s = m.ThruS(withAdaptor, EcalPointHz(i));
      const Cplx v[4] = {s.s11, s.s21, s.s12, s.s22};
      for (int k = 0; k < 4; ++k) {
        PutSingle(mem, at + 32 * i + 8 * k, v[k].real());
        PutSingle(mem, at + 32 * i + 8 * k + 4, v[k].imag());
      }
    }
  };
  for (int set = 0; set < 2; ++set) {
    const bool adaptor = set == 1;
    const size_t base = adaptor ? 21160 - 3 * 1608 : 256;  // the adaptor set has no port-A group
    if (!adaptor) {
      reflect(256, [&](double f) { return m.Reflection(1, 'S', false, f); });
      reflect(1864, [&](double f) { return m.Reflection(1, 'O', false, f); });
      reflect(3472, [&](double f) { return m.Reflection(1, 'L', false, f); });
    }
    // The first set has b = 256 + 4824 = 5080 and ends at 5080 + 4824 + 6432 + 4824 = 21160. The
    // adaptor set starts right there and ends at 37240, exactly the memory size.
    const size_t b = base + 3 * 1608;
    reflect(b, [&](double f) { return m.Reflection(2, 'S', adaptor, f); });
    reflect(b + 1608, [&](double f) { return m.Reflection(2, 'O', adaptor, f); });
    reflect(b + 2 * 1608, [&](double f) { return m.Reflection(2, 'L', adaptor, f); });
    thru(b + 3 * 1608, adaptor);
    for (int k = 0; k < 3; ++k)
      reflect(b + 3 * 1608 + 6432 + k * 1608, [&](double f) { return m.Isolation(k, f); });
  }
  return mem;
}

// The image is made before the model is moved from, because memory is declared ahead of model_ in
// the class. Swapping those members would render a moved-from model. Later edits to memory do not
// reach Device, which uses model_.
EcalSim::EcalSim(ModuleModel model) : memory(MakeEcalImage(model)), model_(std::move(model)) {}

void EcalSim::HostWrite(const uint8_t* data, size_t n) {
  in_.append(reinterpret_cast<const char*>(data), n);
  Parse();
}

// Gives what is queued, up to n bytes, and does not wait for more.
size_t EcalSim::HostRead(uint8_t* buf, size_t n) {
  size_t k = 0;
  while (k < n && !out_.empty()) {
    buf[k++] = out_.front();
    out_.pop_front();
  }
  return k;
}

// Only queued answers are dropped; a half-received command stays in the input, unlike in Reset.
void EcalSim::Purge(uint32_t mask) {
  if (mask & 1u) out_.clear();  // FT_PURGE_RX
}

void EcalSim::Reset() {
  out_.clear();
  in_.clear();
}

// Runs until the input is empty or ends in an incomplete command, which is kept for the next
// HostWrite. Commands may therefore arrive split or several at once.
void EcalSim::Parse() {
  for (;;) {
    if (in_.empty()) return;
    const char c = in_[0];
    size_t need = 0;
    if (c == '*')
      need = 5;
    else if (c == 'P' || c == 'D')
      need = c == 'P' ? 4 : 9;
    else if (c == 'S' || c == 'O' || c == 'L' || c == 'T')
      need = 2;
    else if (c == 'C')
      need = 3;
    else {
      in_.erase(0, 1);
      continue;
    }
    if (in_.size() < need) return;
    const std::string cmd = in_.substr(0, need);
    // Only the star is dropped, so a command that starts among the next four bytes is still found.
    if (c == '*' && cmd != "*IDN?") {
      in_.erase(0, 1);
      continue;
    }
    in_.erase(0, need);
    log.push_back(cmd);
    auto reply = [&](uint8_t b) { out_.push_back(b); };
    switch (c) {
      case '*':
        for (char ch : identity) reply(static_cast<uint8_t>(ch));
        break;
      case 'P': {
        const size_t count = static_cast<uint8_t>(cmd[1]);
        // The casts keep bytes above 127 from turning negative: 0x13 and 0xD8 give address 5080.
        const size_t at = static_cast<size_t>(static_cast<uint8_t>(cmd[2])) << 8 | static_cast<uint8_t>(cmd[3]);
        for (size_t i = 0; i < count; ++i) reply(at + i < memory.size() ? memory[at + i] : 0);
        break;
      }
      case 'C':
      case 'D':
        defaults.push_back(cmd);
        reply('K');
        break;
      default:
        // A port byte other than 1 or 2 switches nothing but is still answered with K.
        if (cmd[1] == 1) standardA = c;
        if (cmd[1] == 2) standardB = c;
        reply('K');
        break;
    }
  }
}

SMatrix EcalSim::Device(int orientation, double f) const {
  const bool adaptor = orientation != 1;
  // The ports are joined only when both sides select the thru; otherwise both transmissions are
  // zero.
  if (standardA == 'T' && standardB == 'T') {
    const SMatrix t = model_.ThruS(adaptor, f);
    return orientation == 3 ? Flipped(t) : t;
  }
  auto gamma = [&](int port, char s) {
    if (s == 'T') return Cplx(0.0);  // an open-ended thru port: taken as matched here
    return model_.Reflection(port, s, adaptor, f);
  };
  const Cplx ga = gamma(1, standardA), gb = gamma(2, standardB);
  // In orientation 3 side B faces analyser port 1, so the two reflections trade places.
  if (orientation == 3) return {gb, 0.0, 0.0, ga};
  return {ga, 0.0, 0.0, gb};
}

Connection EcalSim::AsConnection(int orientation) const {
  // The function keeps a pointer to this object, so it must not be called after the simulator is
  // gone.
  return ConnectDevice([this, orientation](double f) { return Device(orientation, f); });
}

}  // namespace vorn::sim
