// Tests of the log path and of the writer that appends the error report, on real temporary
// folders.

#include "vlErrorLog.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Exception/src/internal/vlExceptionState.h"
#include "vlDefaultTemplates.h"
#include "vlErrorReport.h"
#include "vlException.h"
#include "vlExceptionStack.h"
#include "vlFileState.h"
#include "vlReportFile.h"
#include "vlSiteCheck.h"
#include "vlTempFolder.h"
#include "vlTestProcess.h"

namespace {

// Answers that the system cannot be made to give on demand, armed by the tests below. The
// functions replaced for this executable pass through to the system's own while nothing is armed.

// When set, a mkdir of this path finds it made just before by someone else, as when another
// process appends to the same log at the same moment.
std::string madeMeanwhile;
// When not 0, every access check fails with this errno, as where a sandbox refuses the call.
int accessCheckRefusal = 0;
// When set, the writes to and the closes of a descriptor open for appending (the log) go here.
std::function<ssize_t(int, const void*, std::size_t)> logWrite;
std::function<int(int)> logClose;

template <typename Function>
Function* systemFunction(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

ssize_t systemWrite(int descriptor, const void* data, std::size_t size) {
  static const auto function = systemFunction<ssize_t(int, const void*, std::size_t)>("write");
  return function(descriptor, data, size);
}

int systemClose(int descriptor) {
  static const auto function = systemFunction<int(int)>("close");
  return function(descriptor);
}

bool appending(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  return flags >= 0 && (flags & O_APPEND) != 0;
}

}  // namespace

extern "C" int mkdir(const char* path, mode_t mode) noexcept {
  static const auto systemMkdir = systemFunction<int(const char*, mode_t)>("mkdir");
  if (!madeMeanwhile.empty() && madeMeanwhile == path) systemMkdir(path, mode);
  return systemMkdir(path, mode);
}

extern "C" int faccessat(int folder, const char* path, int mode, int flags) noexcept {
  static const auto systemAccess = systemFunction<int(int, const char*, int, int)>("faccessat");
  if (accessCheckRefusal != 0) {
    errno = accessCheckRefusal;
    return -1;
  }
  return systemAccess(folder, path, mode, flags);
}

extern "C" ssize_t write(int descriptor, const void* data, std::size_t size) {
  if (logWrite && appending(descriptor)) return logWrite(descriptor, data, size);
  return systemWrite(descriptor, data, size);
}

extern "C" int close(int descriptor) {
  if (logClose && appending(descriptor)) return logClose(descriptor);
  return systemClose(descriptor);
}

namespace {

namespace fs = std::filesystem;
using Valmera::Errors::ErrorEnum;
using Valmera::Exceptions::errorLogPath;
using Valmera::Exceptions::writeErrorReport;

std::string currentFolder() {
  char* folder = getcwd(nullptr, 0);
  std::string result = folder != nullptr ? folder : "";
  std::free(folder);
  return result;
}

class ErrorLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Valmera::Errors::registerDefaultTemplates();
    Valmera::Exceptions::clearExceptionStack();
    startFolder = currentFolder();
    oldMask = umask(022);
    setenv("VALMERA_ERROR_DIR", (root + "/log").c_str(), 1);
  }

  void TearDown() override {
    EXPECT_EQ(currentFolder(), startFolder) << "the working folder is set back";
    umask(oldMask);
    unsetenv("VALMERA_ERROR_DIR");
    Valmera::Exceptions::clearExceptionStack();
  }

