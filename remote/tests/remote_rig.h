#pragma once
// A library session on simulated analysers: the simulator driver on a manual clock, a
// temporary documents folder, and the analyser (and optionally a second FTDI device)
// attached.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <string_view>
#include <vector>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/usb/sim_driver.h"
#include "remote/remote_methods.h"
#include "remote/remote_session.h"
#include "sim/analyser_plan_commands.h"
#include "sim/analyser_remote_commands.h"
#include "sim/analyser_sim.h"

namespace vorn::remote::test {

namespace fs = std::filesystem;

// A temporary documents folder for the test's lifetime.
class TempDocuments {
public:
  TempDocuments() {
    dir_ = fs::temp_directory_path() / ("vorn_remote_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(counter_++));
    fs::create_directories(dir_);
    const char* old = std::getenv("XDG_DOCUMENTS_DIR");
    if (old) old_ = old;
    had_ = old != nullptr;
    setenv("XDG_DOCUMENTS_DIR", dir_.c_str(), 1);
  }
  ~TempDocuments() {
    if (had_) setenv("XDG_DOCUMENTS_DIR", old_.c_str(), 1);
    else unsetenv("XDG_DOCUMENTS_DIR");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& Path() const { return dir_; }

private:
  static inline int counter_ = 0;
  fs::path dir_;
  std::string old_;
  bool had_ = false;
};

// The process works in a folder for this object's lifetime: the file methods write their
// relative names there.
class InFolder {
public:
  explicit InFolder(const fs::path& folder) : back_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(back_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

private:
  fs::path back_;
};

struct RemoteRig {
  RemoteRig() : driver(clock) {
    side = InstallPlanCommands(sim);
    InstallRemoteCommands(sim);
    LoadAnalyserTables(sim, 41);
    driver.Attach(sim);
    session = std::make_unique<Session>(driver, clock);
  }

  TempDocuments docs;
  ManualClock clock;
  AnalyserSim sim;
  SimDriver driver;
  AnalyserPlanSide side;
  std::unique_ptr<Session> session;
};

// A method called by name; the status goes to *status when given, and a call that does
// not run fails the test unless a status is asked for.
inline std::string Call(Session& s, std::string_view name, std::vector<VornVariant> args,
                        VornCallStatus* status = nullptr) {
  const MethodInfo* m = FindMethod(name);
  EXPECT_NE(m, nullptr) << name;
  if (!m) return "";
  VornVariant result;
  const VornCallStatus st = Invoke(s, *m, args, result);
  if (status) *status = st;
  else EXPECT_EQ(st, VORN_CALL_OK) << name;
  return result.text;
}

inline VornVariant T(const char* text) { return VornVariant::Text(text); }
inline VornVariant D(double v) { return VornVariant::Double(v); }

// Numbers are written with "." while the process's numeric locale uses ",".
class CommaLocale {
public:
  CommaLocale() {
    setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
    for (const char* n : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
      if (std::setlocale(LC_NUMERIC, n)) break;
    std::locale::global(std::locale(std::locale::classic(), new Comma));
  }
  ~CommaLocale() {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LC_NUMERIC");
  }

private:
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
};

}  // namespace vorn::remote::test
