/*
 * Provides two VISA back ends: a library loaded with dlopen and called through function pointers,
 * and the kernel's usbtmc device nodes read and written as files. OpenVisa tries the libraries in
 * order and falls back to usbtmc only when none loads and none was chosen by name. A manager turns
 * a resource name into a session, which owns its VISA session or file descriptor and closes it
 * when destroyed. The library's manager and sessions share the loaded library, so it stays mapped
 * until the last of them is gone.
 */
#include "platform/visa_system.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/usb/tmc.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/visa_c_types.h"

namespace vorn {

namespace {

// ---------------------------------------------------------------- VISA C calls

using namespace visa_c;

constexpr ViUInt32 kViNoLock = 0;
constexpr std::size_t kViFindBufferLength = 256;

using OpenDefaultRMFn = ViStatus (*)(ViSession*);
using FindRsrcFn = ViStatus (*)(ViSession, const char*, ViSession*, ViUInt32*, char*);
using OpenFn = ViStatus (*)(ViSession, const char*, ViUInt32, ViUInt32, ViSession*);
using SetAttributeFn = ViStatus (*)(ViSession, ViAttr, ViAttrState);
using WriteFn = ViStatus (*)(ViSession, const unsigned char*, ViUInt32, ViUInt32*);
using ReadFn = ViStatus (*)(ViSession, unsigned char*, ViUInt32, ViUInt32*);
using CloseFn = ViStatus (*)(ViSession);
using ClearFn = ViStatus (*)(ViSession);

// Longest reply taken; a sensor's answers are a few dozen characters.
constexpr std::size_t kMaxReply = 1 << 16;

// What the common error statuses mean, for the failure text.
const char* StatusMeaning(ViStatus status) {
  // Error codes are negative as ViStatus; the cast lets them meet the unsigned labels, so
  // -1073807339 is found as 0xBFFF0015.
  switch (static_cast<std::uint32_t>(status)) {
    case 0xBFFF000Eu: return "invalid session";
    case 0xBFFF000Fu: return "resource locked";
    case 0xBFFF0011u: return "resource not found";
    case 0xBFFF0015u: return "timeout";
    case 0xBFFF003Eu: return "I/O error";
    case 0xBFFF0072u: return "resource busy";
    case 0xBFFF00A6u: return "connection lost";
    case 0x3FFF0006u: return "max count reached";
    default: return nullptr;
  }
}

std::string StatusText(const char* call, ViStatus status) {
  char buf[96];
  const char* meaning = StatusMeaning(status);
  // A status without a known meaning leaves out the colon and the words, and only the hex value is
  // shown.
  std::snprintf(buf, sizeof buf, "%s failed (VISA status 0x%08X%s%s)", call, static_cast<unsigned>(status),
                meaning ? ": " : "", meaning ? meaning : "");
  return buf;
}

// The entry points of one loaded library, with the handle they came from. The pointers are valid
// only while that handle is open, so users share the whole struct by shared_ptr instead of copying
// pointers out of it.
struct VisaApi {
  void* handle = nullptr;
  OpenDefaultRMFn openDefaultRM = nullptr;
  FindRsrcFn findRsrc = nullptr;
  OpenFn open = nullptr;
  SetAttributeFn setAttribute = nullptr;
  WriteFn write = nullptr;
  ReadFn read = nullptr;
  CloseFn close = nullptr;
  ClearFn clear = nullptr;  // optional: a library without it leaves sessions as they are