  // Checks the two entries that a failure leaves on an empty record under key 0.
  void expectRecordedFailure(const char* className, int thrownLine, const std::string& message) {
    const auto& lists = Valmera::Errors::detail::recordEntries();
    ASSERT_EQ(lists.count(0), 1u);
    const auto& entries = lists.at(0);
    ASSERT_EQ(entries.size(), 2u);
    for (int number = 0; number < 2; ++number) {
      const auto& entry = entries.at(number);
      EXPECT_TRUE(
          hasSite(entry, "unknown()", "Core/Exception/src/vlExceptionStack", thrownLine + number))
          << "entry " << number;
      EXPECT_STREQ(entry.getClassName(), className);
      EXPECT_STREQ(entry.getGroupName(), "FileException");
      EXPECT_EQ(entry.getString(), message);
    }
    const auto& values = entries.at(1).getValues();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values.at(0).getType(), Valmera::Value::ValueType::CString);
    EXPECT_EQ(values.at(1).getType(), Valmera::Value::ValueType::String);
    EXPECT_EQ(values.at(2).getType(), Valmera::Value::ValueType::CString);
  }

  // Writes a report and fails once each way, each failure the first of the record, so that the
  // sanitizers' runtime type checks, which take descriptors of their own when they first meet a
  // type, have their answers cached before a child uses up its descriptors.
  void writeAndFailOnceEachWay() {
    const std::string log = root + "/warm-up";
    fs::create_directories(log + "/A/folder.log");
    std::ofstream(log + "/file") << "not a folder";
    setenv("VALMERA_ERROR_DIR", log.c_str(), 1);
    EXPECT_EQ(writeErrorReport("A", "B", ""), ErrorEnum::OK);
    EXPECT_EQ(writeErrorReport("file", "B", ""), ErrorEnum::Failed);
    Valmera::Exceptions::clearExceptionStack();
    EXPECT_EQ(writeErrorReport("A", "folder", ""), ErrorEnum::Failed);
    setenv("VALMERA_ERROR_DIR", (root + "/log").c_str(), 1);
    Valmera::Exceptions::clearExceptionStack();
  }

  TempFolder folder;
  const std::string& root = folder.path();
  std::string startFolder;
  mode_t oldMask = 0;
};

TEST_F(ErrorLogTest, LogPathFromTheEnvironment) {
  EXPECT_EQ(Valmera::Exceptions::defaultErrorLogFolder(),
            "/Library/Application Support/TheValmera/log/");
  const struct {
    const char* value;  // null: unset
    const char* path;
  } cases[] = {
      {nullptr, "/Library/Application Support/TheValmera/log//A/B.log"},
      {"  /tmp/x  second", "/tmp/x/A/B.log"},
      {"\t/tmp/x\n", "/tmp/x/A/B.log"},
      {"", "/A/B.log"},
      {"   ", "/A/B.log"},
      {"/tmp/my logs", "/tmp/my/A/B.log"},
      {"/tmp/x/", "/tmp/x//A/B.log"},
      {"~/logs", "~/logs/A/B.log"},
  };
  for (const auto& c : cases) {
    if (c.value == nullptr)
      unsetenv("VALMERA_ERROR_DIR");
    else
      setenv("VALMERA_ERROR_DIR", c.value, 1);
    EXPECT_EQ(errorLogPath("A", "B"), c.path) << (c.value ? c.value : "(unset)");
  }
}

// Folders and the log take their modes less the file-creation mask, whatever it is.
TEST_F(ErrorLogTest, MakesMissingFoldersLevelByLevel) {
  for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
    umask(mask);
    const std::string log = "/log" + std::to_string(mask);
    setenv("VALMERA_ERROR_DIR", (root + log).c_str(), 1);
    ASSERT_EQ(writeErrorReport("x/y", "B", "made"), ErrorEnum::OK);
    for (const std::string& folder : {log, log + "/x", log + "/x/y"}) {
      EXPECT_TRUE(fs::is_directory(root + folder)) << folder;
      EXPECT_EQ(modeOf(root + folder), 0770 & ~mask) << folder;
    }
    EXPECT_EQ(modeOf(root + log + "/x/y/B.log"), 0666 & ~mask) << log;
    const std::string text = contentsOf(root + log + "/x/y/B.log");
    EXPECT_EQ(text.rfind("----------------------------\nVALMERA INTERNAL ERROR REPORT \nmade\n", 0),
              0u)
        << text;
  }
  EXPECT_TRUE(Valmera::Errors::detail::recordEntries().empty()) << "nothing recorded";
}

