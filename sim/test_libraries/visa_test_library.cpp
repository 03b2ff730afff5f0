// A VISA library for tests: the VISA C calls the power-meter link makes, served by
// simulated power sensors, and a control interface for the test (attach sensors, read
// the log of calls). Loaded at run time like an installed VISA library.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/visa.h"
#include "platform/visa_c_types.h"
#include "sim/power_sensor_sim.h"

namespace {

using namespace vorn::visa_c;

constexpr ViStatus kSuccess = kViSuccess;
constexpr ViStatus kMaxCount = kViSuccessMaxCount;
constexpr ViStatus kNotFound = static_cast<ViStatus>(0xBFFF0011u);
constexpr ViStatus kInvalidObject = static_cast<ViStatus>(0xBFFF000Eu);
constexpr ViStatus kTimeout = static_cast<ViStatus>(0xBFFF0015u);
constexpr ViStatus kUnsupportedAttr = static_cast<ViStatus>(0xBFFF001Du);
constexpr ViAttr kAttrTimeout = kViAttrTimeout;
constexpr ViSession kManager = 1;

struct Sim {
  std::map<std::string, std::unique_ptr<vorn::sim::PowerSensorSim>> sensors;
  vorn::SimVisa bus;
  std::map<ViSession, vorn::sim::PowerSensorSim*> sessions;
  std::map<ViSession, std::string> pending;  // reply not yet read, per session
  ViSession next = 100;
  std::string log;
  bool silent = false;
  // Reads still answered before every read fails with failStatus (-1: never).
  int readsBeforeFailure = -1;
  ViStatus failStatus = kTimeout;
  // Reads still answered before every read gets the canned reply (-1: never).
  int readsBeforeCanned = -1;
  std::string cannedBytes;
  ViStatus cannedStatus = kSuccess;
  // Canned replies given; past kCannedLimit reads time out, so a caller that never stops
  // asking still ends and the test can count its reads.
  int cannedGiven = 0;
  static constexpr int kCannedLimit = 1000;
  // Reads still answered before one read times out with its reply arriving just after,
  // left queued for the session's next read (-1: never).
  int readsBeforeLate = -1;
  void Log(const std::string& line) { log += line + "\n"; }
};

Sim& S() {
  static Sim s;
  return s;
}

int CopyOut(const std::string& text, char* buf, int size) {
  if (buf && size > 0) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
  }
  return static_cast<int>(text.size());
}

}  // namespace

