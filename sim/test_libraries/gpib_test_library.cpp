// A GPIB bus library for tests: the bus calls the LO link makes (ibdev, ibwrt, ibrd,
// ibloc) and the status word, with simulated text-command generators at primary
// addresses, and a control interface for the test. Loaded at run time like the
// installed bus library.

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/lo_source_sim.h"

namespace {

// Status bits and error codes of the bus library's status word.
constexpr int kErr = 0x8000;
constexpr int kEnd = 0x2000;
constexpr int kCmpl = 0x0100;
constexpr int kNoListener = 2;  // nobody at the address
constexpr int kAborted = 6;     // time-out
constexpr int kNoBoard = 7;     // the board is not configured

struct Sim {
  std::map<int, std::unique_ptr<vorn::sim::TextLoSim>> devices;
  std::vector<int> pads;  // descriptor - 1 -> primary address
  std::string log;
  bool noBoard = false;
  int sta = 0, err = 0;
  long cnt = 0;
  // Writes still taken before every write times out (-1: never).
  int writesBeforeFailure = -1;

  int Done(int status, int error, long count) {
    sta = status;
    err = error;
    cnt = count;
    return status;
  }
  vorn::sim::TextLoSim* At(int ud) {
    if (ud < 1 || ud > static_cast<int>(pads.size())) return nullptr;
    const auto it = devices.find(pads[static_cast<std::size_t>(ud - 1)]);
    return it == devices.end() ? nullptr : it->second.get();
  }
};

Sim& S() {
  static Sim s;
  return s;
}

}  // namespace

extern "C" {

int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  Sim& s = S();
  s.log += "ibdev " + std::to_string(board) + " " + std::to_string(pad) + " " + std::to_string(sad) + " " +
           std::to_string(tmo) + " " + std::to_string(eot) + " " + std::to_string(eos) + "\n";
  if (s.noBoard || board != 0) {
    s.Done(kErr, kNoBoard, 0);
    return -1;
  }
  s.pads.push_back(pad);
  s.Done(kCmpl, 0, 0);
  return static_cast<int>(s.pads.size());
}

int ibwrt(int ud, const void* buf, long count) {
  Sim& s = S();
  vorn::sim::TextLoSim* d = s.At(ud);
  if (!d) return s.Done(kErr, kNoListener, 0);
  if (s.writesBeforeFailure == 0) return s.Done(kErr, kAborted, 0);
  if (s.writesBeforeFailure > 0) --s.writesBeforeFailure;
  d->OnWrite(std::string(static_cast<const char*>(buf), static_cast<std::size_t>(count)));
  return s.Done(kCmpl, 0, count);
}

int ibrd(int ud, void* buf, long count) {
  Sim& s = S();
  vorn::sim::TextLoSim* d = s.At(ud);
  if (!d) return s.Done(kErr, kAborted, 0);
  const std::string got = d->OnRead(static_cast<int>(count));
  std::memcpy(buf, got.data(), got.size());
  if (got.empty()) return s.Done(kErr, kAborted, 0);
  return s.Done(kEnd | kCmpl, 0, static_cast<long>(got.size()));
}

int ibloc(int ud) {
  Sim& s = S();
  vorn::sim::TextLoSim* d = s.At(ud);
  if (!d) return s.Done(kErr, kNoListener, 0);
  d->OnLocal();
  s.log += "ibloc " + std::to_string(ud) + "\n";
  return s.Done(kCmpl, 0, 0);
}

int ThreadIbsta() { return S().sta; }
int ThreadIberr() { return S().err; }
long ThreadIbcntl() { return S().cnt; }

// ---- the test's side

// Puts a generator at a primary address.
void vorn_gpib_sim_attach(int pad) { S().devices[pad] = std::make_unique<vorn::sim::TextLoSim>(); }

// Removes every generator and descriptor; noBoard: ibdev fails as with no board set up.
void vorn_gpib_sim_reset(int noBoard) {
  Sim& s = S();
  s.devices.clear();
  s.pads.clear();
  s.log.clear();
  s.noBoard = noBoard != 0;
  s.writesBeforeFailure = -1;
  s.Done(0, 0, 0);
}

// After `after` more writes every write times out (the generator gone from the bus); a
// negative count: writes are taken again.
void vorn_gpib_sim_fail_writes(int after) { S().writesBeforeFailure = after < 0 ? -1 : after; }

// The command lines the generator at pad received, one a line, then "rf on"/"rf off"
// and the number of local calls; the full length is returned.
int vorn_gpib_sim_device(int pad, char* buf, int size) {
  const auto it = S().devices.find(pad);
  std::string t;
  if (it != S().devices.end()) {
    for (const std::string& c : it->second->commands) t += c + "\n";
    t += it->second->rfOn ? "rf on\n" : "rf off\n";
    t += "locals " + std::to_string(it->second->locals) + "\n";
  }
  if (buf && size > 0) {
    const std::size_t n = std::min(t.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buf, t.data(), n);
    buf[n] = '\0';
  }
  return static_cast<int>(t.size());
}

}  // extern "C"