TEST_F(ErrorLogTest, ExistingTreeLeftAsItIs) {
  fs::create_directories(root + "/log/A");
  chmod((root + "/log/A").c_str(), 0701);
  std::ofstream(root + "/log/A/other.txt") << "keep";
  ASSERT_EQ(writeErrorReport("A", "B", ""), ErrorEnum::OK);
  EXPECT_EQ(modeOf(root + "/log/A"), 0701u);
  EXPECT_EQ(contentsOf(root + "/log/A/other.txt"), "keep");
  EXPECT_TRUE(fs::is_regular_file(root + "/log/A/B.log"));
}

TEST_F(ErrorLogTest, ReportsAppendedOldestFirstEachFollowedByAnEmptyLine) {
  ASSERT_EQ(writeErrorReport("A", "B", "first"), ErrorEnum::OK);
  ASSERT_EQ(writeErrorReport("A", "B", "second"), ErrorEnum::OK);
  const std::string text = contentsOf(root + "/log/A/B.log");
  const std::string end = "Email to " + Valmera::Exceptions::supportAddress() + "\n\n";
  const std::size_t firstEnd = text.find(end);
  ASSERT_NE(firstEnd, std::string::npos) << text;
  const std::string first = text.substr(0, firstEnd + end.size());
  const std::string second = text.substr(first.size());
  EXPECT_NE(first.find("\nfirst\n"), std::string::npos) << text;
  EXPECT_EQ(
      second.rfind("----------------------------\nVALMERA INTERNAL ERROR REPORT \nsecond\n", 0), 0u)
      << text;
  EXPECT_EQ(second.size() - end.size(), second.rfind(end)) << "the second ends the file";
}

// Executable, so that a search-permission check alone would take it for a folder.
TEST_F(ErrorLogTest, PrefixThatIsAPlainFile) {
  std::ofstream(root + "/log") << "not a folder";
  ASSERT_EQ(chmod((root + "/log").c_str(), 0755), 0);
  const std::string path = root + "/log/A/B.log";
  EXPECT_EQ(writeErrorReport("A", "B", ""), ErrorEnum::Failed);
  expectRecordedFailure("DirectoryMake", 224,
                        "Failed to 'open' '" + path + "' - '" + std::strerror(EEXIST) + "'");
  EXPECT_EQ(contentsOf(root + "/log"), "not a folder");

  // The next report that gets through shows the failure as key 0's newest entry.
  fs::remove(root + "/log");
  ASSERT_EQ(writeErrorReport("A", "B", ""), ErrorEnum::OK);
  EXPECT_NE(contentsOf(path).find("2.  [ Err 0004]\n   Core/Exception/src/vlExceptionStack(0225)\n"
                                  "   Failed to 'open'"),
            std::string::npos);
}

TEST_F(ErrorLogTest, FolderMadeMeanwhileByAnotherProcessIsUsed) {
  madeMeanwhile = root + "/log";
  const ErrorEnum result = writeErrorReport("A", "B", "");
  madeMeanwhile.clear();
  EXPECT_EQ(result, ErrorEnum::OK);
  EXPECT_TRUE(fs::is_regular_file(root + "/log/A/B.log"));
  EXPECT_TRUE(Valmera::Errors::detail::recordEntries().empty()) << "nothing recorded";
}

TEST_F(ErrorLogTest, LogPathThatIsAFolder) {
  fs::create_directories(root + "/log/A/B.log");
  EXPECT_EQ(writeErrorReport("A", "B", ""), ErrorEnum::Failed);
  expectRecordedFailure(
      "FileOpen", 238,
      "Failed to 'open' '" + root + "/log/A/B.log' - '" + std::strerror(EISDIR) + "'");
}

