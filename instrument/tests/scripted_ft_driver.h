#pragma once
// A driver whose answers a test scripts: per-call statuses by operation, the bytes the
// device will send (with time-outs between them), and a record of every call as text,
// for example "OpenEx(VornVNA 506,2)", "SetTimeouts(7,4000,4000)", "Write(7,'Q')".
//
// A read that finds no byte (or a scripted time-out) advances the manual clock by the
// read time-out, as the real driver would block.

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/usb/ft_driver.h"

namespace vorn::test {

class ScriptedFtDriver final : public FtDriver {
public:
  static constexpr int kTimeout = -1;

  explicit ScriptedFtDriver(ManualClock& clock) : clock_(clock) {}

  // Statuses the next calls of an operation return, in order; FT_OK when none is left.
  void Script(const std::string& op, std::vector<FtStatus> statuses) {
    for (auto s : statuses) results_[op].push_back(s);
  }
  // Bytes the device sends; kTimeout stands for one read that times out.
  void Send(const std::string& bytes) {
    for (char c : bytes) rx.push_back(static_cast<uint8_t>(c));
  }
  void SendTimeout() { rx.push_back(kTimeout); }

  FtStatus OpenEx(const std::string& arg, uint32_t flags, FtHandle* handle) override {
    Log("OpenEx(" + arg + "," + std::to_string(flags) + ")");
    FtStatus st = Next("OpenEx");
    if (st == FT_OK) *handle = nextHandle++;
    return st;
  }
  FtStatus Close(FtHandle h) override { return Simple("Close", h); }
  FtStatus Read(FtHandle h, uint8_t* buf, uint32_t n, uint32_t* got) override {
    Log("Read(" + std::to_string(h) + "," + std::to_string(n) + ")");
    FtStatus st = Next("Read");
    *got = 0;
    while (*got < n) {
      if (rx.empty() || rx.front() == kTimeout) {
        if (!rx.empty()) rx.pop_front();
        clock_.SleepMs(readTimeoutMs);
        ++timeouts;
        break;
      }
      buf[(*got)++] = static_cast<uint8_t>(rx.front());
      rx.pop_front();
    }
    return st;
  }
  FtStatus Write(FtHandle h, const uint8_t* buf, uint32_t n, uint32_t* written) override {
    std::string bytes(reinterpret_cast<const char*>(buf), n);
    Log("Write(" + std::to_string(h) + "," + Quote(bytes) + ")");
    FtStatus st = Next("Write");
    *written = st == FT_OK ? n : 0;
    if (st == FT_OK) sent += bytes;
    return st;
  }
  FtStatus GetQueueStatus(FtHandle h, uint32_t* rxBytes) override {
    Log("GetQueueStatus(" + std::to_string(h) + ")");
    FtStatus st = Next("GetQueueStatus");
    uint32_t count = 0;
    for (int b : rx) {
      if (b == kTimeout) break;
      ++count;
    }
    *rxBytes = count;
    return st;
  }
  FtStatus Purge(FtHandle h, uint32_t mask) override {
    return Simple("Purge", h, std::to_string(mask));
  }
  FtStatus SetTimeouts(FtHandle h, uint32_t readMs, uint32_t writeMs) override {
    FtStatus st = Simple("SetTimeouts", h, std::to_string(readMs) + "," + std::to_string(writeMs));
    if (st == FT_OK) readTimeoutMs = readMs;
    return st;
  }
  FtStatus SetUSBParameters(FtHandle h, uint32_t inSize, uint32_t outSize) override {
    return Simple("SetUSBParameters", h, std::to_string(inSize) + "," + std::to_string(outSize));
  }
  FtStatus SetLatencyTimer(FtHandle h, uint8_t ms) override {
    return Simple("SetLatencyTimer", h, std::to_string(ms));
  }
  FtStatus SetFlowControl(FtHandle h, uint16_t mode, uint8_t xon, uint8_t xoff) override {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%04X,0x%02X,0x%02X", mode, xon, xoff);
    return Simple("SetFlowControl", h, buf);
  }
  FtStatus SetBaudRate(FtHandle h, uint32_t baud) override {
    return Simple("SetBaudRate", h, std::to_string(baud));
  }
  FtStatus CyclePort(FtHandle h) override { return Simple("CyclePort", h); }

  // Calls of one operation (by name prefix "Read(" etc.).
  int Count(const std::string& op) const {
    int n = 0;
    for (const auto& c : calls)
      if (c.compare(0, op.size() + 1, op + "(") == 0) ++n;
    return n;
  }
  std::string Joined() const {
    std::string s;
    for (const auto& c : calls) s += (s.empty() ? "" : " ") + c;
    return s;
  }

  static std::string Quote(const std::string& bytes) {
    std::string s = "'";
    for (unsigned char c : bytes) {
      if (c >= 0x20 && c < 0x7F && c != '\'') {
        s.push_back(static_cast<char>(c));
      } else {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        s += buf;
      }
    }
    return s + "'";
  }

  std::vector<std::string> calls;
  std::deque<int> rx;
  std::string sent;
  uint32_t readTimeoutMs = 0;  // until SetTimeouts: the driver's default (none)
  FtHandle nextHandle = 7;
  int timeouts = 0;

private:
  void Log(const std::string& s) { calls.push_back(s); }
  FtStatus Next(const std::string& op) {
    auto it = results_.find(op);
    if (it == results_.end() || it->second.empty()) return FT_OK;
    FtStatus st = it->second.front();
    it->second.pop_front();
    return st;
  }
  FtStatus Simple(const std::string& op, FtHandle h, const std::string& args = {}) {
    Log(op + "(" + std::to_string(h) + (args.empty() ? "" : "," + args) + ")");
    return Next(op);
  }

  ManualClock& clock_;
  std::map<std::string, std::deque<FtStatus>> results_;
};

}  // namespace vorn::test
