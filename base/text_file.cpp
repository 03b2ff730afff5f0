#include "base/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace vorn {

namespace {

std::string ErrnoText(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR: return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS: return "Permission denied";
    case ENOSPC:
    case EDQUOT: return "Disk full";
    case EISDIR: return "Path/File access error";
    default: return "Device I/O error";
  }
}

FileResult Failed(int e) { return {false, ErrnoText(e)}; }

// A temporary name beside `path`, unique in this process, opened exclusively.
int OpenTemporary(const std::filesystem::path& path, std::filesystem::path& tmp) {
  static std::atomic<unsigned> counter{0};
  tmp = path;
  tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  return ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

thread_local WriteFaultHook gFaultHook = nullptr;

// The fault a test injects into the next system call, 0 for none.
int InjectedFault(int& call) {
  const int n = call++;
  return gFaultHook ? gFaultHook(n) : 0;
}

}  // namespace

FileResult ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failed(errno);
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return Failed(e);
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  bytes = std::move(data);
  return {true, {}};
}

void SetWriteFaultHookForTests(WriteFaultHook hook) { gFaultHook = hook; }

FileResult WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes) {
  int call = 0;
  if (int e = InjectedFault(call)) return Failed(e);
  std::filesystem::path tmp;
  int fd = OpenTemporary(path, tmp);
  if (fd < 0) return Failed(errno);
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const int fault = InjectedFault(call);
    ssize_t n = fault ? -1 : ::write(fd, p, left < kWriteChunk ? left : kWriteChunk);
    if (fault) errno = fault;
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      return Failed(e);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The descriptor is closed whether or not the flush succeeded.
  int synced = InjectedFault(call);
  if (!synced) synced = ::fsync(fd) == 0 ? 0 : errno;
  int closed = InjectedFault(call);
  if (::close(fd) != 0 && !closed) closed = errno;
  if (synced != 0 || closed != 0) {
    ::unlink(tmp.c_str());
    return Failed(synced != 0 ? synced : closed);
  }
  const int renameFault = InjectedFault(call);
  if (renameFault || ::rename(tmp.c_str(), path.c_str()) != 0) {
    int e = renameFault ? renameFault : errno;
    ::unlink(tmp.c_str());
    return Failed(e);
  }
  return {true, {}};
}

FileResult CheckFileCreatable(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return Failed(EISDIR);
  std::filesystem::path tmp;
  int fd = OpenTemporary(path, tmp);
  if (fd < 0) return Failed(errno);
  ::close(fd);
  ::unlink(tmp.c_str());
  return {true, {}};
}

}  // namespace vorn
