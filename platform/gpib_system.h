#pragma once
// The GPIB driver of Linux machines, loaded at run time: the bus library's device calls
// (ibdev, ibwrt, ibrd, ibloc) and its status word. The library is looked for at the first
// call and again at every call until it loads, so the program runs without it; while it
// is missing every call throws GpibError, as MissingGpibDriver's do.

#include <memory>
#include <string>
#include <vector>

#include "platform/gpib.h"

namespace vorn {

// The environment variable naming the GPIB library to load instead of the usual one.
inline constexpr const char* kGpibLibraryVariable = "VORNVNA3_GPIB_LIBRARY";
inline constexpr const char* kGpibLibraryName = "libgpib.so.0";

class LoadedGpibDriver final : public GpibDriver {
public:
  // The libraries tried in order; empty: the variable's library, else kGpibLibraryName.
  explicit LoadedGpibDriver(std::vector<std::string> libraries = {});
  ~LoadedGpibDriver() override;
  LoadedGpibDriver(const LoadedGpibDriver&) = delete;
  LoadedGpibDriver& operator=(const LoadedGpibDriver&) = delete;

  // A descriptor, or GpibError when the library is missing or refuses the device (its
  // status word with the error bit set; the error code in the message).
  int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) override;
  // Writes, reads and local: a device that does not answer shows only in what is read.
  void ibwrt(int ud, const std::string& text) override;
  std::string ibrd(int ud, int count) override;
  void ibloc(int ud) override;

  // The status word and error code after the last call (0 before any).
  int LastStatus() const { return lastStatus_; }
  int LastError() const { return lastError_; }
  std::string LastFailure() const override { return lastFailure_; }
  bool LastCallFailed() const override;

  struct Api;

private:
  Api& Library();
  void After(const char* call, int status);
  std::vector<std::string> libraries_;
  std::unique_ptr<Api> api_;
  int lastStatus_ = 0, lastError_ = 0;
  std::string lastFailure_;
};

// The status word's error bit.
inline constexpr int kGpibStatusError = 0x8000;

// "error 6 (EABO)": an error code with its name in the bus library's interface.
std::string GpibErrorText(int code);

}  // namespace vorn
