#include "base/text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace vorn {

namespace fs = std::filesystem;

namespace {

// Not an errno value: a file that is too large for its reader.
constexpr int kTooLarge = -1;

std::string ErrnoText(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR: return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS: return "Permission denied";
    case ENOSPC:
    case EDQUOT: return "Disk full";
    case EISDIR:
    case ELOOP: return "Path/File access error";
    case ENAMETOOLONG: return "File name too long";
    case kTooLarge:
    case EFBIG: return "File too large";
    default: return "Device I/O error";
  }
}

FileResult Failed(int e) { return {false, ErrnoText(e)}; }

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

constexpr std::string_view kTmpPrefix = ".vorn-";
constexpr std::string_view kTmpSuffix = ".tmp";

// The digits of `s` from `pos` up to `stop`: their value, or -1 when there are none or
// anything else stands there.
long long DigitsAt(std::string_view s, size_t pos, char stop, size_t& end) {
  long long v = 0;
  size_t i = pos;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && i - pos < 18; ++i) v = v * 10 + (s[i] - '0');
  if (i == pos || i >= s.size() || s[i] != stop) return -1;
  end = i;
  return v;
}

// The writer's process id of one of our temporaries, -1 for any other name.
long long TemporaryWriter(std::string_view name) {
  if (name.size() <= kTmpPrefix.size() + kTmpSuffix.size() || name.substr(0, kTmpPrefix.size()) != kTmpPrefix ||
      name.substr(name.size() - kTmpSuffix.size()) != kTmpSuffix)
    return -1;
  size_t end = 0;
  const long long pid = DigitsAt(name, kTmpPrefix.size(), '-', end);
  if (pid < 0) return -1;
  size_t end2 = 0;
  if (DigitsAt(name, end + 1, '.', end2) < 0 || end2 != name.size() - kTmpSuffix.size()) return -1;
  return pid;
}

// Whether the kernel would follow the link `link` (its status `st`) for this process:
// in a sticky folder that everyone may write to (such as /tmp), only a link of the
// process's own user or of the folder's owner is followed, so that a link planted there
// by another user cannot redirect a write.
bool MayFollowLink(const fs::path& link, const struct stat& st) {
  if (st.st_uid == ::geteuid()) return true;
  fs::path folder = link.parent_path();
  if (folder.empty()) folder = ".";
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) != 0) return false;
  const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return !shared || st.st_uid == dir.st_uid;
}

// Where a write of `path` goes: a final symbolic link (a chain of them) is followed to
// the file it names, so the link stays and its file is replaced. A link the kernel
// would not follow (MayFollowLink) is refused.
int ResolveTarget(const fs::path& path, fs::path& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;  // the open reports the rest
    if (!MayFollowLink(target, st)) return EACCES;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(target.c_str(), buf, sizeof buf);
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= sizeof buf) return ENAMETOOLONG;
    const fs::path link(std::string(buf, static_cast<size_t>(n)));
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  return ELOOP;
}

// What a write of `path` needs: the file it replaces, its folder and, when it exists,
// its status. Fails as opening the existing file for writing would.
struct WriteTarget {
  fs::path file, folder;
  bool exists = false;
  struct stat st {};
};

int PrepareTarget(const fs::path& path, WriteTarget& t) {
  if (int e = ResolveTarget(path, t.file)) return e;
  t.folder = t.file.parent_path();
  if (t.folder.empty()) t.folder = ".";
  if (::stat(t.file.c_str(), &t.st) == 0) {
    t.exists = true;
    if (S_ISDIR(t.st.st_mode)) return EISDIR;
    if (!S_ISREG(t.st.st_mode)) return EISDIR;  // a device or pipe is not replaced by a file
    if (::faccessat(AT_FDCWD, t.file.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  } else if (errno != ENOENT) {
    return errno;
  }
  return 0;
}

// A temporary in the target's folder, unique on this machine, opened exclusively and
// locked while this writer holds it. An existing file's temporary is made private
// until it takes the old file's permissions.
int OpenTemporary(const WriteTarget& t, fs::path& tmp) {
  static std::atomic<unsigned> counter{0};
  for (;;) {
    std::string name(kTmpPrefix);
    name += std::to_string(::getpid()) + "-" + std::to_string(counter++) + std::string(kTmpSuffix);
    tmp = t.folder / name;
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, t.exists ? 0600 : 0666);
    if (fd < 0 && errno == EEXIST) continue;  // left by an earlier process with our id
    if (fd >= 0) ::flock(fd, LOCK_EX);
    return fd;
  }
}

// The old file's owner and permissions on the new one, where the caller may set them.
void KeepOwnerAndMode(int fd, const WriteTarget& t) {
  if (!t.exists) return;
  struct stat now {};
  if (::fstat(fd, &now) == 0 && (now.st_uid != t.st.st_uid || now.st_gid != t.st.st_gid)) {
    if (::fchown(fd, t.st.st_uid, t.st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), t.st.st_gid) != 0) {
      // The caller keeps the file; its mode below still follows the old one.
    }
  }
  if (::fchmod(fd, t.st.st_mode & 07777) != 0) {
    // A file system without permissions: the temporary's private mode stays.
  }
}

