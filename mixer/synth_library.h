#pragma once
// This system's signal-generator library, loaded at run time through its C interface
// (create, invoke by method name, release). Each CreateObject() is a new library object,
// as the LO search wants.

#include <memory>
#include <string>

#include "platform/signal_sources.h"

namespace vorn {

class SynthLibrary : public std::enable_shared_from_this<SynthLibrary> {
public:
  // Loads the library from a path, or, with an empty path, from the program's lib/
  // folder beside bin/ and then by its plain name. Throws std::runtime_error when it
  // cannot be loaded or lacks an entry point.
  static std::shared_ptr<SynthLibrary> Load(const std::string& path = {});
  ~SynthLibrary();
  SynthLibrary(const SynthLibrary&) = delete;
  SynthLibrary& operator=(const SynthLibrary&) = delete;

  std::unique_ptr<SynthObject> CreateObject();

  struct Api;

private:
  explicit SynthLibrary(void* handle);
  void* handle_;
  std::unique_ptr<Api> api_;
  friend class SynthLibraryObject;
};

// The library's run-time name (its SONAME), as installed beside the program.
inline constexpr const char* kSynthLibraryName = "libSynvex01_vorn.so.1";

}  // namespace vorn
