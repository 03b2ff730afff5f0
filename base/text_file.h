#pragma once
// Whole-file reads and replacing writes of the program's files (bytes unchanged).
//
// A file is written to a temporary name in its own folder and renamed over the old
// one only when every byte was written and flushed, so a failed write leaves the old
// file as it was. A file is read whole into memory; the caller parses it into a
// staging value and commits only on success.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

struct FileResult {
  bool ok = false;
  std::string error;  // description of the failure, empty on success
};

// The bytes of the file, or the failure.
FileResult ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// Creates or replaces `path` with `bytes`.
FileResult WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);

// Whether WriteFileReplacing could write `path` now: its temporary file is created
// (exclusively, under a name no other file has) and removed again. No other file,
// `path` included, is touched.
FileResult CheckFileCreatable(const std::filesystem::path& path);
// For tests: called before each system call of WriteFileReplacing (the create, every
// write of at most kWriteChunk bytes, the flush, the close, the rename) with its running
// number from 0; a non-zero result makes that call fail with that errno value. Null (the
// default) injects nothing. Per thread.
using WriteFaultHook = int (*)(int call);
void SetWriteFaultHookForTests(WriteFaultHook hook);
inline constexpr size_t kWriteChunk = 65536;

}  // namespace vorn
