/*
 * Loads the bus library at the first call that needs it and forwards the device calls to it.
 * Library() fills one Api with the resolved symbols and keeps it for the driver's lifetime; a
 * failed load keeps nothing, so the next call tries the whole list again. Each bus call then goes
 * through After(), which turns the library's status into the status, error code and failure text a
 * caller can ask for. A missing library or a refused ibdev throws; a failed write, read or local
 * is only recorded.
 */
#include "platform/gpib_system.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace vorn {

// The bus library's calls as its C interface declares them: descriptors and status words
// are ints, counts longs; the per-thread status and count come from functions where the
// library has them, else from its global variables.
struct LoadedGpibDriver::Api {
  // Owned by this Api: destroying it releases the library, after which none of the pointers below
  // may be used.
  void* handle = nullptr;
  int (*dev)(int, int, int, int, int, int) = nullptr;
  int (*wrt)(int, const void*, long) = nullptr;
  int (*rd)(int, void*, long) = nullptr;
  int (*loc)(int) = nullptr;
  int (*threadSta)() = nullptr;
  int (*threadErr)() = nullptr;
  long (*threadCntl)() = nullptr;
  volatile int* sta = nullptr;
  volatile int* err = nullptr;
  volatile long* cntl = nullptr;

  ~Api() {
    if (handle) ::dlclose(handle);
  }
  // Must be read straight after the bus call, since the next call replaces the value; the returned
  // word serves only when the library exports neither source.
  int Status(int returned) const { return threadSta ? threadSta() : sta ? *sta : returned; }
  int Error() const { return threadErr ? threadErr() : err ? *err : 0; }
  long Count() const { return threadCntl ? threadCntl() : cntl ? *cntl : 0; }
};

namespace {

template <typename F>
void Bind(void* h, F& f, const char* name) {
  // A symbol the library lacks gives null. For ibsta, iberr and ibcntl the result is the
  // variable's address, so its value is read afresh at each use.
  f = reinterpret_cast<F>(::dlsym(h, name));
}

}  // namespace

std::string GpibErrorText(int code) {
  static const std::pair<int, const char*> kNames[] = {
      {0, "EDVR"},  {1, "ECIC"},  {2, "ENOL"},  {3, "EADR"},  {4, "EARG"},  {5, "ESAC"},
      {6, "EABO"},  {7, "ENEB"},  {8, "EDMA"},  {10, "EOIP"}, {11, "ECAP"}, {12, "EFSO"},
      {14, "EBUS"}, {15, "ESTB"}, {16, "ESRQ"}, {20, "ETAB"}};
  std::string text = "error " + std::to_string(code);
  // A code outside the table, such as 9, gives just "error 9".
  for (const auto& [c, name] : kNames)
    if (c == code) return text + " (" + name + ")";
  return text;
}

LoadedGpibDriver::LoadedGpibDriver(std::vector<std::string> libraries) : libraries_(std::move(libraries)) {
  if (libraries_.empty()) {
    const char* chosen = std::getenv(kGpibLibraryVariable);
    libraries_ = {chosen && *chosen ? std::string(chosen) : std::string(kGpibLibraryName)};
  }
}

LoadedGpibDriver::~LoadedGpibDriver() = default;

LoadedGpibDriver::Api& LoadedGpibDriver::Library() {
  if (api_) return *api_;
  std::string why;
  for (const std::string& name : libraries_) {
    auto api = std::make_unique<Api>();
    ::dlerror();
    api->handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!api->handle) {
      const char* e = ::dlerror();
      why += (why.empty() ? "" : "; ") + (e ? std::string(e) : name + ": cannot be loaded");
      continue;
    }
    Bind(api->handle, api->dev, "ibdev");
    Bind(api->handle, api->wrt, "ibwrt");
    Bind(api->handle, api->rd, "ibrd");
    Bind(api->handle, api->loc, "ibloc");
    if (!api->dev || !api->wrt || !api->rd || !api->loc) {
      why += (why.empty() ? "" : "; ") + name + " is not a GPIB library: it lacks ibdev, ibwrt, ibrd or ibloc";
      // Leaving this pass destroys the Api, which closes the rejected library.
      continue;
    }
    Bind(api->handle, api->threadSta, "ThreadIbsta");
    Bind(api->handle, api->threadErr, "ThreadIberr");
    Bind(api->handle, api->threadCntl, "ThreadIbcntl");
    Bind(api->handle, api->sta, "ibsta");
    Bind(api->handle, api->err, "iberr");
    Bind(api->handle, api->cntl, "ibcntl");
    api_ = std::move(api);
    return *api_;
  }
  throw GpibError("GPIB driver not installed (" + why + ")");
}

void LoadedGpibDriver::After(const char* call, int returned) {
  lastStatus_ = api_->Status(returned);
  lastError_ = (lastStatus_ & kGpibStatusError) ? api_->Error() : 0;
  // A success leaves the earlier text in place: after a failed ibwrt and a good ibrd,
  // LastFailure() still names ibwrt while LastCallFailed() is false.
  if (lastStatus_ & kGpibStatusError) lastFailure_ = std::string(call) + " failed: GPIB " + GpibErrorText(lastError_);
}

int LoadedGpibDriver::ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  Api& a = Library();
  lastFailure_.clear();
  const int ud = a.dev(board, pad, sad, tmo, eot, eos);
  // ibdev answers with the descriptor, -1 on failure, rather than the status word.
  After("ibdev", ud < 0 ? kGpibStatusError : 0);
  if (ud < 0) {
    // A negative descriptor counts as a failure even when the library's own status lacks the error
    // bit, so the bit is set here and the code fetched again.
    lastStatus_ |= kGpibStatusError;
    lastError_ = a.Error();
    lastFailure_ = "GPIB device not opened (board " + std::to_string(board) + ", address " + std::to_string(pad) +
                   ": " + GpibErrorText(lastError_) + ")";
    throw GpibError(lastFailure_);
  }
  return ud;
}

bool LoadedGpibDriver::LastCallFailed() const { return (lastStatus_ & kGpibStatusError) != 0; }

void LoadedGpibDriver::ibwrt(int ud, const std::string& text) {
  Api& a = Library();
  After("ibwrt", a.wrt(ud, text.data(), static_cast<long>(text.size())));
}

std::string LoadedGpibDriver::ibrd(int ud, int count) {
  Api& a = Library();
  count = std::max(count, 0);
  std::string got(static_cast<std::size_t>(count), '\0');
  After("ibrd", a.rd(ud, got.data(), static_cast<long>(count)));
  // What arrived (the count of the status word's call) replaces the first blanks.
  const long n = std::clamp<long>(a.Count(), 0, count);
  // With count 5 and 2 characters received, the result is those 2 and three blanks; when nothing
  // arrived it is five blanks.
  std::string buf(static_cast<std::size_t>(count), ' ');
  buf.replace(0, static_cast<std::size_t>(n), got, 0, static_cast<std::size_t>(n));
  return buf;
}

void LoadedGpibDriver::ibloc(int ud) {
  Api& a = Library();
  After("ibloc", a.loc(ud));
}

}  // namespace vorn