extern "C" {

ViStatus viOpenDefaultRM(ViSession* rm) {
  S().Log("viOpenDefaultRM");
  *rm = kManager;
  return kSuccess;
}

ViStatus viFindRsrc(ViSession rm, const char* expr, ViSession* list, ViUInt32* count, char* desc) {
  Sim& s = S();
  s.Log(std::string("viFindRsrc ") + expr);
  if (rm != kManager) return kInvalidObject;
  try {
    const std::vector<std::string> found = s.bus.FindRsrc(expr);
    *list = s.next++;
    *count = static_cast<ViUInt32>(found.size());
    std::snprintf(desc, 256, "%s", found[0].c_str());
    return kSuccess;
  } catch (const vorn::VisaError&) {
    *count = 0;
    return kNotFound;
  }
}

ViStatus viOpen(ViSession rm, const char* name, ViUInt32 mode, ViUInt32 timeout, ViSession* vi) {
  Sim& s = S();
  s.Log("viOpen " + std::string(name) + " " + std::to_string(mode) + " " + std::to_string(timeout));
  if (rm != kManager) return kInvalidObject;
  const auto it = s.sensors.find(name);
  if (it == s.sensors.end()) return kNotFound;
  *vi = s.next++;
  s.sessions[*vi] = it->second.get();
  return kSuccess;
}

ViStatus viSetAttribute(ViSession vi, ViAttr attr, ViAttrState value) {
  Sim& s = S();
  s.Log("viSetAttribute " + std::to_string(attr) + " " + std::to_string(value));
  const auto it = s.sessions.find(vi);
  if (it == s.sessions.end()) return kInvalidObject;
  if (attr != kAttrTimeout) return kUnsupportedAttr;
  it->second->OnTimeout(static_cast<int>(value));
  return kSuccess;
}

ViStatus viWrite(ViSession vi, const unsigned char* buf, ViUInt32 count, ViUInt32* done) {
  Sim& s = S();
  const std::string text(reinterpret_cast<const char*>(buf), count);
  s.Log("viWrite " + text);
  const auto it = s.sessions.find(vi);
  if (it == s.sessions.end()) return kInvalidObject;
  it->second->OnWrite(text);
  if (done) *done = count;
  return kSuccess;
}

ViStatus viRead(ViSession vi, unsigned char* buf, ViUInt32 count, ViUInt32* got) {
  Sim& s = S();
  s.Log("viRead " + std::to_string(count));
  const auto it = s.sessions.find(vi);
  if (it == s.sessions.end()) return kInvalidObject;
  if (s.readsBeforeFailure == 0) {
    if (got) *got = 0;
    return s.failStatus;
  }
  if (s.readsBeforeFailure > 0) --s.readsBeforeFailure;
  if (s.readsBeforeCanned == 0) {
    if (got) *got = 0;
    if (++s.cannedGiven > Sim::kCannedLimit) return kTimeout;
    const std::size_t n = std::min<std::size_t>(s.cannedBytes.size(), count);
    std::memcpy(buf, s.cannedBytes.data(), n);
    if (got) *got = static_cast<ViUInt32>(n);
    return s.cannedStatus;
  }
  if (s.readsBeforeCanned > 0) --s.readsBeforeCanned;
  std::string& p = s.pending[vi];
  if (p.empty() && !s.silent) {
    const std::string r = it->second->OnRead();
    if (!r.empty()) p = r + "\n";
  }
  if (s.readsBeforeLate == 0) {
    s.readsBeforeLate = -1;
    if (got) *got = 0;
    return kTimeout;
  }
  if (s.readsBeforeLate > 0) --s.readsBeforeLate;
  if (p.empty()) {
    if (got) *got = 0;
    return kTimeout;
  }
  const std::size_t n = std::min<std::size_t>(p.size(), count);
  std::memcpy(buf, p.data(), n);
  p.erase(0, n);
  if (got) *got = static_cast<ViUInt32>(n);
  return p.empty() ? kSuccess : kMaxCount;
}

ViStatus viClear(ViSession vi) {
  Sim& s = S();
  s.Log("viClear");
  if (s.sessions.find(vi) == s.sessions.end()) return kInvalidObject;
  s.pending.erase(vi);
  return kSuccess;
}

ViStatus viClose(ViSession vi) {
  Sim& s = S();
  s.Log("viClose");
  s.sessions.erase(vi);
  s.pending.erase(vi);
  return kSuccess;
}

// ---- the test's side

// Adds a sensor ("useries" or "second") under a resource name, reading powerDBm.
int vorn_visa_sim_attach(const char* kind, const char* name, double powerDBm) {
  Sim& s = S();
  const auto k = std::string(kind) == "second" ? vorn::sim::PowerSensorSim::Kind::SecondMaker
                                               : vorn::sim::PowerSensorSim::Kind::USeries;
  auto sensor = std::make_unique<vorn::sim::PowerSensorSim>(k);
  sensor->powerDBm = powerDBm;
  sensor->correctionSlopeDbPerOctave = 0.0;
  s.bus.Attach(name, sensor.get());
  s.sensors[name] = std::move(sensor);
  return 0;
}

// Drops every sensor and session and clears the log; silent: reads time out.
void vorn_visa_sim_reset(int silent) {
  Sim& s = S();
  s.sessions.clear();
  s.pending.clear();
  s.bus = vorn::SimVisa{};
  s.sensors.clear();
  s.log.clear();
  s.silent = silent != 0;
  s.readsBeforeFailure = -1;
  s.readsBeforeCanned = -1;
  s.readsBeforeLate = -1;
}

// After `after` more reads one read times out and its reply comes late: it waits for
// the session's next read (or a clear).
void vorn_visa_sim_late_reply(int after) { S().readsBeforeLate = after < 0 ? -1 : after; }

// After `after` more reads every read fails with `status` (a time-out, a lost
// connection); a negative count: reads are answered again.
void vorn_visa_sim_fail_reads(int after, unsigned status) {
  Sim& s = S();
  s.readsBeforeFailure = after < 0 ? -1 : after;
  s.failStatus = static_cast<ViStatus>(status);
}

// After `after` more reads every read returns these bytes (length of them, none for 0)
// with `status`, whatever was asked: a reply that is no number, an empty one, a library
// that says "max count reached" and gives nothing. A negative count: reads are answered
// again.
void vorn_visa_sim_canned_reads(int after, const char* bytes, int length, unsigned status) {
  Sim& s = S();
  s.readsBeforeCanned = after < 0 ? -1 : after;
  s.cannedBytes = bytes && length > 0 ? std::string(bytes, static_cast<std::size_t>(length)) : std::string();
  s.cannedStatus = static_cast<ViStatus>(status);
  s.cannedGiven = 0;
}

// The power every attached sensor reads from now on.
void vorn_visa_sim_power(double powerDBm) {
  for (auto& [name, sensor] : S().sensors) sensor->powerDBm = powerDBm;
}

// The calls made since the last reset, one a line; the full length is returned.
int vorn_visa_sim_log(char* buf, int size) { return CopyOut(S().log, buf, size); }

}  // extern "C"
