// vlErrorLog.cpp - the log path and the writer that appends the error report to it.

#include "vlErrorLog.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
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

// Whether the walk may go on past the folder `name` without making it: a folder that the process
// may search, which is what entering it would test. The closing separator makes the access check
// fail for anything but a folder, so one call answers both. Where the system refuses the check
// itself (ENOSYS, or EPERM from a sandbox's system-call filter) rather than answering it, any
// folder counts as usable.
bool folderUsable(const std::string& name) {
  if (faccessat(AT_FDCWD, (name + pathSeparator).c_str(), X_OK, AT_EACCESS) == 0) return true;
  if (errno != ENOSYS && errno != EPERM) return false;
  struct stat info;
  return stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes the missing folders of `path`, from the shortest prefix to the longest, each named from
// the start of the path, so that a relative path means what it means from the working folder.
// The working folder never moves: other threads rely on it. The file name is never taken for a
// folder, and a leading separator never gives an empty prefix; the folder before "//" is tried
// without and with its closing separator. Returns 0, or the errno of the first mkdir that failed.
int makeFolders(const std::string& path) {
  for (std::size_t at = path.find(pathSeparator, 1); at != std::string::npos;
       at = path.find(pathSeparator, at + 1)) {
    const std::string prefix = path.substr(0, at);
    if (folderUsable(prefix) || mkdir(prefix.c_str(), kFolderMode) == 0) continue;
    const int error = errno;
    // Another thread or process writing to the same log may have made the folder meanwhile.
    if (error != EEXIST || !folderUsable(prefix)) return error;
  }
  return 0;
}

// 0 when the process has a descriptor free, else why not (EMFILE, ENFILE). Without one the log
// cannot be opened.
int descriptorShortage() {
  const int probe = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (probe < 0) return errno == EMFILE || errno == ENFILE ? errno : 0;
  close(probe);
  return 0;
}

// The open log, closed on every way out, also when making the report text throws.
class OpenFile {
 public:
  explicit OpenFile(int openDescriptor) : descriptor(openDescriptor) {}
  ~OpenFile() {
    if (descriptor >= 0) ::close(descriptor);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // Closes the file now; returns 0 or the errno of the failure.
  int close() {
    const int result = ::close(descriptor);
    descriptor = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int descriptor;
};

// Writes `text` to `file` in one write(2), again only when a signal interrupted it before it
// took anything. Returns 0 or the errno of the failure (EIO when only part was taken).
int writeOnce(int file, const std::string& text) {
  ssize_t wrote = 0;
  do {
    wrote = write(file, text.data(), text.size());
  } while (wrote < 0 && errno == EINTR);
  if (wrote < 0) return errno;
  return static_cast<std::size_t>(wrote) < text.size() ? EIO : 0;
}

// Appends `text` to the log `file` in one write, so that reports that several processes append
// to one log never interleave; returns 0 or the errno of the failure. Under a file-size limit, a
// text that would pass it is not written (EFBIG): the write would take only what fits, and one
// that starts at the limit raises SIGXFSZ, whose default action ends the process. Another process
// may grow the log after it is measured, so the signal is also held back on this thread for the
// write, and taken off again when the write raised it.
int appendToLog(int file, const std::string& text) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return writeOnce(file, text);
  struct stat info;
  if (fstat(file, &info) == 0 && S_ISREG(info.st_mode)) {
    const auto end = static_cast<std::uintmax_t>(info.st_size);
    if (end > limit.rlim_cur || text.size() > limit.rlim_cur - end) return EFBIG;
  }
  sigset_t fileSizeSignal;
  sigset_t previous;
  sigemptyset(&fileSizeSignal);
  sigaddset(&fileSizeSignal, SIGXFSZ);
  pthread_sigmask(SIG_BLOCK, &fileSizeSignal, &previous);
  const int error = writeOnce(file, text);
  // A signal that the caller holds back is the caller's to take.
  if (error == EFBIG && sigismember(&previous, SIGXFSZ) == 0) {
    const timespec noWait{};
    sigtimedwait(&fileSizeSignal, nullptr, &noWait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return error;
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

  // The C library loads the time-zone data at the first local time a process asks for, and when
  // no descriptor is left for the file then, it keeps UTC for good. The report's date comes while
  // the log holds a descriptor, so a local time is asked for now, while one is known to be free.
  const int shortage = descriptorShortage();
  if (shortage == 0) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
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
  OpenFile log(file);

  // Only a call that gets this far sets the report's marker switch.
  std::string text = String::detail::textOf([&](std::ostringstream& stream) {
    writeErrorReportText(stream, false, header);
    String::trace(stream);
  });
  text += '\n';

  int error = appendToLog(file, text);
  // On Linux a close interrupted by a signal has still closed the descriptor, and what was
  // written stays written.
  if (const int closeError = log.close(); closeError != EINTR && error == 0) error = closeError;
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
