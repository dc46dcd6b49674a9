// vlTempFolder.h - a fresh folder under $TMPDIR (/tmp when unset or empty) for one test, removed
// with all it holds at the end.
//
// Tests take permissions away from folders they made (modes 0000 and 0555, unsearchable parents);
// the removal gives each folder's owner its permissions back first. A folder that still cannot be
// removed is named on stderr: a destructor that threw would end the whole test program.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp");
    pattern += "/vlTest.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot make " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
  }
  ~TempFolder() {
    int error = 0;
    try {
      error = removeFolder(AT_FDCWD, path_.c_str());
    } catch (...) {
      error = ENOMEM;
    }
    if (error != 0)
      std::cerr << "TempFolder: cannot remove " << path_ << ": " << std::strerror(error) << '\n';
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  // Removes the folder `name` in the folder open at `parent`, and all it holds, returning 0 or
  // the first errno met. Links are removed, never followed. Folders are reached through
  // descriptors, so that trees deeper than PATH_MAX go too.
  static int removeFolder(int parent, const char* name) {
    struct stat status {};
    if (fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if ((status.st_mode & S_IRWXU) != S_IRWXU &&
        fchmodat(parent, name, (status.st_mode & 07777) | S_IRWXU, 0) != 0)
      return errno;
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return errno;
    int error = removeEntries(folder);
    close(folder);
    if (unlinkat(parent, name, AT_REMOVEDIR) != 0 && error == 0) error = errno;
    return error;
  }

  // Removes everything in the folder open at `folder`; the names are read before any goes, as
  // removing entries while a folder is read may skip others.
  static int removeEntries(int folder) {
    const int reading = dup(folder);
    if (reading < 0) return errno;
    DIR* entries = fdopendir(reading);
    if (entries == nullptr) {
      const int error = errno;
      close(reading);
      return error;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(entries)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(entries);
    int error = 0;
    for (const std::string& name : names) {
      struct stat status {};
      int result = 0;
      if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        result = errno;
      else if (S_ISDIR(status.st_mode))
        result = removeFolder(folder, name.c_str());
      else if (unlinkat(folder, name.c_str(), 0) != 0)
        result = errno;
      if (error == 0) error = result;
    }
    return error;
  }

  std::string path_;
};
