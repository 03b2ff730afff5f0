#pragma once
// Whole-file reads and replacing writes of the program's files (bytes unchanged).
//
// A file is written to a temporary in its own folder and renamed over the old one only
// when every byte was written and flushed, so a failed write leaves the old file as it
// was. The replacing write behaves towards the user as writing the file in place would:
//  - an existing file the caller may not write is refused ("Permission denied"), and
//    the new file keeps the old one's permissions (and owner, where the caller may);
//  - a symbolic link at the name stays a link: the file it leads to is replaced, in
//    that file's folder; a link to a folder is refused as a folder is; a link that the
//    kernel's protection of shared folders would not follow (one in a sticky folder
//    everyone may write to, owned by neither the user nor the folder's owner) is
//    refused ("Permission denied") and the file it leads to is kept;
//  - the temporary has a short name of its own (".vorn-<process>-<n>.tmp"), so every
//    name the folder can hold can be saved; a temporary a writer left behind when it
//    was killed is removed at the next write into that folder (a writer keeps its
//    temporary locked, so one that is still writing keeps it);
//  - the folder is flushed after the rename, so the new name survives a power cut.
// A file is read whole into memory, after the reader made sure it is a regular file no
// larger than the largest file of its kind: a device, a pipe or a folder at the name
// is refused without blocking ("Path/File access error"), and so is a file too large
// ("File too large"). The caller parses the bytes into a staging value and commits
// only on success.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

struct FileResult {
  bool ok = false;
  std::string error;  // description of the failure, empty on success
};

// Size limits of the readers, each well above the largest file of its kind the
// program writes: a calibration file of 10001 points is about 17 MB; Touchstone, mixer,
// kit, plan and settings files are smaller.
inline constexpr std::size_t kMaxUserFileBytes = std::size_t{64} << 20;
// Small settings-like files (kit files, phase meter settings, EEPROM back-ups).
inline constexpr std::size_t kMaxSmallFileBytes = std::size_t{4} << 20;

// The bytes of the file, or the failure. `bytes` changes only on success.
FileResult ReadWholeFile(const std::filesystem::path& path, std::string& bytes,
                         std::size_t maxBytes = kMaxUserFileBytes);

// Creates or replaces `path` with `bytes`.
FileResult WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);

// Appends `bytes` at the end of the log file `path`, creating it when missing (a log is
// only ever added to, never replaced). Only a regular file is written: the name is
// opened without blocking, so a pipe, a device or a folder there fails at once
// ("Path/File access error", or the open's own failure for a pipe nobody reads) instead
// of waiting for a reader. With `makeFolder` a missing folder is made once and the
// append tried again. A failure is also said on stderr, since the line it would have
// kept is lost; the caller goes on either way.
FileResult AppendToLogFile(const std::filesystem::path& path, std::string_view bytes, bool makeFolder = false);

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

// Whether `name` (a file name without folder) is a temporary of WriteFileReplacing.
bool IsReplacingWriteTemporary(std::string_view name);

}  // namespace vorn