// Only a call that gets as far as the report's text sets the report's marker switch.
TEST_F(ErrorLogTest, FailedCallLeavesTheMarkerSwitchAsItWas) {
  std::ofstream(root + "/file") << "not a folder";
  fs::create_directories(root + "/log/A/folder.log");
  const auto markersShown = [] {
    std::ostringstream entry;
    Valmera::Errors::printError(entry, ErrorEnum::Failed);
    return entry.str().find("#KZ(4)") != std::string::npos;
  };
  const struct {
    const char* what;
    std::string folder;
    const char* second;
  } cases[] = {{"a folder cannot be made", root + "/file", "B"},
               {"the log cannot be opened", root + "/log", "folder"}};
  for (const auto& c : cases) {
    std::ostringstream withMarkers;
    Valmera::Exceptions::writeErrorReportText(withMarkers, true, "");
    ASSERT_TRUE(markersShown());
    setenv("VALMERA_ERROR_DIR", c.folder.c_str(), 1);
    EXPECT_EQ(writeErrorReport("A", c.second, ""), ErrorEnum::Failed) << c.what;
    EXPECT_TRUE(markersShown()) << c.what;
  }
  setenv("VALMERA_ERROR_DIR", (root + "/log").c_str(), 1);
  EXPECT_EQ(writeErrorReport("A", "B", ""), ErrorEnum::OK);
  EXPECT_FALSE(markersShown()) << "a report written without markers";
}

// A report that would pass the file-size limit (ulimit -f, common on render-farm nodes) is not
// written at all: a write that runs past the limit leaves a cut report, and one that starts at it
// raises SIGXFSZ, whose default action ends the process. Each row runs in a child with the
// signal at its default action.
TEST_F(ErrorLogTest, ReportBeyondTheFileSizeLimitIsNotWritten) {
  constexpr std::size_t kLimit = 4096;
  const std::string path = root + "/log/A/B.log";
  fs::create_directories(root + "/log/A");
  const struct {
    const char* what;
    std::size_t logSize;  // before the call
    bool grownMeanwhile;  // another process fills the log to the limit just before the write
  } cases[] = {
      {"the limit falls inside the report", kLimit - 100, false},
      {"the log is at the limit already", kLimit, false},
      {"another process fills the log to the limit meanwhile", 0, true},
  };
  for (const auto& c : cases) {
    std::ofstream(path) << std::string(c.logSize, 'x');
    const std::string problems = inChild([&]() -> std::string {
      signal(SIGXFSZ, SIG_DFL);
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = kLimit;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit failed";
      if (c.grownMeanwhile)
        logWrite = [&](int descriptor, const void* data, std::size_t size) {
          return ftruncate(descriptor, kLimit) == 0 ? systemWrite(descriptor, data, size) : -1;
        };
      const ErrorEnum result = writeErrorReport("A", "B", "");
      logWrite = nullptr;
      std::string found;
      if (result != ErrorEnum::Failed) found += " result " + std::to_string(int(result)) + ";";
      const auto& entries = Valmera::Errors::detail::recordEntries().at(0);
      const std::string expected =
          "Failed to 'write' '" + path + "' - '" + std::strerror(EFBIG) + "'";
      for (const auto& [number, entry] : entries) {
        const auto site =
            hasSite(entry, "unknown()", "Core/Exception/src/vlExceptionStack", 250 + number);
        if (!site) found += std::string(" ") + site.message() + ";";
        if (std::strcmp(entry.getClassName(), "FileWrite") != 0) found += " class;";
        if (entry.getString() != expected) found += " message " + entry.getString() + ";";
      }
      if (entries.size() != 2) found += " entries " + std::to_string(entries.size()) + ";";
      sigset_t blocked;
      sigset_t pending;
      pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
      sigpending(&pending);
      if (sigismember(&blocked, SIGXFSZ) || sigismember(&pending, SIGXFSZ))
        found += " SIGXFSZ left blocked or pending;";
      return found;
    });
    EXPECT_EQ(problems, "") << c.what;
    const std::string log = contentsOf(path);
    EXPECT_TRUE(log == (c.grownMeanwhile ? std::string(kLimit, '\0') : std::string(c.logSize, 'x')))
        << c.what << ": the log holds more than before, " << log.size() << " bytes";
  }
}

