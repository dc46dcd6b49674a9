// vlFileTools.cpp - file and folder tests, folder making and listing, raw-byte transfers.

#include "vlFileTools.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Exception/src/internal/vlThrowSite.h"
#include "Utility/src/internal/vlExtension.h"
#include "internal/vlFolderReader.h"
#include "vlException.h"

namespace {

using Valmera::Exceptions::detail::kFileReadFailedSite;
using Valmera::Exceptions::detail::kFileWriteFailedSite;
using Valmera::Exceptions::detail::kLibraryFunction;

constexpr mode_t kReadWriteMode = 0666;
constexpr mode_t kFolderMode = 0777;
// `mkdir -p` keeps these in each folder it makes above the last, whatever the umask, so that
// it can go on making folders inside.
constexpr mode_t kOwnerWriteSearch = S_IWUSR | S_IXUSR;

void keepOwnerWriteSearch(const char* folder) {
  struct stat status;
  if (stat(folder, &status) == 0 && (status.st_mode & kOwnerWriteSearch) != kOwnerWriteSearch)
    chmod(folder, (status.st_mode & 07777) | kOwnerWriteSearch);
}

// Makes the folder named by the first `end` characters of `path`, where `end` is at a "/", as
// a folder above the last one. The "/" is cut for the calls and put back, which spares a copy
// of the prefix. Returns 0 when the folder was made or something exists there, else errno.
int makeUpperFolder(std::string& path, size_t end) {
  path[end] = '\0';
  int error = 0;
  if (mkdir(path.c_str(), kFolderMode) == 0)
    keepOwnerWriteSearch(path.c_str());
  else if (errno != EEXIST)
    error = errno;
  path[end] = '/';
  return error;
}

// The end of the name before the one that ends at `end`, or npos when that is the first name.
size_t previousNameEnd(const std::string& path, size_t end) {
  const size_t slash = path.find_last_of('/', end - 1);
  if (slash == std::string::npos) return std::string::npos;
  const size_t last = path.find_last_not_of('/', slash);
  return last == std::string::npos ? std::string::npos : last + 1;
}

// The end of the name after the one that ends at `end`; there must be one.
size_t nextNameEnd(const std::string& path, size_t end) {
  const size_t next = path.find('/', path.find_first_not_of('/', end));
  return next == std::string::npos ? path.size() : next;
}

// Makes the missing folders of `path` the way `mkdir -p` does: the last with mode 0777 whatever
// the umask, those above it with the umask's mode plus the owner's write and search. Gives up
// quietly at the first folder it cannot make; the caller looks at the result itself.
void makeFoldersAsMkdirP(std::string& path) {
  // Most calls miss at most the last folder: one mkdir settles them.
  if (mkdir(path.c_str(), kFolderMode) == 0) {
    chmod(path.c_str(), kFolderMode);  // the umask must not narrow the mode asked for
    return;
  }
  if (errno != ENOENT) return;
  // The path without trailing "/"; 0 for the empty path.
  const size_t lastEnd = path.find_last_not_of('/') + 1;
  if (lastEnd == 0) return;

  // Walk up to the deepest folder that exists or can be made, then down making the rest. Going
  // up first spares a failing mkdir for every folder that already stands above.
  size_t end = lastEnd;
  int error = ENOENT;
  while (error == ENOENT) {
    end = previousNameEnd(path, end);
    if (end == std::string::npos) return;
    error = makeUpperFolder(path, end);
  }
  if (error != 0) return;
  while ((end = nextNameEnd(path, end)) < lastEnd)
    if (makeUpperFolder(path, end) != 0) return;
  if (mkdir(path.c_str(), kFolderMode) == 0) chmod(path.c_str(), kFolderMode);
}

// Whether a folder entry is a folder. The folder reading gives most entries' type for free;
// only links (which count as what they point to) and unknown types need a stat.
bool isFolderEntry(const dirent& entry, const std::string& folder, std::string& scratch) {
  switch (entry.d_type) {
    case DT_DIR:
      return true;
    case DT_LNK:
    case DT_UNKNOWN:
      scratch.assign(folder).append("/").append(entry.d_name);
      return Valmera::File::isDirectory(scratch);
    default:
      return false;
  }
}

// Building a file exception copies its template. These are noexcept so that a failure there
// ends the process instead of leaving readBytes or writeBytes as anything but their own class.
Valmera::Exceptions::File::FileRead readFailed() noexcept {
  return {kLibraryFunction, kFileReadFailedSite.file, kFileReadFailedSite.line};
}

Valmera::Exceptions::File::FileWrite writeFailed() noexcept {
  return {kLibraryFunction, kFileWriteFailedSite.file, kFileWriteFailedSite.line};
}

}  // namespace

namespace Valmera::File {

bool exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isReadable(const std::string& path) {
  return access(path.c_str(), R_OK) == 0;
}

bool isWritable(const std::string& path) {
  return access(path.c_str(), W_OK) == 0;
}

bool isReadWritable(const std::string& path) {
  return access(path.c_str(), R_OK | W_OK) == 0;
}

bool makeReadWritable(const std::string& path) {
  return chmod(path.c_str(), kReadWriteMode) == 0;
}

bool makeDirectory(const std::string& path) {
  // A path that resolves already has no folder missing, so `mkdir -p` would change nothing.
  if (isReadWritable(path)) return true;
  std::string folders = path;
  makeFoldersAsMkdirP(folders);
  return isReadWritable(path);
}

bool listFiles(const std::string& folder, std::vector<std::string>& names,
               const std::string& extension) {
  detail::FolderReader reader(folder);
  if (!reader.isOpen()) return false;
  std::string entryPath;
  while (const dirent* entry = reader.next()) {
    if (!extension.empty() && String::detail::extensionIn(entry->d_name, '.') != extension)
      continue;
    if (isFolderEntry(*entry, folder, entryPath)) continue;
    names.emplace_back(entry->d_name);
  }
  return !reader.failed();
}

size_t readBytes(void* buffer, size_t size, FILE* stream) {
  if (size == 0) return 0;
  const size_t items = fread(buffer, size, 1, stream);
  if (ferror(stream)) throw readFailed();
  return items;
}

size_t writeBytes(const void* buffer, size_t size, FILE* stream) {
  if (size == 0) return 0;
  const size_t items = fwrite(buffer, size, 1, stream);
  if (ferror(stream)) throw writeFailed();
  return items;
}

}  // namespace Valmera::File