  // This also unloads a library that Load turns down for lacking calls, because the struct is
  // dropped on that return.
  ~VisaApi() {
    if (handle) ::dlclose(handle);
  }
  template <typename F>
  bool Bind(F& f, const char* name) {
    f = reinterpret_cast<F>(::dlsym(handle, name));
    return f != nullptr;
  }
  // The library's calls, or null with the reason in `why`.
  static std::shared_ptr<VisaApi> Load(const std::string& name, std::string& why) {
    auto api = std::make_shared<VisaApi>();
    ::dlerror();
    // RTLD_NOW makes unresolved symbols fail here, where the next library can still be tried, and
    // not at a later call. RTLD_LOCAL keeps the library's symbols from serving libraries loaded
    // after it.
    api->handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!api->handle) {
      const char* e = ::dlerror();
      why = e ? e : name + ": cannot be loaded";
      return nullptr;
    }
    // Building the array binds all the required calls before any result is looked at, so the
    // reason can list every missing call and not just the first.
    const std::pair<const char*, bool> calls[] = {
        {"viOpenDefaultRM", api->Bind(api->openDefaultRM, "viOpenDefaultRM")},
        {"viFindRsrc", api->Bind(api->findRsrc, "viFindRsrc")},
        {"viOpen", api->Bind(api->open, "viOpen")},
        {"viSetAttribute", api->Bind(api->setAttribute, "viSetAttribute")},
        {"viWrite", api->Bind(api->write, "viWrite")},
        {"viRead", api->Bind(api->read, "viRead")},
        {"viClose", api->Bind(api->close, "viClose")}};
    // The result is ignored: a library without this call is still accepted, and
    // LibrarySession::Clear tests the pointer before using it.
    api->Bind(api->clear, "viClear");
    std::string missing;
    for (const auto& [call, bound] : calls)
      if (!bound) missing += (missing.empty() ? "" : ", ") + std::string(call);
    if (missing.empty()) return api;
    why = name + " is not a VISA library: it lacks " + missing;
    return nullptr;
  }
};

class LibrarySession final : public VisaSession {
public:
  LibrarySession(std::shared_ptr<VisaApi> api, ViSession vi) : api_(std::move(api)), vi_(vi) {}
  // The body runs before api_ is released, so the close call is still mapped even when this
  // session is the library's last user.
  ~LibrarySession() override { api_->close(vi_); }
  void SetTimeoutMs(int ms) override {
    // A negative time-out becomes 0; cast as it is to the unsigned attribute type, -1 would turn
    // into an enormous value.
    const ViStatus s = api_->setAttribute(vi_, kViAttrTimeout, static_cast<ViAttrState>(std::max(ms, 0)));
    if (s < 0) throw VisaError(StatusText("viSetAttribute", s));
  }
  void WriteString(const std::string& text) override {
    // The session's END on the last byte (the default) ends the message.
    ViUInt32 done = 0;
    const ViStatus s = api_->write(vi_, reinterpret_cast<const unsigned char*>(text.data()),
                                   static_cast<ViUInt32>(text.size()), &done);
    if (s < 0) throw VisaError(StatusText("viWrite", s));
  }
  std::string ReadString() override {
    std::string out;
    unsigned char buf[1024];
    // kViSuccessMaxCount means the buffer filled before the message ended. A reply of 2500 bytes
    // arrives as 1024, 1024 and 452, and the status of the last read ends the loop.
    for (;;) {
      ViUInt32 got = 0;
      const ViStatus s = api_->read(vi_, buf, sizeof buf, &got);
      if (s < 0) throw VisaError(StatusText("viRead", s));
      // "More to come" with nothing given: asking again would not end.
      if (s == kViSuccessMaxCount && got == 0)
        throw VisaError(StatusText("viRead", s) + " with no bytes: the reply would never end");
      out.append(reinterpret_cast<const char*>(buf), std::min<std::size_t>(got, sizeof buf));
      // The limit is tested after the append, so a reply that reaches 65536 bytes is returned as
      // it stands, without an error.
      if (s != kViSuccessMaxCount || out.size() >= kMaxReply) return out;
    }
  }
  void Clear() override {
    if (!api_->clear) return;
    const ViStatus s = api_->clear(vi_);
    if (s < 0) throw VisaError(StatusText("viClear", s));
  }

private:
  std::shared_ptr<VisaApi> api_;
  ViSession vi_;
};

class LibraryVisa final : public VisaResourceManager {
public:
  explicit LibraryVisa(std::shared_ptr<VisaApi> api) : api_(std::move(api)) {}
  ~LibraryVisa() override {
    // rm_ holds a real session only once OpenManager has succeeded; a manager that was never used
    // has nothing to close.
    if (opened_) api_->close(rm_);
  }

