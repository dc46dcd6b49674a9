// vlFileState.h - reading back a file's status, mode and identity, for tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>

// The status of `path`, links followed; a failure, and a zeroed status, when stat fails.
inline struct stat statusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status;
}

// The permission bits of `path` (its mode & 07777), links followed.
inline mode_t modeOf(const std::string& path) {
  return statusOf(path).st_mode & 07777;
}

// Which file `path` names: its device and inode, which do not depend on the path taken to it;
// {0, 0} when stat fails. Adds no failure of its own, so that a forked child's body may use it.
inline std::pair<dev_t, ino_t> fileIdOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return {0, 0};
  return {status.st_dev, status.st_ino};
}

// The process's working folder, also one that it may not search (where "." cannot be looked at)
// or whose path is too long to use.
inline std::pair<dev_t, ino_t> workingFolderId() {
  return fileIdOf("/proc/self/cwd");
}
