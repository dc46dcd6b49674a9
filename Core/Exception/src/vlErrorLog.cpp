// vlErrorLog.cpp - the log path and the writer that appends the error report to it.

#include "vlErrorLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// A descriptor to change folder through: O_PATH needs no read permission on the folder.
#ifdef O_PATH
constexpr int kFolderDescriptorFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderDescriptorFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// `path` as seen from `folder`, for a path that does not start at the root. Only the root
// folder itself ends in a separator.
std::string anchoredAt(const std::string& folder, const std::string& path) {
  if (path.rfind(pathSeparator, 0) == 0) return path;
  return folder == pathSeparator ? folder + path : folder + pathSeparator + path;
}

// Whether the walk may go on past `prefix` without making it. Existence is tested by entering
// the folder; without a folder to return to, the walk only looks at it instead.
bool folderUsable(const std::string& prefix, bool mayEnter) {
  if (mayEnter) return chdir(prefix.c_str()) == 0;
  struct stat info;
  return stat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Walks the folder prefixes of `path` from the shortest to the longest, entering (or looking at)
// each and making each one that is not usable. The file name is never taken for a folder, and a
// leading separator never gives an empty prefix. Returns 0, or the errno of the first mkdir that
// failed.
int enterOrMakeEachFolder(const std::string& path, bool mayEnter) {
  for (std::size_t at = path.find(pathSeparator, 1); at != std::string::npos;
       at = path.find(pathSeparator, at + 1)) {
    const std::string prefix = path.substr(0, at);
    if (folderUsable(prefix, mayEnter) || mkdir(prefix.c_str(), kFolderMode) == 0) continue;
    const int error = errno;
    // Another process writing to the same log may have made the folder since it was tried.
    if (error == EEXIST && folderUsable(prefix, mayEnter)) continue;
    return error;
  }
  return 0;
}

ErrorEnum recordFailure(Valmera::Exceptions::ExceptionI& failure, ThrowSite recordSite) {
  Valmera::Exceptions::recordException(failure, kRecordThreadKey, kLibraryFunction, recordSite.file,
                                       recordSite.line);
  return ErrorEnum::Failed;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct MemoryFreer {
  void operator()(char* text) const { std::free(text); }
};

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

  // The walk moves the working folder, so it needs a folder to return to, and a relative path is
  // anchored at that folder so that later prefixes do not resolve inside the ones entered. The
  // way back is a descriptor of the folder, which also finds it when its path cannot be used.
  // Nothing after the walk needs the working folder, so the writer goes back and releases the
  // descriptor before it opens the log: a process with one descriptor left still gets its report.
  std::string target = path;
  int walkError = 0;
  {
    std::optional<DirRestorer> restorer;
    if (std::unique_ptr<char, MemoryFreer> start(getcwd(nullptr, 0)); start != nullptr) {
      const std::string startFolder(start.get());
      start.reset();
      restorer.emplace(startFolder, open(".", kFolderDescriptorFlags));
      target = anchoredAt(startFolder, path);
    }
    walkError = enterOrMakeEachFolder(target, restorer.has_value());
  }

  if (walkError != 0) {
    File::DirectoryMake failure(kLibraryFunction, kLogDirectoryMakeSite.file,
                                kLogDirectoryMakeSite.line, Value("open"), Value(path),
                                Value(Errors::detail::systemErrorText(walkError)));
    return recordFailure(failure, kLogDirectoryMakeRecordSite);
  }

  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(target.c_str(), "a+"));
  if (file == nullptr) {
    const int error = errno;
    File::FileOpen failure(kLibraryFunction, kLogFileOpenSite.file, kLogFileOpenSite.line,
                           Value("open"), Value(path),
                           Value(Errors::detail::systemErrorText(error)));
    return recordFailure(failure, kLogFileOpenRecordSite);
  }

  // The report is written only when its whole text was made.
  std::string text = String::detail::textOf([&](std::ostringstream& stream) {
    writeErrorReportText(stream, false, header);
    String::trace(stream);
  });
  text += '\n';

  // Unbuffered, the one fwrite is one write(2) of the whole text, so that reports that several
  // processes append to one log never interleave; a buffered stream splits a long text.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  bool failed = std::fwrite(text.data(), 1, text.size(), file.get()) != text.size();
  int error = errno;
  if (std::fclose(file.release()) != 0 && !failed) {
    failed = true;
    error = errno;
  }
  if (failed) {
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
