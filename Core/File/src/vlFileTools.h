// vlFileTools.h - everyday file and folder operations.
//
// Tests of a path, a permission change, folder making and listing, and raw-byte reads and
// writes on a caller's C stream. Each call goes straight to the system and keeps no state.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace Valmera::File {

// True when `stat` of `path` succeeds. Links are followed: a link to a missing target is false.
bool exists(const std::string& path);

// True when `stat` of `path` succeeds and names a folder (a link to a folder counts).
bool isDirectory(const std::string& path);

// True when `access` grants the process's real user and group reading, writing, or both.
bool isReadable(const std::string& path);
bool isWritable(const std::string& path);
bool isReadWritable(const std::string& path);

// Sets the mode of `path` to exactly 0666, also on a folder (its search bits go, and so do the
// set-user, set-group and sticky bits). True when `chmod` succeeds.
[[nodiscard]] bool makeReadWritable(const std::string& path);

// Makes the folder `path` names and every missing folder above it, the way `mkdir -p -m 777`
// does: a new last folder gets exactly 0777, a new folder above it 0777 less the umask with
// owner write and search kept, and existing folders are left as they are. Every character is
// part of a name (blanks, quotes, "*", "$", a leading "-" or "~"); no shell is involved.
// Returns isReadWritable(path) afterwards, so an existing read-writable file gives true and
// the empty path false.
//   "My Shots/Take 2" => folders "My Shots" and "My Shots/Take 2"
[[nodiscard]] bool makeDirectory(const std::string& path);

// Appends to `names` the bare names of the entries of `folder` that are not folders (nor links
// to folders), in the order the system reads them; "." and ".." are never listed. A non-empty
// `extension` keeps only names whose extensionOf(name, '.') equals it exactly, dot and case
// included: ".tif" takes "b.tif", not "a.TIF"; "tif" takes nothing; ".profile" never takes
// ".profile". `names` is never cleared.
// Returns false, leaving `names` untouched, when the folder cannot be opened, and false with
// the names found so far appended when reading it fails part-way.
[[nodiscard]] bool listFiles(const std::string& folder, std::vector<std::string>& names,
                             const std::string& extension);

// Reads one item of `size` bytes from `stream`: 1 when all of them came, 0 at the end of the
// file or on a short read (the bytes that did come are in `buffer`). Size 0 returns 0 without
// touching `buffer` or `stream`. Throws Exceptions::File::FileRead ("unknown()",
// "Core/File/src/vlFileTools", line 162, code Failed, no values) when the stream's error
// indicator is set afterwards, even if it was set before this call; the indicator stays set.
// No other exception leaves: a failure to build the FileRead ends the process (std::terminate).
size_t readBytes(void* buffer, size_t size, FILE* stream);

// As readBytes, writing one item of `size` bytes from `buffer`; throws
// Exceptions::File::FileWrite (line 174) when the error indicator is set afterwards.
size_t writeBytes(const void* buffer, size_t size, FILE* stream);

}  // namespace Valmera::File