// Removes our temporaries in `folder` whose writers are gone: the writer's process no
// longer runs and nobody holds the temporary's lock.
void RemoveStaleTemporaries(const fs::path& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const long long pid = TemporaryWriter(e->d_name);
    if (pid <= 0 || pid > INT_MAX) continue;
    if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const fs::path p = folder / e->d_name;
    Fd fd(::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat held {}, named {};
    if (fd.fd < 0 || ::fstat(fd.fd, &held) != 0 || !S_ISREG(held.st_mode)) continue;
    if (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0) continue;
    if (::lstat(p.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
      ::unlink(p.c_str());
  }
  ::closedir(d);
}

// Flushes the folder's entries (the rename) to the disk; best effort, as some file
// systems cannot flush a folder.
void SyncFolder(const fs::path& folder) {
  Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.fd >= 0) ::fsync(fd.fd);
}

thread_local WriteFaultHook gFaultHook = nullptr;

// The fault a test injects into the next system call, 0 for none.
int InjectedFault(int& call) {
  const int n = call++;
  return gFaultHook ? gFaultHook(n) : 0;
}

}  // namespace

bool IsReplacingWriteTemporary(std::string_view name) { return TemporaryWriter(name) >= 0; }

FileResult ReadWholeFile(const fs::path& path, std::string& bytes, std::size_t maxBytes) {
  // Without blocking: a pipe with no writer opens at once and is refused below.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.fd < 0) return Failed(errno);
  struct stat st {};
  if (::fstat(fd.fd, &st) != 0) return Failed(errno);
  if (!S_ISREG(st.st_mode)) return Failed(EISDIR);
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) return Failed(kTooLarge);
  std::string data;
  data.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failed(errno);
    }
    if (n == 0) break;
    if (static_cast<size_t>(n) > maxBytes - data.size()) return Failed(kTooLarge);  // grew while read
    data.append(buf, static_cast<size_t>(n));
  }
  bytes = std::move(data);
  return {true, {}};
}

namespace {

FileResult AppendOnce(const fs::path& path, std::string_view bytes) {
  // Without blocking: a pipe that nobody reads fails the open, one that somebody reads
  // is refused below, as is any other file that is not a regular one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return Failed(errno);
  struct stat st {};
  const int status = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EISDIR;
  if (status != 0) {
    ::close(fd);
    return Failed(status);
  }
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      return Failed(e);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::close(fd) != 0 && errno != EINTR) return Failed(errno);
  return {true, {}};
}

}  // namespace

FileResult AppendToLogFile(const fs::path& path, std::string_view bytes, bool makeFolder) {
  FileResult r = AppendOnce(path, bytes);
  if (!r.ok && makeFolder && r.error == ErrnoText(ENOENT)) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    r = AppendOnce(path, bytes);
  }
  if (!r.ok) std::fprintf(stderr, "VornVNA3: %s not written: %s\n", path.c_str(), r.error.c_str());
  return r;
}

void SetWriteFaultHookForTests(WriteFaultHook hook) { gFaultHook = hook; }

FileResult WriteFileReplacing(const fs::path& path, std::string_view bytes) {
  int call = 0;
  WriteTarget t;
  if (int e = PrepareTarget(path, t)) return Failed(e);
  RemoveStaleTemporaries(t.folder);
  if (int e = InjectedFault(call)) return Failed(e);
  fs::path tmp;
  const int fd = OpenTemporary(t, tmp);
  if (fd < 0) return Failed(errno);
  KeepOwnerAndMode(fd, t);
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
  if (renameFault || ::rename(tmp.c_str(), t.file.c_str()) != 0) {
    int e = renameFault ? renameFault : errno;
    ::unlink(tmp.c_str());
    return Failed(e);
  }
  SyncFolder(t.folder);
  return {true, {}};
}

FileResult CheckFileCreatable(const fs::path& path) {
  WriteTarget t;
  if (int e = PrepareTarget(path, t)) return Failed(e);
  fs::path tmp;
  const int fd = OpenTemporary(t, tmp);
  if (fd < 0) return Failed(errno);
  ::unlink(tmp.c_str());
  ::close(fd);
  return {true, {}};
}

}  // namespace vorn
