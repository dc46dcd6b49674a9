// vlTestProcess.h - running a test's body in a child process, or without root's privileges.
//
// Root passes every permission check, so a test of "Permission denied" runs its body as an
// ordinary user: as root, in a forked child that has dropped to nobody; as anyone else, directly.
// Bodies return the text of what went wrong, "" when all went well, since a child's failed
// expectations would never reach the test.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

// Runs `body` in a forked child and returns the text it returned, with a note added when the
// child did not exit cleanly.
inline std::string inChild(const std::function<std::string()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    close(channel[0]);
    const std::string report = body();
    if (write(channel[1], report.data(), report.size()) < 0) _exit(2);
    _exit(0);
  }
  close(channel[1]);
  std::string report;
  char buffer[256];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, got);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child did not exit cleanly)";
  return report;
}

// Whether this process runs as root, so that an unprivileged body runs as nobody instead.
inline bool runsAsRoot() {
  return geteuid() == 0;
}

// The user and group that an unprivileged body runs as: nobody for root, else this process's own.
inline uid_t unprivilegedUser() {
  return runsAsRoot() ? 65534 : geteuid();
}
inline gid_t unprivilegedGroup() {
  return runsAsRoot() ? 65534 : getegid();
}

// Runs `body` with an ordinary user's permissions and returns the text it returned: as root in a
// forked child that first drops every group and id to nobody, else directly in this process.
inline std::string withoutRoot(const std::function<std::string()>& body) {
  if (!runsAsRoot()) return body();
  return inChild([&]() -> std::string {
    if (setgroups(0, nullptr) != 0 || setgid(unprivilegedGroup()) != 0 ||
        setuid(unprivilegedUser()) != 0)
      return "cannot drop root's privileges";
    return body();
  });
}

// The mode that gives an unprivileged body `bits` (04 read, 02 write, 01 search) on a file or
// folder that the test made, and the other classes the opposite bits, so that an answer taken
// from the wrong class is wrong. As root the body is not the owner; otherwise it is:
//   06 as root => 0116       06 otherwise => 0611       02 otherwise => 0255
inline mode_t modeGiving(mode_t bits) {
  const mode_t others = ~bits & 07;
  return runsAsRoot() ? others << 6 | others << 3 | bits : bits << 6 | others << 3 | others;
}

// Uses up this process's descriptors but `free` of them, under a soft limit of 64 that it sets
// so that this is quick: for a forked child, as nothing gives them back. Raising the soft limit
// again makes room. Returns "" or what went wrong.
inline std::string leaveFreeDescriptors(int free) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = 64;
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return "setrlimit failed";
  std::vector<int> taken;
  for (int next; (next = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) >= 0;)
    taken.push_back(next);
  if (errno != EMFILE || static_cast<int>(taken.size()) < free)
    return "the descriptors were not used up";
  for (int left = 0; left < free; ++left, taken.pop_back()) close(taken.back());
  return "";
}