  std::vector<std::string> FindRsrc(const std::string& expression) override {
    OpenManager();
    ViSession list = 0;
    ViUInt32 count = 0;
    // One byte longer than the find buffer, so that a terminator can be set behind a name that
    // fills all 256 characters.
    char first[kViFindBufferLength + 1] = {};
    const ViStatus s = api_->findRsrc(rm_, expression.c_str(), &list, &count, first);
    if (s < 0) throw VisaError(StatusText("viFindRsrc", s));
    // The find list is a session of its own, and it is not needed once the first name has been
    // copied into the buffer.
    api_->close(list);
    first[kViFindBufferLength] = '\0';
    // The search uses the first name only.
    if (count == 0) return {};
    return {std::string(first)};
  }

  std::unique_ptr<VisaSession> Open(const std::string& name, int accessMode, int openTimeoutMs,
                                    const std::string&) override {
    OpenManager();
    ViSession vi = 0;
    const ViStatus s = api_->open(rm_, name.c_str(), accessMode == 0 ? kViNoLock : static_cast<ViUInt32>(accessMode),
                                  static_cast<ViUInt32>(std::max(openTimeoutMs, 0)), &vi);
    if (s < 0) throw VisaError(StatusText("viOpen", s));
    return std::make_unique<LibrarySession>(api_, vi);
  }

private:
  // Opens the default resource manager on first use, so its failure appears in FindRsrc or Open
  // and not while the back end is being chosen. After a failure opened_ stays false and the next
  // call tries again.
  void OpenManager() {
    if (opened_) return;
    const ViStatus s = api_->openDefaultRM(&rm_);
    if (s < 0) throw VisaError(StatusText("viOpenDefaultRM", s));
    opened_ = true;
  }
  std::shared_ptr<VisaApi> api_;
  ViSession rm_ = 0;
  bool opened_ = false;
};

// ---------------------------------------------------------------- usbtmc driver

// The kernel's USB class devices (usbtmc among them) use this character-device major.
constexpr unsigned kUsbClassMajor = 180;

// The first line without trailing white space. A file that is missing or empty gives an empty
// string, which Scan takes as "no such id".
std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A session on an open device node, whose descriptor it takes over. A node of the USB class major
// is handled as a usbtmc device with message ends and ioctls; anything else is a plain byte
// stream, where a line feed ends the reply and poll supplies the time-out.
class UsbtmcSession final : public VisaSession {
public:
  UsbtmcSession(int fd, int timeoutMs) : fd_(fd) {
    struct stat st {};
    // If fstat fails the descriptor counts as a stream, and no usbtmc ioctl is sent to it.
    driver_ = ::fstat(fd_, &st) == 0 && S_ISCHR(st.st_mode) && ::major(st.st_rdev) == kUsbClassMajor;
    SetTimeoutMs(timeoutMs);
  }
  ~UsbtmcSession() override { ::close(fd_); }

  void SetTimeoutMs(int ms) override {
    // The clamp matters for the stream case, since poll takes a negative time-out as "wait for
    // ever".
    timeoutMs_ = std::max(ms, 0);
    if (driver_) {
      unsigned int t = static_cast<unsigned int>(timeoutMs_);
      ::ioctl(fd_, USBTMC_IOCTL_SET_TIMEOUT, &t);  // older kernels keep their 5 s
    }
  }

