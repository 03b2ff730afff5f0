#pragma once
// The VISA calls the power-meter search and readings use: a resource manager that finds
// and opens instruments by resource expression, and a message session with write, read
// and time-out. SimVisa holds simulated instruments under resource names.
//
// The program's back end is a VISA library loaded at run time, or the kernel's usbtmc
// driver when none is installed (platform/visa_system.h); MissingVisa's calls throw
// VisaError as a missing library would fail.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn {

struct VisaError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class VisaSession {
public:
  virtual ~VisaSession() = default;
  virtual void SetTimeoutMs(int ms) = 0;
  virtual void WriteString(const std::string& text) = 0;  // flushed, END asserted
  virtual std::string ReadString() = 0;
  // Drops what the instrument still had to send (a reply that came after its read had
  // timed out), so the next query reads its own answer.
  virtual void Clear() {}
};

class VisaResourceManager {
public:
  virtual ~VisaResourceManager() = default;
  // The resource names matching the expression; throws when there is none.
  virtual std::vector<std::string> FindRsrc(const std::string& expression) = 0;
  virtual std::unique_ptr<VisaSession> Open(const std::string& name, int accessMode,
                                            int openTimeoutMs, const std::string& options) = 0;
};

// A resource expression as VISA reads it: "?" any one character, "*" any number of the
// element before it (so "?*" any text); letter case ignored.
bool VisaMatch(const std::string& expression, const std::string& name);

class MissingVisa final : public VisaResourceManager {
public:
  std::vector<std::string> FindRsrc(const std::string&) override {
    throw VisaError("VISA library not installed");
  }
  std::unique_ptr<VisaSession> Open(const std::string&, int, int, const std::string&) override {
    throw VisaError("VISA library not installed");
  }
};

// A simulated instrument behind a resource name.
class VisaInstrument {
public:
  virtual ~VisaInstrument() = default;
  virtual void OnWrite(const std::string& text) = 0;
  virtual std::string OnRead() = 0;
  virtual void OnTimeout(int ms) { (void)ms; }
};

class SimVisa final : public VisaResourceManager {
public:
  void Attach(const std::string& name, VisaInstrument* instrument) { instruments_[name] = instrument; }

  std::vector<std::string> FindRsrc(const std::string& expression) override;
  std::unique_ptr<VisaSession> Open(const std::string& name, int accessMode, int openTimeoutMs,
                                    const std::string& options) override;

  std::vector<std::string> opened;

private:
  std::map<std::string, VisaInstrument*> instruments_;
};

// A resource manager that hands its calls on to a simulated one it does not own, for
// code that takes its manager by ownership while a test keeps the simulation.
class SimVisaRef final : public VisaResourceManager {
public:
  explicit SimVisaRef(SimVisa& visa) : visa_(visa) {}
  std::vector<std::string> FindRsrc(const std::string& expression) override { return visa_.FindRsrc(expression); }
  std::unique_ptr<VisaSession> Open(const std::string& name, int accessMode, int openTimeoutMs,
                                    const std::string& options) override {
    return visa_.Open(name, accessMode, openTimeoutMs, options);
  }

private:
  SimVisa& visa_;
};

}  // namespace vorn
