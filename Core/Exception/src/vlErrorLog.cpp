// vlErrorLog.cpp - the log path and the writer that appends the error report to it.

#include "vlErrorLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>

#include "Utility/src/internal/vlTextStream.h"
#include "internal/vlErrorText.h"
#include "internal/vlThrowSite.h"
#include "vlErrorReport.h"
#include "vlException.h"
#include "vlExceptionStack.h"
#include "vlToString.h"

namespace {

using Valmera::Value;
using Valmera::Errors::ErrorEnum;
using Valmera::Exceptions::pathSeparator;
using Valmera::Exceptions::detail::kLibraryFunction;
using Valmera::Exceptions::detail::kLogDirectoryMakeRecordSite;
using Valmera::Exceptions::detail::kLogDirectoryMakeSite;
using Valmera::Exceptions::detail::kLogFileOpenRecordSite;
using Valmera::Exceptions::detail::kLogFileOpenSite;
using Valmera::Exceptions::detail::kLogFileWriteRecordSite;
using Valmera::Exceptions::detail::kLogFileWriteSite;
using Valmera::Exceptions::detail::ThrowSite;

constexpr int kRecordThreadKey = 0;
constexpr mode_t kFolderMode = 0770;
constexpr mode_t kFileMode = 0666;
// A descriptor to change folder through: O_PATH needs no read permission on the folder.
#ifdef O_PATH
constexpr int kFolderDescriptorFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderDescriptorFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

struct MemoryFreer {
  void operator()(char* text) const { std::free(text); }
};

// Whether the walk may go on past the folder `name` without making it. Existence is tested by
// entering the folder; a walk that may not move tests the same thing, a folder that the process
// may search, by looking at it.
bool folderUsable(const std::string& name, bool mayEnter) {
  if (mayEnter) return chdir(name.c_str()) == 0;
  struct stat info;
  return stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         faccessat(AT_FDCWD, name.c_str(), X_OK, AT_EACCESS) == 0;
}

// Walks the folder prefixes of `path` from the shortest to the longest, entering (or looking at)
// each and making each one that is not usable. The file name is never taken for a folder, and a
// leading separator never gives an empty prefix. A prefix is named from the folder the walk is
// in: once it has entered one, the rest of the path goes on from there, so that a relative path
// means what it means from the starting folder. Returns 0, or the errno of the first mkdir that
// failed.
int enterOrMakeEachFolder(const std::string& path, bool mayEnter) {
  std::size_t from = 0;  // where the folder the walk is in ends in `path`, past its separator
  for (std::size_t at = path.find(pathSeparator, 1); at != std::string::npos;
       at = path.find(pathSeparator, at + 1)) {
    // "x//": the folder just entered, named again with a closing separator.
    if (at == from) {
      from = at + 1;
      continue;
    }
    const std::string name = path.substr(from, at - from);
    if (!folderUsable(name, mayEnter)) {
      if (mkdir(name.c_str(), kFolderMode) == 0) continue;  // made, not entered
      const int error = errno;
      // Another process writing to the same log may have made the folder since it was tried.
      if (error != EEXIST || !folderUsable(name, mayEnter)) return error;
    }
    if (mayEnter) from = at + 1;
  }
  return 0;
}

// Makes the missing folders of `path` as seen from the working folder, and leaves the process in
// that folder, holding no descriptor. Returns 0 or the errno of the mkdir that failed. The walk
// enters folders only once it has proved that it can come back: a descriptor of the working
// folder finds it also when its path is too long to use or runs through a folder the process may
// not search, and changing to it while there moves nothing but fails when the process may no
// longer search the folder itself. Otherwise it makes the folders without entering any.
int makeFolders(const std::string& path) {
  std::optional<DirRestorer> restorer;
  if (std::unique_ptr<char, MemoryFreer> start(getcwd(nullptr, 0)); start != nullptr) {
    const std::string startFolder(start.get());
    start.reset();
    const int descriptor = open(".", kFolderDescriptorFlags);
    if (descriptor >= 0 && fchdir(descriptor) == 0)
      restorer.emplace(startFolder, descriptor);
    else if (descriptor >= 0)
      close(descriptor);
  }
  return enterOrMakeEachFolder(path, restorer.has_value());
}

// 0 when the process has a descriptor free, else why not (EMFILE, ENFILE). Without one the log
// cannot be opened, and asking for a local time then would make the C library give up its
// time-zone data for good.
int descriptorShortage() {
  const int probe = open("/", kFolderDescriptorFlags);
  if (probe < 0) return errno == EMFILE || errno == ENFILE ? errno : 0;
  close(probe);
  return 0;
}

// Appends all of `text` to the open `file`, returning 0 or the errno of the failure. One write
// takes the whole text unless the file system takes only part of it (a full disk, a size
// limit); the next one then says why.
int writeWhole(int file, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t wrote = write(file, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : EIO;
    done += static_cast<std::size_t>(wrote);
  }
  return 0;
}

ErrorEnum recordFailure(Valmera::Exceptions::ExceptionI& failure, ThrowSite recordSite) {
  Valmera::Exceptions::recordException(failure, kRecordThreadKey, kLibraryFunction, recordSite.file,
                                       recordSite.line);
  return ErrorEnum::Failed;
}

}  // namespace

