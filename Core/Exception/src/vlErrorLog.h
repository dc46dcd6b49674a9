// vlErrorLog.h - appending the internal error report to its log file.
//
// The log lives at <folder>/<first>/<second>.log, the folder coming from VALMERA_ERROR_DIR or a
// fixed default. The writer makes the missing folders, appends one report per call and records
// its own failures in the exception record instead of throwing them.
#pragma once

#include <string>

#include "vlErrorEnum.h"

namespace Valmera::Exceptions {

// "/": what the log path is joined with and split into folder prefixes at.
extern const char* pathSeparator;

// "/Library/Application Support/TheValmera/log/", the log folder when VALMERA_ERROR_DIR is unset.
std::string defaultErrorLogFolder();

// The log folder, "/", `first`, "/", `second` and ".log". The folder is the first
// white-space-separated word of VALMERA_ERROR_DIR, used as it stands, or the default folder when
// the variable is unset; a set but blank variable gives an empty folder. For A and B:
//   unset           => /Library/Application Support/TheValmera/log//A/B.log
//   "  /tmp/x  y"   => /tmp/x/A/B.log         ""  or "   " => /A/B.log
// Reads the environment anew on each call. When reading it fails (memory runs out), the default
// folder stays; only the final concatenation may throw std::bad_alloc.
std::string errorLogPath(const std::string& first, const std::string& second);

// Appends the report text (no style markers, `header` as its header line) and one more "\n" to
// errorLogPath(first, second), making each missing folder of the path with mode 0770 (less the
// file-creation mask). The log is opened close-on-exec, created with mode 0666 less the mask, and
// the whole text goes out in one write(2), so that reports that several processes append to one
// log stay whole. A relative folder means what it means to `mkdir -p` and open(2) from the
// working folder of the moment of the call. Returns ErrorEnum::OK when the whole text reached the
// file, else ErrorEnum::Failed after recording the failure under thread key 0 (function
// "unknown()", file "Core/Exception/src/vlExceptionStack") with the values "open" or "write", the
// log path and the system's error text:
//   a folder can be neither entered nor made   DirectoryMake, thrown at 224, recorded at 225
//   the file cannot be opened                  FileOpen,      thrown at 238, recorded at 239
//   the text does not fit under the file-size
//   limit (nothing is written), or the write
//   or the close fails (a full disk)           FileWrite,     thrown at 250, recorded at 251
// Never changes the working folder, and never lets the file-size limit's SIGXFSZ end the process:
// it may run on several threads at once and beside threads that use relative paths (the
// environment must not change meanwhile). A call that fails before the file is open leaves the
// report's marker switch as it was. Exceptions of the calls it makes (out of memory, the report
// text) pass on, after the file is closed; nothing is written then.
[[nodiscard]] Errors::ErrorEnum writeErrorReport(const char* first, const char* second,
                                                 const std::string& header);

}  // namespace Valmera::Exceptions

// A scope guard for code that moves the working folder (the writer above never does): changes
// the working folder back to `folder` when it ends, ignoring whether that succeeds.
class DirRestorer {
 public:
  // Goes back by the path `folder`.
  explicit DirRestorer(const std::string& folder);
  // Goes back through `folderDescriptor`, an open descriptor of `folder` (or -1) that the
  // restorer takes over and closes, and by the path only when that fails. A descriptor finds the
  // folder also when its path has grown too long to use, runs through a folder the process may
  // not search, or was renamed.
  DirRestorer(const std::string& folder, int folderDescriptor);
  virtual ~DirRestorer();

  DirRestorer(const DirRestorer&) = delete;
  DirRestorer& operator=(const DirRestorer&) = delete;

 private:
  std::string savedFolder;
  int savedDescriptor = -1;
};