// What the system may answer to the log's write and close. The report goes out in one write, so
// that reports that several processes append stay whole: a second write would land after theirs.
TEST_F(ErrorLogTest, WriteAndCloseAnswers) {
  const std::string path = root + "/log/A/B.log";
  ASSERT_EQ(writeErrorReport("A", "reference", ""), ErrorEnum::OK);
  const std::string reference = contentsOf(root + "/log/A/reference.log");
  int writes = 0;
  const auto closeThenFail = [](int error) {
    return [error](int descriptor) {
      systemClose(descriptor);
      errno = error;
      return -1;
    };
  };
  const struct {
    const char* what;
    std::function<ssize_t(int, const void*, std::size_t)> write;  // null: the system's
    std::function<int(int)> close;                                // null: the system's
    int writesMade;
    int error;  // recorded; 0: the report is written whole
  } cases[] = {
      {"a write interrupted before it took anything is made again",
       [&](int descriptor, const void* data, std::size_t size) -> ssize_t {
         if (++writes > 1) return systemWrite(descriptor, data, size);
         errno = EINTR;
         return -1;
       },
       nullptr, 2, 0},
      {"a write that takes part of the report (a full disk) is not followed by another",
       [&](int descriptor, const void* data, std::size_t size) {
         return systemWrite(descriptor, data, ++writes > 1 ? size : size / 2);
       },
       nullptr, 1, EIO},
      {"a close that fails after the write", nullptr, closeThenFail(EIO), 0, EIO},
      // On Linux, an interrupted close has closed the descriptor, and the data is in the file.
      {"a close interrupted by a signal", nullptr, closeThenFail(EINTR), 0, 0},
  };
  for (const auto& c : cases) {
    Valmera::Exceptions::clearExceptionStack();
    writes = 0;
    logWrite = c.write;
    logClose = c.close;
    const ErrorEnum result = writeErrorReport("A", "B", "");
    logWrite = nullptr;
    logClose = nullptr;
    EXPECT_EQ(writes, c.writesMade) << c.what;
    const std::string log = contentsOf(path);
    if (c.error == 0) {
      EXPECT_EQ(result, ErrorEnum::OK) << c.what;
      EXPECT_EQ(withoutDate(log), withoutDate(reference)) << c.what;
    } else {
      EXPECT_EQ(result, ErrorEnum::Failed) << c.what;
      expectRecordedFailure("FileWrite", 250,
                            "Failed to 'write' '" + path + "' - '" + std::strerror(c.error) + "'");
    }
    fs::remove(path);
  }
}

