#pragma once
// For tests: runs a check in a forked child, so that a call that must never wait fails
// the test instead of hanging it, and so that file modes can be tried as a user they
// apply to (root ignores them).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace vorn::test {

// Runs `body` in a child and gives back what it found wrong, "" for nothing: "blocked"
// when it did not end within `seconds` (an alarm ends it). With `unprivileged` a child
// of root first drops to "nobody" (uid and gid 65534); as any other user it runs as
// that user.
inline std::string RunInChild(const std::function<std::string()>& body, unsigned seconds = 5,
                              bool unprivileged = false) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    ::close(fds[0]);
    ::alarm(seconds);
    std::string found;
    if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      found = "cannot drop to uid 65534";
    else
      found = body();
    if (found.empty()) found = "ok";
    if (::write(fds[1], found.data(), found.size()) < 0) _exit(2);
    _exit(0);
  }
  ::close(fds[1]);
  std::string found;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) found.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return "blocked";
  return found == "ok" ? "" : found.empty() ? "child ended without a word" : found;
}

}  // namespace vorn::test
