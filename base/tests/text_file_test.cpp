#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/text_file.h"
#include "sim/child_run.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vorn_text_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The unprivileged child of the mode cases writes here too.
    fs::permissions(dir_, fs::perms::all);
  }
  void TearDown() override {
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir_, ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_);
  }
  std::set<std::string> Names(const fs::path& folder) const {
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(folder)) n.insert(e.path().filename().string());
    return n;
  }
  fs::path dir_;
};

std::string Slurp(const fs::path& p) {
  std::string b;
  return ReadWholeFile(p, b).ok ? b : "<unreadable>";
}

void Put(const fs::path& p, const std::string& bytes, fs::perms mode = fs::perms(0644)) {
  std::ofstream(p, std::ios::binary) << bytes;
  fs::permissions(p, mode);
}

unsigned Mode(const fs::path& p) { return static_cast<unsigned>(fs::status(p).permissions()) & 0777; }

// Runs `body` as a user that file modes apply to: as itself when it is not root, else in
// a child that has dropped to "nobody". Gives back what `body` found wrong, "" for
// nothing.
std::string AsUnprivileged(const std::function<std::string()>& body) {
  if (::geteuid() != 0) return body();
  return test::RunInChild(body, /*seconds=*/60, /*unprivileged=*/true);
}

TEST_F(TextFileTest, WriteReplacesAndReadGivesBackEveryByte) {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes.push_back(static_cast<char>(c));
  bytes += "\r\nEOF\r\n";
  const fs::path p = dir_ / "DefCal.cal";
  ASSERT_TRUE(WriteFileReplacing(p, "old contents").ok);
  auto w = WriteFileReplacing(p, bytes);
  ASSERT_TRUE(w.ok) << w.error;
  std::string back;
  ASSERT_TRUE(ReadWholeFile(p, back).ok);
  EXPECT_EQ(back, bytes);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(TextFileTest, FailuresChangeNothing) {
  std::string keep = "unchanged";
  auto r = ReadWholeFile(dir_ / "missing.cal", keep);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Path not found");
  EXPECT_EQ(keep, "unchanged");

  auto w = WriteFileReplacing(dir_ / "no" / "such" / "folder.cal", "x");
  EXPECT_FALSE(w.ok);
  EXPECT_FALSE(w.error.empty());

  // A folder in the file's place cannot be replaced: the folder stays.
  fs::create_directories(dir_ / "taken");
  EXPECT_FALSE(WriteFileReplacing(dir_ / "taken", "x").ok);
  EXPECT_TRUE(fs::is_directory(dir_ / "taken"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// The replacing write towards the user: what writing the file in place would do, and
// where a link at the name leads. Each case prepares the folder, writes "new" to
// "f.cal" (or what `name` gives) and checks the folder afterwards.
struct WriteCase {
  const char* what;
  bool fileModes;  // runs as an unprivileged user
  std::function<void(const fs::path& dir)> prepare;
  std::string name;
  std::string error;  // "" for success
  std::function<std::string(const fs::path& dir)> check;
};

TEST_F(TextFileTest, ReplacingWriteActsAsWritingInPlace) {
  const std::string longName(255, 'n');
  const std::vector<WriteCase> cases = {
      {"a read-only file is refused and kept", true, [](const fs::path& d) { Put(d / "f.cal", "old", fs::perms(0444)); },
       "f.cal", "Permission denied",
       [](const fs::path& d) { return Slurp(d / "f.cal") == "old" && Mode(d / "f.cal") == 0444 ? "" : "file changed"; }},
      {"a private file stays private", true, [](const fs::path& d) { Put(d / "f.cal", "old", fs::perms(0600)); },
       "f.cal", "",
       [](const fs::path& d) { return Slurp(d / "f.cal") == "new" && Mode(d / "f.cal") == 0600 ? "" : "mode " + std::to_string(Mode(d / "f.cal")); }},
      {"a group-readable file keeps its mode", true, [](const fs::path& d) { Put(d / "f.cal", "old", fs::perms(0640)); },
       "f.cal", "",
       [](const fs::path& d) { return Mode(d / "f.cal") == 0640 ? "" : "mode " + std::to_string(Mode(d / "f.cal")); }},
      {"a new file follows the umask", true, [](const fs::path&) {}, "f.cal", "",
       [](const fs::path& d) { return Mode(d / "f.cal") == 0644 ? "" : "mode " + std::to_string(Mode(d / "f.cal")); }},
      {"a read-only folder is refused", true,
       [](const fs::path& d) {
         fs::create_directory(d / "ro");
         fs::permissions(d / "ro", fs::perms(0555));
       },
       "ro/f.cal", "Permission denied", [](const fs::path& d) { return fs::is_empty(d / "ro") ? "" : "file made"; }},
      {"a link to a file stays a link", false,
       [](const fs::path& d) {
         fs::create_directory(d / "store");
         Put(d / "store" / "kit.dat", "old", fs::perms(0640));
         fs::create_symlink("store/kit.dat", d / "f.cal");
       },
       "f.cal", "",
       [](const fs::path& d) {
         if (!fs::is_symlink(d / "f.cal")) return std::string("link replaced");
         if (Slurp(d / "store" / "kit.dat") != "new") return std::string("target not written");
         return Mode(d / "store" / "kit.dat") == 0640 ? std::string() : std::string("target mode changed");
       }},
      {"a chain of links is followed to its end", false,
       [](const fs::path& d) {
         fs::create_directories(d / "a" / "b");
         Put(d / "a" / "b" / "end.cal", "old");
         fs::create_symlink("b/end.cal", d / "a" / "mid.cal");
         fs::create_symlink(d / "a" / "mid.cal", d / "f.cal");
       },
       "f.cal", "",
       [](const fs::path& d) {
         return fs::is_symlink(d / "f.cal") && fs::is_symlink(d / "a" / "mid.cal") && Slurp(d / "a" / "b" / "end.cal") == "new"
                    ? ""
                    : "chain broken";
       }},
      {"a link to nothing makes the file it names", false,
       [](const fs::path& d) { fs::create_symlink("made.cal", d / "f.cal"); }, "f.cal", "",
       [](const fs::path& d) { return fs::is_symlink(d / "f.cal") && Slurp(d / "made.cal") == "new" ? "" : "not made"; }},
      {"a link to a folder is refused as a folder", false,
       [](const fs::path& d) {
         fs::create_directory(d / "folder");
         fs::create_directory_symlink("folder", d / "f.cal");
       },
       "f.cal", "Path/File access error",
       [](const fs::path& d) { return fs::is_symlink(d / "f.cal") && fs::is_empty(d / "folder") ? "" : "link or folder changed"; }},
      {"a pipe is not replaced", false, [](const fs::path& d) { ::mkfifo((d / "f.cal").c_str(), 0644); }, "f.cal",
       "Path/File access error", [](const fs::path& d) { return fs::is_fifo(d / "f.cal") ? "" : "pipe replaced"; }},
      {"the longest name the folder holds", false, [](const fs::path&) {}, longName, "",
       [longName](const fs::path& d) { return Slurp(d / longName) == "new" ? "" : "not written"; }},
      {"a name longer than the folder holds", false, [](const fs::path&) {}, longName + "n", "File name too long",
       [](const fs::path&) { return ""; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path d = dir_ / std::to_string(&c - cases.data());
    fs::create_directory(d);
    fs::permissions(d, fs::perms::all);
    auto body = [&]() -> std::string {
      c.prepare(d);
      const mode_t old = ::umask(022);
      const FileResult w = WriteFileReplacing(d / c.name, "new");
      ::umask(old);
      if (w.error != c.error) return "write gave \"" + w.error + "\"";
      for (const auto& e : fs::recursive_directory_iterator(d))
        if (IsReplacingWriteTemporary(e.path().filename().string())) return "temporary left";
      return c.check(d);
    };
    EXPECT_EQ(c.fileModes ? AsUnprivileged(body) : body(), "");
  }
}

TEST_F(TextFileTest, TheCreatabilityCheckRefusesWhatTheWriteRefuses) {
  EXPECT_EQ(AsUnprivileged([&]() -> std::string {
              Put(dir_ / "ro.cal", "old", fs::perms(0444));
              const FileResult r = CheckFileCreatable(dir_ / "ro.cal");
              if (r.error != "Permission denied") return "gave \"" + r.error + "\"";
              if (!CheckFileCreatable(dir_ / std::string(255, 'n')).ok) return "long name refused";
              return Names(dir_) == std::set<std::string>{"ro.cal"} ? "" : "folder changed";
            }),
            "");
}

// A writer killed before its rename leaves its temporary; the next write into the
// folder removes it, but never the temporary of a writer that still holds it.
TEST_F(TextFileTest, TemporariesOfKilledWritersAreRemoved) {
  Put(dir_ / "DefCal.cal", "old");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SetWriteFaultHookForTests(+[](int call) {
      if (call == 3) ::kill(::getpid(), SIGKILL);  // after a few chunks, before the flush
      return 0;
    });
    WriteFileReplacing(dir_ / "DefCal.cal", std::string(5 * kWriteChunk, 'x'));
    _exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::set<std::string> names = Names(dir_);
  ASSERT_EQ(names.size(), 2u);
  ASSERT_EQ(names.erase("DefCal.cal"), 1u);
  const std::string left = *names.begin();
  EXPECT_EQ(left.rfind(".vorn-" + std::to_string(child) + "-", 0), 0u) << left;
  EXPECT_TRUE(IsReplacingWriteTemporary(left));
  EXPECT_EQ(Slurp(dir_ / "DefCal.cal"), "old");

  // One held by a writer (its lock taken, as a writer on another machine would hold it)
  // and files that only look alike stay.
  const std::string held = ".vorn-" + std::to_string(child) + "-1.tmp";
  Put(dir_ / held, "busy");
  const int lockFd = ::open((dir_ / held).c_str(), O_RDONLY);
  ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
  for (const char* other : {".vorn-x-0.tmp", ".vorn-1-0.tmpx", "DefCal.cal.tmp", ".vorn--0.tmp"}) Put(dir_ / other, "user");

  ASSERT_TRUE(WriteFileReplacing(dir_ / "Other.cal", "x").ok);
  ::close(lockFd);
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"DefCal.cal", "Other.cal", held, ".vorn-x-0.tmp", ".vorn-1-0.tmpx",
                                                "DefCal.cal.tmp", ".vorn--0.tmp"}));

  // A write of this process in progress keeps its temporary while another write into
  // the same folder runs.
  static fs::path folder;
  folder = dir_;
  SetWriteFaultHookForTests(+[](int call) {
    if (call == 1) {
      SetWriteFaultHookForTests(nullptr);
      WriteFileReplacing(folder / "Nested.cal", "y");
    }
    return 0;
  });
  const FileResult outer = WriteFileReplacing(dir_ / "DefCal.cal", "new");
  SetWriteFaultHookForTests(nullptr);
  EXPECT_TRUE(outer.ok) << outer.error;
  EXPECT_EQ(Slurp(dir_ / "DefCal.cal"), "new");
  EXPECT_EQ(Slurp(dir_ / "Nested.cal"), "y");
}

// Readers refuse what is not a regular file, without blocking, and a file larger than
// their limit, before they read.
TEST_F(TextFileTest, ReadersRefuseSpecialAndOversizedFiles) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);  // nobody writes to it
  fs::create_directory(dir_ / "folder");
  Put(dir_ / "ten", "0123456789");
  fs::create_symlink("ten", dir_ / "link");
  struct ReadCase {
    fs::path path;
    size_t limit;
    std::string error;
  };
  const std::vector<ReadCase> cases = {
      {dir_ / "pipe", kMaxUserFileBytes, "Path/File access error"},
      {"/dev/zero", kMaxUserFileBytes, "Path/File access error"},
      {"/dev/null", kMaxUserFileBytes, "Path/File access error"},
      {dir_ / "folder", kMaxUserFileBytes, "Path/File access error"},
      {dir_ / "ten", 9, "File too large"},
      {dir_ / "ten", 10, ""},
      {dir_ / "link", 10, ""},
  };
  for (const auto& c : cases) {
    std::string bytes = "kept";
    const FileResult r = ReadWholeFile(c.path, bytes, c.limit);
    EXPECT_EQ(r.error, c.error) << c.path;
    EXPECT_EQ(bytes, c.error.empty() ? "0123456789" : "kept") << c.path;
  }
}

// A link in a sticky folder that everyone may write to (as /tmp) is followed as the
// kernel follows it: only when it belongs to the writer or to the folder's owner. A
// link planted there by another user, leading to one of the writer's files, is refused
// and that file is kept.
TEST_F(TextFileTest, LinksInSharedStickyFoldersAreFollowedOnlyAsTheKernelWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of other users need root to be made";
  constexpr uid_t kWriter = 65534, kOther = 4242;  // the writer is AsUnprivileged's user
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t linkOwner;
    std::string error;
  };
  const Case cases[] = {
      {"another user's link in a sticky shared folder is refused", 01777, kOther, "Permission denied"},
      {"the writer's own link there is followed", 01777, kWriter, ""},
      {"the folder owner's link there is followed", 01777, ::geteuid(), ""},
      {"in a shared folder that is not sticky any link is followed", 0777, kOther, ""},
      {"in a sticky folder only its owner may write to any link is followed", 01755, kOther, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path d = dir_ / std::to_string(&c - cases);
    fs::create_directories(d / "home");
    fs::create_directories(d / "shared");
    fs::permissions(d / "home", fs::perms::all);
    ASSERT_EQ(::chown((d / "home").c_str(), kWriter, kWriter), 0);
    Put(d / "home" / "kit.cal", "old");
    ASSERT_EQ(::chown((d / "home" / "kit.cal").c_str(), kWriter, kWriter), 0);
    ASSERT_EQ(::chmod((d / "shared").c_str(), c.folderMode), 0);
    fs::create_symlink("../home/kit.cal", d / "shared" / "f.cal");
    ASSERT_EQ(::lchown((d / "shared" / "f.cal").c_str(), c.linkOwner, c.linkOwner), 0);
    EXPECT_EQ(AsUnprivileged([&]() -> std::string {
                const FileResult check = CheckFileCreatable(d / "shared" / "f.cal");
                if (check.error != c.error) return "check gave \"" + check.error + "\"";
                const FileResult w = WriteFileReplacing(d / "shared" / "f.cal", "new");
                if (w.error != c.error) return "write gave \"" + w.error + "\"";
                return "";
              }),
              "");
    EXPECT_TRUE(fs::is_symlink(d / "shared" / "f.cal"));
    EXPECT_EQ(Slurp(d / "home" / "kit.cal"), c.error.empty() ? "new" : "old");
    EXPECT_EQ(Names(d / "home"), std::set<std::string>{"kit.cal"});
    EXPECT_EQ(Names(d / "shared"), std::set<std::string>{"f.cal"});
  }
}

// The log appender adds to regular files only and never waits: a pipe (read by somebody
// or by nobody), a device or a folder at a log's name fails at once and gets nothing.
// The cases run in a child that an alarm ends should an open block.
TEST_F(TextFileTest, LogAppendsGoOnlyToRegularFilesAndNeverWait) {
  ASSERT_EQ(::mkfifo((dir_ / "unread").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((dir_ / "read").c_str(), 0644), 0);
  const int reader = ::open((dir_ / "read").c_str(), O_RDONLY | O_NONBLOCK);  // somebody reads this one
  ASSERT_GE(reader, 0);
  fs::create_directory(dir_ / "folder");
  Put(dir_ / "log.txt", "earlier\r\n");
  fs::create_symlink("log.txt", dir_ / "link.txt");
  fs::create_symlink("/dev/null", dir_ / "null.txt");
  struct Case {
    fs::path path;
    bool makeFolder;
    std::string error;  // "" for an append
  };
  const std::vector<Case> cases = {
      {dir_ / "log.txt", false, ""},
      {dir_ / "link.txt", false, ""},  // through the link, which stays
      {dir_ / "new.txt", false, ""},
      {dir_ / "gone" / "new.txt", false, "Path not found"},
      {dir_ / "made" / "new.txt", true, ""},  // the folder is made once
      {dir_ / "unread", false, "Device I/O error"},
      {dir_ / "read", true, "Path/File access error"},
      {dir_ / "null.txt", false, "Path/File access error"},
      {dir_ / "folder", true, "Path/File access error"},
  };
  ::testing::internal::CaptureStderr();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(5);
    bool all = true;
    for (const Case& c : cases) all = AppendToLogFile(c.path, "line\r\n", c.makeFolder).error == c.error && all;
    _exit(all ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(WIFSIGNALED(status)) << "an append blocked";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "an append gave another result";
  char buf[16];
  EXPECT_LT(::read(reader, buf, sizeof buf), 1) << "the pipe got the line";
  ::close(reader);
  EXPECT_EQ(Slurp(dir_ / "log.txt"), "earlier\r\nline\r\nline\r\n");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(Slurp(dir_ / "new.txt"), "line\r\n");
  EXPECT_EQ(Slurp(dir_ / "made" / "new.txt"), "line\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "gone"));
  EXPECT_TRUE(fs::is_fifo(dir_ / "unread") && fs::is_fifo(dir_ / "read") && fs::is_directory(dir_ / "folder"));
  // Each lost line is said on stderr with the file and the reason.
  for (const Case& c : cases) {
    if (c.error.empty()) continue;
    EXPECT_NE(err.find("VornVNA3: " + c.path.string() + " not written: " + c.error + "\n"), std::string::npos)
        << c.path << "\n" << err;
  }
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 5) << err;

  // A log the user may not write keeps its bytes.
  Put(dir_ / "locked.txt", "kept", fs::perms(0444));
  EXPECT_EQ(AsUnprivileged([&]() -> std::string {
              const FileResult r = AppendToLogFile(dir_ / "locked.txt", "line\r\n");
              return r.error == "Permission denied" ? "" : "gave \"" + r.error + "\"";
            }),
            "");
  EXPECT_EQ(Slurp(dir_ / "locked.txt"), "kept");
}

}  // namespace
}  // namespace vorn
