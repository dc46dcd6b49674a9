// vlFolderReader.h - reading a folder's entries, closed on every way out (library-internal).
#pragma once

#include <dirent.h>

#include <string>

namespace Valmera::File::detail {

// Opens the folder `path` at construction and closes it when it ends, also when an exception
// passes.
class FolderReader {
 public:
  explicit FolderReader(const std::string& path);
  ~FolderReader();

  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  // False when the folder could not be opened; then next() gives nothing.
  bool isOpen() const { return folder != nullptr; }

  // The next entry, in the order the system lists them ("." and ".." included), or null at the
  // end and after a read error, which failed() then tells.
  const dirent* next();

  bool failed() const { return readFailed; }

 private:
  DIR* folder;
  bool readFailed = false;
};

}  // namespace Valmera::File::detail
