// vlFolderReader.cpp - reading a folder's entries, closed on every way out.

#include "internal/vlFolderReader.h"

#include <cerrno>

namespace Valmera::File::detail {

FolderReader::FolderReader(const std::string& path) : folder(opendir(path.c_str())) {}

FolderReader::~FolderReader() {
  if (folder != nullptr) closedir(folder);
}

const dirent* FolderReader::next() {
  if (folder == nullptr) return nullptr;
  // readdir tells its end from a failure only through errno.
  errno = 0;
  const dirent* entry = readdir(folder);
  if (entry == nullptr && errno != 0) readFailed = true;
  return entry;
}

}  // namespace Valmera::File::detail
