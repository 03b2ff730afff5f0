/*
 * Loads the signal-generator library with dlopen, resolves its three C entry points and wraps each
 * object it creates as a SynthObject. Load must succeed before CreateObject can run, and every
 * method call then goes by name through one invoke function that writes its answer as text. The
 * wrappers share ownership of the library, so it is unloaded only after the last wrapper and the
 * last outside holder are gone.
 */
#include "mixer/synth_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "base/text_number.h"

namespace vorn {

namespace {

// The library's C argument: kind (0 empty, 1 number, 2 text), number, text.
struct Arg {
  int type;
  double number;
  const char* text;
};

using CreateFn = void* (*)();
using ReleaseFn = void (*)(void*);
using InvokeFn = int (*)(void*, const char*, const Arg*, int, char*, int);

// Goes two levels up from the executable: /opt/app/bin/prog gives /opt/app/lib. readlink adds no
// terminator, so the string is built from the returned length.
std::filesystem::path ProgramLibFolder() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  return std::filesystem::path(std::string(buf.data(), static_cast<std::size_t>(n))).parent_path().parent_path() /
         "lib";
}

}  // namespace

struct SynthLibrary::Api {
  CreateFn create = nullptr;
  ReleaseFn release = nullptr;
  InvokeFn invoke = nullptr;
};

class SynthLibraryObject final : public SynthObject {
public:
  SynthLibraryObject(std::shared_ptr<SynthLibrary> lib, void* obj) : lib_(std::move(lib)), obj_(obj) {}
  // Runs before lib_ is destroyed, so the release code is still mapped when it is called.
  ~SynthLibraryObject() override { lib_->api_->release(obj_); }

  int16_t FND() override {
    // The answer is text; a number that does not fit int16_t gives 0.
    const std::string r = Call("FND", nullptr, 0);
    const Converted<int16_t> v = CInt(Val(r));
    return v.ok() ? v.value : 0;
  }
  std::string SetFrequency(double mhz, double dBm) override {
    const Arg args[2] = {{1, mhz, nullptr}, {1, dBm, nullptr}};
    return Call("SetFrequency", args, 2);
  }
  std::string CloseSigGen() override { return Call("CloseSigGen", nullptr, 0); }

private:
  std::string Call(const char* method, const Arg* args, int count) {
    std::vector<char> buf(256);
    int n = lib_->api_->invoke(obj_, method, args, count, buf.data(), static_cast<int>(buf.size()));
    if (n < 0) throw std::runtime_error(std::string("signal-generator library: ") + method + " failed");
    // n is the answer's full length without its terminator: 255 fits the 256-byte buffer, while
    // 300 is cut and needs 301.
    if (n >= static_cast<int>(buf.size())) {
      // Cut: ask again with room for the whole answer.
      buf.resize(static_cast<std::size_t>(n) + 1);
      n = lib_->api_->invoke(obj_, method, args, count, buf.data(), static_cast<int>(buf.size()));
      if (n < 0) throw std::runtime_error(std::string("signal-generator library: ") + method + " failed");
    }
    // The second answer may differ in length, so the count is capped to what the buffer holds.
    return std::string(buf.data(), static_cast<std::size_t>(std::min<int>(n, static_cast<int>(buf.size()) - 1)));
  }
  std::shared_ptr<SynthLibrary> lib_;
  void* obj_;
};

SynthLibrary::SynthLibrary(void* handle) : handle_(handle), api_(std::make_unique<Api>()) {}

SynthLibrary::~SynthLibrary() {
  if (handle_) ::dlclose(handle_);
}

std::shared_ptr<SynthLibrary> SynthLibrary::Load(const std::string& path) {
  void* h = nullptr;
  if (!path.empty()) {
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call.
    h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  } else {
    const std::filesystem::path beside = ProgramLibFolder() / kSynthLibraryName;
    if (!beside.empty() && std::filesystem::exists(beside)) h = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) h = ::dlopen(kSynthLibraryName, RTLD_NOW | RTLD_LOCAL);
  }
  if (!h) {
    const char* e = ::dlerror();
    throw std::runtime_error(e ? e : "signal-generator library not found");
  }
  // The constructor is private, so make_shared cannot be used. From here the destructor closes the
  // handle, also when a missing entry point throws.
  std::shared_ptr<SynthLibrary> lib(new SynthLibrary(h));
  lib->api_->create = reinterpret_cast<CreateFn>(::dlsym(h, "Synvex01_Create"));
  lib->api_->release = reinterpret_cast<ReleaseFn>(::dlsym(h, "Synvex01_Release"));
  lib->api_->invoke = reinterpret_cast<InvokeFn>(::dlsym(h, "Synvex01_Invoke"));
  if (!lib->api_->create || !lib->api_->release || !lib->api_->invoke)
    throw std::runtime_error("signal-generator library lacks its entry points");
  return lib;
}

std::unique_ptr<SynthObject> SynthLibrary::CreateObject() {
  void* obj = api_->create();
  if (!obj) throw std::runtime_error("signal-generator library object not created");
  // The object keeps the library loaded while it lives.
  return std::make_unique<SynthLibraryObject>(shared_from_this(), obj);
}

}  // namespace vorn