namespace Valmera::Exceptions {

const char* pathSeparator = "/";

std::string defaultErrorLogFolder() {
  return "/Library/Application Support/TheValmera/log/";
}

std::string errorLogPath(const std::string& first, const std::string& second) {
  std::string folder = defaultErrorLogFolder();
  if (const char* value = std::getenv("VALMERA_ERROR_DIR"); value != nullptr) {
    try {
      std::istringstream in{std::string(value)};
      // Running out of memory must not leave part of the word: the default folder stays.
      String::detail::asTextStream(in);
      std::string word;
      in >> word;
      folder = word;
    } catch (...) {
      // The default folder stays.
    }
  }
  return folder + pathSeparator + first + pathSeparator + second + ".log";
}

Errors::ErrorEnum writeErrorReport(const char* first, const char* second,
                                   const std::string& header) {
  const std::string path = errorLogPath(first, second);

  // Everything that allocates or loads comes before the walk and the log take descriptors: the C
  // library loads the time-zone data at the first local time a process asks for, and when no
  // descriptor is left for it, it keeps UTC for good. With none free at all, the log cannot be
  // opened either, and the text is not made. The report is written only when its whole text was.
  const int shortage = descriptorShortage();
  std::string text;
  if (shortage == 0) {
    text = String::detail::textOf([&](std::ostringstream& stream) {
      writeErrorReportText(stream, false, header);
      String::trace(stream);
    });
    text += '\n';
  }

  if (const int error = makeFolders(path); error != 0) {
    File::DirectoryMake failure(kLibraryFunction, kLogDirectoryMakeSite.file,
                                kLogDirectoryMakeSite.line, Value("open"), Value(path),
                                Value(Errors::detail::systemErrorText(error)));
    return recordFailure(failure, kLogDirectoryMakeRecordSite);
  }

  // As fopen's "a+" makes it, and closed on exec, so that a program that another thread starts
  // meanwhile does not inherit the log.
  const int file =
      shortage == 0 ? open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, kFileMode) : -1;
  if (file < 0) {
    const int error = shortage != 0 ? shortage : errno;
    File::FileOpen failure(kLibraryFunction, kLogFileOpenSite.file, kLogFileOpenSite.line,
                           Value("open"), Value(path),
                           Value(Errors::detail::systemErrorText(error)));
    return recordFailure(failure, kLogFileOpenRecordSite);
  }
  // One write(2) of the whole text, so that reports that several processes append to one log
  // never interleave.
  int error = writeWhole(file, text);
  if (close(file) != 0 && error == 0) error = errno;
  if (error != 0) {
    File::FileWrite failure(kLibraryFunction, kLogFileWriteSite.file, kLogFileWriteSite.line);
    failure.getErrorString().setVariables(Value("write"), Value(path),
                                          Value(Errors::detail::systemErrorText(error)));
    return recordFailure(failure, kLogFileWriteRecordSite);
  }
  return Errors::ErrorEnum::OK;
}

}  // namespace Valmera::Exceptions

DirRestorer::DirRestorer(const std::string& folder) : savedFolder(folder) {}

DirRestorer::DirRestorer(const std::string& folder, int folderDescriptor) try
    : savedFolder(folder), savedDescriptor(folderDescriptor) {
} catch (...) {
  if (folderDescriptor >= 0) close(folderDescriptor);
}

DirRestorer::~DirRestorer() {
  if (savedDescriptor >= 0) {
    const bool back = fchdir(savedDescriptor) == 0;
    close(savedDescriptor);
    if (back) return;
  }
  // Nothing useful can be done when the folder is gone; the process stays where it is.
  if (chdir(savedFolder.c_str()) != 0) return;
}
