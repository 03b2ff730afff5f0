#pragma once
// The test VISA and GPIB bus libraries (simulated sensors and generator behind the real
// C calls), reached by the test through their control calls while the program's loaders
// load them; an environment variable set for one test; and a stand-in for the kernel's
// usbtmc devices: a class folder with a device's USB ids and a device node that is a
// pseudo-terminal served by a simulated power sensor.

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sim/power_sensor_sim.h"

namespace vorn::test {

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// True when a line of the log holds the text.
inline bool Logged(const std::vector<std::string>& log, const std::string& text) {
  for (const std::string& l : log)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// A test library held open by the test, so its simulation lives across the program's
// own loads and unloads of the same file.
class TestLibrary {
public:
  explicit TestLibrary(const char* path) : path_(path), h_(::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~TestLibrary() {
    if (h_) ::dlclose(h_);
  }
  TestLibrary(const TestLibrary&) = delete;
  TestLibrary& operator=(const TestLibrary&) = delete;
  bool ok() const { return h_ != nullptr; }
  const char* Path() const { return path_; }

protected:
  template <typename F>
  F Fn(const char* name) const {
    return h_ ? reinterpret_cast<F>(::dlsym(h_, name)) : nullptr;
  }
  static std::string Text(int (*get)(char*, int)) {
    if (!get) return {};
    std::string buf(static_cast<std::size_t>(get(nullptr, 0)) + 1, '\0');
    get(buf.data(), static_cast<int>(buf.size()));
    buf.pop_back();
    return buf;
  }

private:
  const char* path_;
  void* h_;
};

class TestVisaLibrary : public TestLibrary {
public:
  TestVisaLibrary() : TestLibrary(VORN_TEST_VISA_LIBRARY) { Reset(); }
  void Reset(bool silent = false) const {
    if (auto f = Fn<void (*)(int)>("vorn_visa_sim_reset")) f(silent ? 1 : 0);
  }
  // kind: "useries" or "second".
  void Attach(const std::string& kind, const std::string& name, double dBm) const {
    if (auto f = Fn<int (*)(const char*, const char*, double)>("vorn_visa_sim_attach"))
      f(kind.c_str(), name.c_str(), dBm);
  }
  std::vector<std::string> Log() const { return Lines(Text(Fn<int (*)(char*, int)>("vorn_visa_sim_log"))); }
  // After `after` more reads every read fails with the VISA status (negative: none fail).
  void FailReads(int after, uint32_t status) const {
    if (auto f = Fn<void (*)(int, unsigned)>("vorn_visa_sim_fail_reads")) f(after, status);
  }
  // After `after` more reads every read returns `bytes` with the VISA status (negative:
  // reads are answered again); past 1000 such reads they time out.
  void CannedReads(int after, const std::string& bytes, uint32_t status) const {
    if (auto f = Fn<void (*)(int, const char*, int, unsigned)>("vorn_visa_sim_canned_reads"))
      f(after, bytes.data(), static_cast<int>(bytes.size()), status);
  }
  void SetPower(double dBm) const {
    if (auto f = Fn<void (*)(double)>("vorn_visa_sim_power")) f(dBm);
  }
  // After `after` more reads one read times out and its reply arrives late, queued for
  // the session's next read.
  void LateReply(int after) const {
    if (auto f = Fn<void (*)(int)>("vorn_visa_sim_late_reply")) f(after);
  }
};

inline constexpr uint32_t kVisaTimeout = 0xBFFF0015u;
inline constexpr uint32_t kVisaConnectionLost = 0xBFFF00A6u;
inline constexpr uint32_t kVisaSuccess = 0;
inline constexpr uint32_t kVisaMaxCount = 0x3FFF0006u;

class TestGpibLibrary : public TestLibrary {
public:
  TestGpibLibrary() : TestLibrary(VORN_TEST_GPIB_LIBRARY) { Reset(); }
  void Reset(bool noBoard = false) const {
    if (auto f = Fn<void (*)(int)>("vorn_gpib_sim_reset")) f(noBoard ? 1 : 0);
  }
  void Attach(int pad) const {
    if (auto f = Fn<void (*)(int)>("vorn_gpib_sim_attach")) f(pad);
  }
  // After `after` more writes every write times out; negative: writes are taken again.
  void FailWrites(int after) const {
    if (auto f = Fn<void (*)(int)>("vorn_gpib_sim_fail_writes")) f(after);
  }
  // The generator's command lines, then "rf on"/"rf off" and "locals N".
  std::vector<std::string> Device(int pad) const {
    auto f = Fn<int (*)(int, char*, int)>("vorn_gpib_sim_device");
    if (!f) return {};
    std::string buf(static_cast<std::size_t>(f(pad, nullptr, 0)) + 1, '\0');
    f(pad, buf.data(), static_cast<int>(buf.size()));
    buf.pop_back();
    return Lines(buf);
  }
};

class ScopedEnv {
public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* name_;
  std::optional<std::string> old_;
};

// The kernel's view of one USB test-and-measurement sensor, laid out as sysfs has it:
// <root>/class/usbtmc0/device -> the interface folder below the USB device's folder,
// which holds idVendor, idProduct and serial; <root>/dev/usbtmc0 -> the pseudo-terminal
// a simulated sensor answers on, one line a message.
class UsbtmcStandIn {
public:
  UsbtmcStandIn(const std::string& vid, const std::string& pid, const std::string& serial,
                sim::PowerSensorSim::Kind kind, double dBm)
      : sensor_(kind) {
    namespace fs = std::filesystem;
    sensor_.powerDBm = dBm;
    sensor_.correctionSlopeDbPerOctave = 0.0;
    root_ = fs::temp_directory_path() / ("vorn_usbtmc_" + std::to_string(::getpid()) + "_" +
                                         std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(root_ / "devices" / "1-2" / "1-2:1.0");
    fs::create_directories(root_ / "class" / "usbtmc0");
    fs::create_directories(root_ / "dev");
    for (const auto& [file, text] : {std::pair{"idVendor", vid}, {"idProduct", pid}, {"serial", serial}})
      std::ofstream(root_ / "devices" / "1-2" / file) << text << "\n";
    fs::create_directory_symlink("../../devices/1-2/1-2:1.0", root_ / "class" / "usbtmc0" / "device");

    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    termios t{};
    if (::tcgetattr(master_, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(master_, TCSANOW, &t);
    }
    if (const char* name = ::ptsname(master_)) {
      fs::create_symlink(name, root_ / "dev" / "usbtmc0");
      // Held open, so the line stays up between the link's sessions.
      slave_ = ::open(name, O_RDWR | O_NOCTTY);
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~UsbtmcStandIn() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  UsbtmcStandIn(const UsbtmcStandIn&) = delete;
  UsbtmcStandIn& operator=(const UsbtmcStandIn&) = delete;

  std::string ClassFolder() const { return (root_ / "class").string(); }
  std::string DeviceFolder() const { return (root_ / "dev").string(); }
  std::vector<std::string> Writes() {
    std::lock_guard<std::mutex> l(m_);
    std::vector<std::string> w;
    for (const auto& x : sensor_.writes) w.push_back(x.text);
    return w;
  }
  int TimeoutMs() {
    std::lock_guard<std::mutex> l(m_);
    return sensor_.timeoutMs;
  }

private:
  void Run() {
    char buf[256];
    std::string partial;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      partial.append(buf, static_cast<std::size_t>(n));
      std::string reply;
      for (std::size_t lf; (lf = partial.find('\n')) != std::string::npos;) {
        const std::string line = partial.substr(0, lf);
        partial.erase(0, lf + 1);
        std::lock_guard<std::mutex> l(m_);
        sensor_.OnWrite(line);
        if (std::string r = sensor_.OnRead(); !r.empty()) reply += r + "\n";
      }
      if (!reply.empty() && ::write(master_, reply.data(), reply.size()) < 0) break;
    }
  }

  sim::PowerSensorSim sensor_;
  std::filesystem::path root_;
  int master_ = -1, slave_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex m_;
};

}  // namespace vorn::test