  void WriteString(const std::string& text) override {
    // Each write is one message with its end mark; the line feed ends it for a device
    // that reads a stream.
    std::string msg = text;
    // "*IDN?" goes out as 6 bytes, and a text that already ends in a line feed is left alone. An
    // empty text is sent as a single line feed.
    if (msg.empty() || msg.back() != '\n') msg += '\n';
    std::size_t done = 0;
    // write may take only part of the message or be interrupted by a signal; the loop carries on
    // from the first byte not yet taken.
    while (done < msg.size()) {
      const ssize_t n = ::write(fd_, msg.data() + done, msg.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw VisaError(std::string("usbtmc write failed: ") + std::strerror(errno));
      done += static_cast<std::size_t>(n);
    }
  }

  std::string ReadString() override {
    std::string out;
    char buf[4096];
    for (;;) {
      if (!driver_) {
        // A stream (no message ends of its own): wait for data up to the time-out.
        pollfd p{fd_, POLLIN, 0};
        // The time-out starts anew with each wait, so it limits the silence between two pieces and
        // not the length of the whole reply.
        const int r = ::poll(&p, 1, timeoutMs_);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
          // Silence is an error only when nothing has arrived; text already read without a closing
          // line feed is returned as the reply.
          if (out.empty()) throw VisaError("Timeout expired before operation completed.");
          return out;
        }
      }
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw VisaError(std::string("usbtmc read failed: ") + std::strerror(errno));
      // End of file: what was collected still counts as a reply, and only an empty one is reported
      // as a closed device.
      if (n == 0) {
        if (out.empty()) throw VisaError("usbtmc device closed");
        return out;
      }
      out.append(buf, static_cast<std::size_t>(n));
      // The driver returns a whole message unless it filled the buffer.
      if (driver_ ? static_cast<std::size_t>(n) < sizeof buf : out.back() == '\n') return out;
      if (out.size() >= kMaxReply) return out;
    }
  }

  void Clear() override {
    if (driver_) {
      ::ioctl(fd_, USBTMC_IOCTL_CLEAR);
      return;
    }
    // A stream: whatever is waiting is read and dropped.
    char buf[4096];
    for (pollfd p{fd_, POLLIN, 0}; ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);)
      if (::read(fd_, buf, sizeof buf) <= 0) break;
  }

private:
  int fd_;
  bool driver_ = false;
  int timeoutMs_ = 2000;
};

// Finds usbtmc devices through sysfs and opens their device nodes. FindRsrc rebuilds the name
// table each time, while Open uses the table as it is and scans again only for a name it lacks, so
// Open also works without a search before it.
class UsbtmcVisa final : public VisaResourceManager {
public:
  UsbtmcVisa(std::string classFolder, std::string deviceFolder, std::string note)
      : classFolder_(std::move(classFolder)), deviceFolder_(std::move(deviceFolder)), note_(std::move(note)) {}

  std::vector<std::string> FindRsrc(const std::string& expression) override {
    Scan();
    std::vector<std::string> found;
    for (const auto& [name, node] : nodes_)
      if (VisaMatch(expression, name)) found.push_back(name);
    if (found.empty())
      throw VisaError("No usbtmc device in " + classFolder_ + " matches " + expression + note_);
    return found;
  }