// A program that another thread starts while a report is written does not inherit the log.
TEST_F(ErrorLogTest, LogNotInheritedByAProgramStartedMeanwhile) {
  int checkStatus = -1;
  logWrite = [&](int descriptor, const void* data, std::size_t size) {
    const std::string check = "test -e /proc/self/fd/" + std::to_string(descriptor);
    const pid_t child = fork();
    if (child == 0) {
      execl("/bin/sh", "sh", "-c", check.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (child > 0) waitpid(child, &checkStatus, 0);
    return systemWrite(descriptor, data, size);
  };
  const ErrorEnum result = writeErrorReport("A", "B", "");
  logWrite = nullptr;
  EXPECT_EQ(result, ErrorEnum::OK);
  ASSERT_TRUE(WIFEXITED(checkStatus)) << checkStatus;
  EXPECT_EQ(WEXITSTATUS(checkStatus), 1) << "0: the program had the log open; else no check ran";
}

TEST_F(ErrorLogTest, RelativeFolderTakenFromTheWorkingFolder) {
  ASSERT_EQ(chdir(root.c_str()), 0);
  ASSERT_EQ(mkdir("rel", 0700), 0);
  setenv("VALMERA_ERROR_DIR", "rel/logs", 1);
  EXPECT_EQ(writeErrorReport("A", "B", ""), ErrorEnum::OK);
  EXPECT_TRUE(fs::is_regular_file(root + "/rel/logs/A/B.log"));
  EXPECT_FALSE(fs::exists(root + "/rel/rel")) << "every prefix taken from the working folder";
  EXPECT_EQ(currentFolder(), root);
  ASSERT_EQ(chdir(startFolder.c_str()), 0);
}

// Wherever the process is and however few descriptors it has left, it ends the call where it
// started, and an absolute or a relative log folder gets the report whenever `mkdir -p` and
// open(2) from the working folder would make it. The working folder is compared by what it is,
// also where its path cannot be used.
TEST_F(ErrorLogTest, WorkingFolderKeptAndRelativeFolderTakenFromItWhereverTheProcessIs) {
  enum class Place { UnsearchableItself, BelowAnUnsearchableFolder, DeeperThanPathMax, Removed };
  // Makes the folder `at` and leaves the process in a place of the kind given, within it.
  const auto enter = [](Place place, const std::string& at) -> std::string {
    if (mkdir(at.c_str(), 0700) != 0 || chdir(at.c_str()) != 0) return "cannot make " + at;
    switch (place) {
      case Place::UnsearchableItself:  // entered while it still could be
        return chmod(".", 0600) == 0 ? "" : "cannot close the working folder";
      case Place::BelowAnUnsearchableFolder:
        if (mkdir("inner", 0700) != 0 || chdir("inner") != 0) return "cannot enter inner";
        return chmod(at.c_str(), 0600) == 0 ? "" : "cannot close the folder above";
      case Place::DeeperThanPathMax:
        for (int level = 0; level < 25; ++level)  // 5,000 characters
          if (mkdir(std::string(200, 'd').c_str(), 0700) != 0 ||
              chdir(std::string(200, 'd').c_str()) != 0)
            return "cannot go deeper";
        return "";
      case Place::Removed:  // getcwd has no text for it
        return rmdir(at.c_str()) == 0 ? "" : "cannot remove the working folder";
    }
    return "no such place";
  };
  const struct {
    Place place;
    const char* what;
  } places[] = {{Place::UnsearchableItself, "a working folder it may not search"},
                {Place::BelowAnUnsearchableFolder, "below a folder it may not search"},
                {Place::DeeperThanPathMax, "deeper than PATH_MAX"},
                {Place::Removed, "a removed working folder"}};
  constexpr int kPlenty = -1;

  writeAndFailOnceEachWay();
  ASSERT_EQ(chmod(root.c_str(), 0711), 0);
  for (const std::string& folder : {root + "/log", root + "/places"}) {
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;
    ASSERT_EQ(chown(folder.c_str(), unprivilegedUser(), unprivilegedGroup()), 0) << folder;
  }
  int row = 0;
  for (const auto& p : places) {
    for (const bool relative : {false, true}) {
      for (const int free : {kPlenty, 1, 0}) {
        const std::string name = "case" + std::to_string(row++);
        const bool written =
            free != 0 &&
            !(relative && (p.place == Place::UnsearchableItself || p.place == Place::Removed));
        const std::string report =
            relative ? "logs/A/" + name + ".log" : root + "/log/A/" + name + ".log";
        const std::string problems = inChild([&] {
          return withoutRoot([&]() -> std::string {
            if (relative) setenv("VALMERA_ERROR_DIR", "logs", 1);
            if (const std::string entered = enter(p.place, root + "/places/" + name);
                !entered.empty())
              return entered;
            if (free != kPlenty)
              if (const std::string used = leaveFreeDescriptors(free); !used.empty()) return used;
            const auto before = workingFolderId();
            const ErrorEnum result = writeErrorReport("A", name.c_str(), "");
            std::string found;
            if (workingFolderId() != before) found += " left in another folder;";
            if (result != (written ? ErrorEnum::OK : ErrorEnum::Failed))
              found += " result " + std::to_string(static_cast<int>(result)) + ";";
            if (written && access(report.c_str(), F_OK) != 0) found += " no report;";
            return found;
          });
        });
        EXPECT_EQ(problems, "") << p.what << ", " << (relative ? "relative" : "absolute")
                                << " log folder, free descriptors " << free;
      }
    }
  }
}

// The default folder ends in "/", as a configured one may, which puts "//" in the path: the
// folder before it is there from the second report on, named once more with its closing "/".
TEST_F(ErrorLogTest, FolderFollowedByTwoSeparators) {
  ASSERT_EQ(chdir(root.c_str()), 0);
  for (const std::string& folder : {root + "/log/", std::string("logs/")}) {
    setenv("VALMERA_ERROR_DIR", folder.c_str(), 1);
    for (const char* report : {"first", "second"})
      EXPECT_EQ(writeErrorReport("A", "B", report), ErrorEnum::OK) << folder << ", " << report;
    EXPECT_NE(contentsOf(folder + "/A/B.log").find("\nsecond\n"), std::string::npos) << folder;
  }
  ASSERT_EQ(chdir(startFolder.c_str()), 0);
}

// A folder that the process may not search cannot hold the log, as entering it would show: it
// counts as missing, and making it fails because the name exists. Where the system refuses the
// check itself rather than answering it, a folder counts as usable.
TEST_F(ErrorLogTest, FolderTheProcessMayNotSearch) {
  const struct {
    const char* what;
    mode_t mode;
    int refusal;  // the errno of every access check; 0: the system answers
  } cases[] = {
      {"a folder it may not search", 0600, 0},
      {"no access check in the system (ENOSYS)", 0700, ENOSYS},
      {"the access check refused by a sandbox (EPERM)", 0700, EPERM},
  };
  ASSERT_EQ(chmod(root.c_str(), 0711), 0);
  int row = 0;
  for (const auto& c : cases) {
    const std::string folder = root + "/log" + std::to_string(row++);
    for (const std::string& made : {folder, folder + "/A"}) {
      ASSERT_EQ(mkdir(made.c_str(), 0700), 0) << made;
      ASSERT_EQ(chown(made.c_str(), unprivilegedUser(), unprivilegedGroup()), 0) << made;
    }
    ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
    setenv("VALMERA_ERROR_DIR", folder.c_str(), 1);
    const std::string expected = c.refusal != 0 ? ""
                                                : "Failed to 'open' '" + folder + "/A/B.log' - '" +
                                                      std::strerror(EEXIST) + "'";
    const std::string problems = withoutRoot([&]() -> std::string {
      accessCheckRefusal = c.refusal;
      const ErrorEnum result = writeErrorReport("A", "B", "");
      accessCheckRefusal = 0;
      const std::string failure =
          result == ErrorEnum::OK ? "" : Valmera::Exceptions::lastRecordedError().getString();
      return failure == expected ? "" : "recorded \"" + failure + "\"";
    });
    EXPECT_EQ(problems, "") << c.what;
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    EXPECT_EQ(fs::exists(folder + "/A/B.log"), c.refusal != 0) << c.what;
  }
}

// Applications meet errors on several threads at once, and other threads go on using relative
// paths meanwhile. Two threads write reports at the same time while a third reads and saves files
// by relative paths: every call succeeds, every report arrives, and every relative path names a
// file in the working folder.
TEST_F(ErrorLogTest, ThreadsRelyOnTheWorkingFolderWhileReportsAreWritten) {
  constexpr int kReports = 100;
  const std::string work = root + "/work";
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
  ASSERT_EQ(chdir(work.c_str()), 0);
  std::ofstream("data.txt") << "frame data";
  for (const std::string& folder : {root + "/logs/a/b", std::string("logs/a/b")}) {
    setenv("VALMERA_ERROR_DIR", folder.c_str(), 1);
    std::atomic<bool> writing{true};
    std::atomic<int> failedCalls{0};
    int reads = 0;
    int badReads = 0;
    std::thread reader([&] {
      do {
        std::string text;
        std::getline(std::ifstream("data.txt"), text);
        badReads += text != "frame data";
        ++reads;
        std::ofstream("saved.tif") << "image";
      } while (writing);
    });
    const auto writeReports = [&](const std::string& name) {
      for (int report = 0; report < kReports; ++report)
        if (writeErrorReport("A", "B", name + std::to_string(report)) != ErrorEnum::OK)
          ++failedCalls;
    };
    std::thread second(writeReports, "second ");
    writeReports("first ");
    second.join();
    writing = false;
    reader.join();

    EXPECT_EQ(failedCalls, 0) << folder;
    EXPECT_EQ(badReads, 0) << folder << ": of " << reads << " reads";
    const std::string log = contentsOf(folder + "/A/B.log");
    for (const char* name : {"first ", "second "})
      for (int report = 0; report < kReports; ++report)
        EXPECT_NE(log.find(std::string("\n") + name + std::to_string(report) + "\n"),
                  std::string::npos)
            << folder << ": " << name << report;
    std::set<std::string> saved;
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.path().filename() == "saved.tif") saved.insert(entry.path().string());
    EXPECT_EQ(saved, std::set<std::string>{work + "/saved.tif"}) << folder;
  }
  ASSERT_EQ(chdir(startFolder.c_str()), 0);
}

// The scope guard for callers that move the working folder: back by the path, or through the
// descriptor it was given, which leads there also when the path no longer does.
TEST_F(ErrorLogTest, DirRestorerGoesBack) {
  const std::string start = root + "/start";
  const std::string renamed = root + "/renamed";
  ASSERT_EQ(mkdir(start.c_str(), 0700), 0);
  {
    const DirRestorer restorer(start);
    ASSERT_EQ(chdir(root.c_str()), 0);
  }
  EXPECT_EQ(workingFolderId(), fileIdOf(start));
  {
    const DirRestorer restorer(start, open(start.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_EQ(chdir(root.c_str()), 0);
    ASSERT_EQ(rename(start.c_str(), renamed.c_str()), 0);
  }
  EXPECT_EQ(workingFolderId(), fileIdOf(renamed));
  ASSERT_EQ(chdir(startFolder.c_str()), 0);
}

// Each report goes out in one write(2) of the whole text, so reports that several processes
// append to one log at the same time stay whole. Longer than stdio's buffer, a report written
// through it would go out in pieces.
TEST_F(ErrorLogTest, ReportsFromSeveralProcessesStayWhole) {
  constexpr int kProcesses = 8;
  constexpr int kReports = 30;
  const auto headerOf = [](int process, int report) {
    return "process " + std::to_string(process) + " report " + std::to_string(report) + " " +
           std::string(9000, static_cast<char>('a' + process));
  };

  std::vector<pid_t> children;
  for (int process = 0; process < kProcesses; ++process) {
    const pid_t child = fork();
    if (child == 0) {
      for (int report = 0; report < kReports; ++report)
        if (writeErrorReport("A", "B", headerOf(process, report)) != ErrorEnum::OK) _exit(1);
      _exit(0);
    }
    ASSERT_GT(child, 0);
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::map<std::string, std::string> expected;  // header => report
  for (int process = 0; process < kProcesses; ++process) {
    for (int report = 0; report < kReports; ++report) {
      std::ostringstream text;
      Valmera::Exceptions::writeErrorReportText(text, false, headerOf(process, report));
      expected.emplace(headerOf(process, report), withoutDate(text.str() + "\n"));
    }
  }

  const std::string log = contentsOf(root + "/log/A/B.log");
  const std::string head = "----------------------------\nVALMERA INTERNAL ERROR REPORT \n";
  ASSERT_EQ(log.rfind(head, 0), 0u);
  int whole = 0;
  for (std::size_t at = 0; at < log.size();) {
    const std::size_t next = std::min(log.find(head, at + 1), log.size());
    const std::string report = log.substr(at, next - at);
    const std::size_t headerAt = head.size();
    const auto found =
        expected.find(report.substr(headerAt, report.find('\n', headerAt) - headerAt));
    if (found != expected.end() && withoutDate(report) == found->second) {
      expected.erase(found);
      ++whole;
    }
    at = next;
  }
  EXPECT_EQ(whole, kProcesses * kReports) << "reports found whole";
  EXPECT_TRUE(expected.empty()) << expected.size() << " reports missing or broken";
}

}  // namespace