  std::unique_ptr<VisaSession> Open(const std::string& name, int, int openTimeoutMs, const std::string&) override {
    auto it = nodes_.find(name);
    if (it == nodes_.end()) {
      Scan();
      it = nodes_.find(name);
    }
    if (it == nodes_.end()) throw VisaError("Resource not found: " + name);
    const int fd = ::open(it->second.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw VisaError("Cannot open " + it->second + ": " + std::strerror(errno) + note_);
    return std::make_unique<UsbtmcSession>(fd, openTimeoutMs);
  }

private:
  // Resource name -> device node of every usbtmc device the kernel lists. The USB ids
  // sit in the device folder above the interface the class entry points at.
  void Scan() {
    nodes_.clear();
    std::error_code ec;
    std::vector<std::string> entries;
    // With the error code overload a class folder that cannot be opened gives no entries, so the
    // search ends in "no device matches" and not in a filesystem exception.
    for (const auto& e : std::filesystem::directory_iterator(classFolder_, ec)) {
      const std::string n = e.path().filename().string();
      if (n.rfind("usbtmc", 0) == 0) entries.push_back(n);
    }
    // Directory order is unspecified; sorting makes the table the same on every scan. The order is
    // by text, so usbtmc10 comes before usbtmc2.
    std::sort(entries.begin(), entries.end());
    for (const std::string& n : entries) {
      // "device" is a symbolic link to the USB interface. The kernel follows it before applying
      // "..", so the path leads to the parent USB device and not back to the class entry.
      const std::string usb = classFolder_ + "/" + n + "/device/../";
      const std::string vid = FirstLine(usb + "idVendor");
      const std::string pid = FirstLine(usb + "idProduct");
      if (vid.empty() || pid.empty()) continue;
      // Ids 12ab and 00cd with serial 77 give "USB0::0x12AB::0x00CD::77::INSTR". A missing serial
      // leaves its field empty, and the device is still listed.
      const std::string name = "USB0::0x" + Upper(vid) + "::0x" + Upper(pid) + "::" + FirstLine(usb + "serial") +
                               "::INSTR";
      // emplace keeps an existing entry, so of two devices with the same ids and serial the first
      // in sorted order is the one reached.
      nodes_.emplace(name, deviceFolder_ + "/" + n);
    }
  }

  std::string classFolder_, deviceFolder_;
  std::string note_;  // why the usbtmc driver is used, for the failure texts
  std::map<std::string, std::string> nodes_;
};

}  // namespace

const std::vector<std::string>& UsualVisaLibraryNames() {
  // Never ended: the libraries' calls may still run while the process ends.
  static const auto& names =
      *new std::vector<std::string>{"libvisa.so", "libvisa.so.0", "librsvisa.so", "libiovisa.so"};
  return names;
}

VisaLocations SystemVisaLocations() {
  VisaLocations where;
  const char* chosen = std::getenv(kVisaLibraryVariable);
  // A variable that is set but empty counts as not set, and the usual names are used.
  if (chosen && *chosen) {
    where.libraries = {chosen};
    where.chosenLibrary = std::string(kVisaLibraryVariable) + "=" + chosen;
  } else {
    where.libraries = UsualVisaLibraryNames();
  }
  return where;
}

namespace {

// Returns a manager on the first library that loads with all its required calls, and later names
// are not tried. Each failure is added to `why`, separated by "; ", so a caller can report all of
// them.
std::unique_ptr<VisaResourceManager> LoadFirst(const std::vector<std::string>& libraries, std::string& why) {
  for (const std::string& name : libraries) {
    std::string reason;
    if (std::shared_ptr<VisaApi> api = VisaApi::Load(name, reason)) return std::make_unique<LibraryVisa>(std::move(api));
    why += (why.empty() ? "" : "; ") + reason;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<VisaResourceManager> OpenVisaLibrary(const std::vector<std::string>& libraries) {
  std::string why;
  return LoadFirst(libraries, why);
}

std::unique_ptr<VisaResourceManager> OpenUsbtmc(const std::string& usbClassFolder, const std::string& deviceFolder) {
  return std::make_unique<UsbtmcVisa>(usbClassFolder, deviceFolder, std::string());
}

// A library counts as usable once it loads and has its calls; errors it reports afterwards, such
// as no resource manager, do not lead back to usbtmc. The reasons collected on the way are passed
// to the usbtmc manager, which adds them to its own search and open failures.
std::unique_ptr<VisaResourceManager> OpenVisa(const VisaLocations& where) {
  std::string why;
  if (auto lib = LoadFirst(where.libraries, why)) return lib;
  if (!where.chosenLibrary.empty())
    throw VisaError(where.chosenLibrary + " cannot be used (" + why + "); the usbtmc driver is not tried");
  return std::make_unique<UsbtmcVisa>(where.usbClassFolder, where.deviceFolder,
                                      why.empty() ? std::string() : " (no VISA library loaded: " + why + ")");
}

}  // namespace vorn
