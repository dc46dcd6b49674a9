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

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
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

// When set, a mkdir of this path finds it made just before by someone else, as when another
// process appends to the same log at the same moment.
std::string madeMeanwhile;

}  // namespace

extern "C" int mkdir(const char* path, mode_t mode) noexcept {
  using Mkdir = int (*)(const char*, mode_t);
  static const auto systemMkdir = reinterpret_cast<Mkdir>(dlsym(RTLD_NEXT, "mkdir"));
  if (!madeMeanwhile.empty() && madeMeanwhile == path) systemMkdir(path, mode);
  return systemMkdir(path, mode);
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

TEST_F(ErrorLogTest, MakesMissingFoldersLevelByLevel) {
  ASSERT_EQ(writeErrorReport("x/y", "B", "made"), ErrorEnum::OK);
  for (const char* folder : {"/log", "/log/x", "/log/x/y"}) {
    EXPECT_TRUE(fs::is_directory(root + folder)) << folder;
    EXPECT_EQ(modeOf(root + folder), 0750u) << folder << ": 0770 less the mask 022";
  }
  const std::string text = contentsOf(root + "/log/x/y/B.log");
  EXPECT_EQ(text.rfind("----------------------------\nVALMERA INTERNAL ERROR REPORT \nmade\n", 0),
            0u)
      << text;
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

TEST_F(ErrorLogTest, PrefixThatIsAPlainFile) {
  std::ofstream(root + "/log") << "not a folder";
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

// A file size limit makes the write fail without special privileges. A short text only fails
// when the file is closed; a long one already in the write itself.
TEST_F(ErrorLogTest, FailedWriteIsRecorded) {
  const std::string path = root + "/log/A/B.log";
  for (const std::size_t headerLength : {std::size_t{1}, std::size_t{100000}}) {
    const std::string report = inChild([&]() -> std::string {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{16, 16};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit failed";
      if (writeErrorReport("A", "B", std::string(headerLength, 'h')) != ErrorEnum::Failed)
        return "the write failure went unnoticed";
      const auto& entries = Valmera::Errors::detail::recordEntries().at(0);
      const std::string expected =
          "Failed to 'write' '" + path + "' - '" + std::strerror(EFBIG) + "'";
      std::string problems;
      for (const auto& [number, entry] : entries) {
        const auto site =
            hasSite(entry, "unknown()", "Core/Exception/src/vlExceptionStack", 250 + number);
        if (!site) problems += std::string(" ") + site.message();
        if (std::strcmp(entry.getClassName(), "FileWrite") != 0) problems += " class";
        if (entry.getString() != expected) problems += " message " + entry.getString();
      }
      return entries.size() == 2 ? problems : "entries: " + std::to_string(entries.size());
    });
    EXPECT_EQ(report, "") << "header of " << headerLength;
    fs::remove(path);
  }
}

TEST_F(ErrorLogTest, RelativeFolderTakenFromTheWorkingFolder) {
  ASSERT_EQ(chdir(root.c_str()), 0);
  ASSERT_EQ(mkdir("rel", 0700), 0);  // an existing level is entered by the walk
  setenv("VALMERA_ERROR_DIR", "rel/logs", 1);
  EXPECT_EQ(writeErrorReport("A", "B", ""), ErrorEnum::OK);
  EXPECT_TRUE(fs::is_regular_file(root + "/rel/logs/A/B.log"));
  EXPECT_FALSE(fs::exists(root + "/rel/rel")) << "no prefix resolved inside an entered folder";
  EXPECT_EQ(currentFolder(), root);
  ASSERT_EQ(chdir(startFolder.c_str()), 0);
}

TEST_F(ErrorLogTest, UnreadableWorkingFolderStillWritesTheReport) {
  const std::string gone = root + "/gone";
  ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  ASSERT_EQ(currentFolder(), "") << "the working folder should be unreadable now";

  const ErrorEnum result = writeErrorReport("A", "B", "");
  const bool stayed = currentFolder().empty();  // not moved: still in the removed folder
  ASSERT_EQ(chdir(startFolder.c_str()), 0);
  EXPECT_EQ(result, ErrorEnum::OK);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(fs::is_regular_file(root + "/log/A/B.log"));
}

// Reports are written when a process is in trouble, and running out of descriptors is common
// trouble: with one descriptor left, the report still gets through. A first report beforehand
// lets the sanitizers' runtime type checks, which take descriptors of their own, cache their
// answers.
TEST_F(ErrorLogTest, OneFreeDescriptorIsEnough) {
  const std::string problems = inChild([&]() -> std::string {
    if (writeErrorReport("A", "B", "first") != ErrorEnum::OK) return "the first report failed";
    if (const std::string used = leaveFreeDescriptors(1); !used.empty()) return used;
    const auto before = workingFolderId();
    if (writeErrorReport("A", "B", "one descriptor left") != ErrorEnum::OK)
      return "the report failed: " + Valmera::Exceptions::lastRecordedError().getString();
    return workingFolderId() == before ? "" : "left in another folder";
  });
  EXPECT_EQ(problems, "");
  EXPECT_NE(contentsOf(root + "/log/A/B.log").find("\none descriptor left\n"), std::string::npos);
}

// A working folder whose path is longer than PATH_MAX can be named (getcwd) but not entered by
// that name; the writer still returns to it.
TEST_F(ErrorLogTest, WorkingFolderDeeperThanPathMaxIsSetBack) {
  const std::string name(200, 'd');
  constexpr int kLevels = 25;  // 5,000 characters below the temporary folder
  ASSERT_EQ(chdir(root.c_str()), 0);
  for (int made = 0; made < kLevels; ++made)
    ASSERT_TRUE(mkdir(name.c_str(), 0700) == 0 && chdir(name.c_str()) == 0) << made;
  const auto deep = workingFolderId();

  EXPECT_EQ(writeErrorReport("A", "B", ""), ErrorEnum::OK);
  EXPECT_EQ(workingFolderId(), deep);
  EXPECT_TRUE(fs::is_regular_file(root + "/log/A/B.log"));

  // Taken down level by level: no path to the bottom is short enough for the system.
  ASSERT_EQ(chdir(root.c_str()), 0);
  for (int level = 0; level < kLevels; ++level) ASSERT_EQ(chdir(name.c_str()), 0);
  for (int left = kLevels; left > 0; --left)
    ASSERT_TRUE(chdir("..") == 0 && rmdir(name.c_str()) == 0) << left;
  ASSERT_EQ(chdir(startFolder.c_str()), 0);
}

// A process that may not search a folder above its working folder cannot enter it by its path.
// The body, which owns the folders, takes the search permission away once it is inside.
TEST_F(ErrorLogTest, WorkingFolderBelowAnUnsearchableFolderIsSetBack) {
  const std::string outer = root + "/outer";
  const std::string inner = outer + "/inner";
  ASSERT_EQ(chmod(root.c_str(), 0711), 0);
  for (const std::string& folder : {root + "/log", outer, inner}) {
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;
    ASSERT_EQ(chown(folder.c_str(), unprivilegedUser(), unprivilegedGroup()), 0) << folder;
  }

  const std::string problems = withoutRoot([&]() -> std::string {
    if (chdir(inner.c_str()) != 0) return "cannot enter the inner folder";
    if (chmod(outer.c_str(), 0600) != 0) return "cannot close the outer folder";
    if (chdir(inner.c_str()) == 0) return "the inner folder's path still works";
    const auto before = workingFolderId();
    if (writeErrorReport("A", "B", "") != ErrorEnum::OK) return "the report failed";
    return workingFolderId() == before ? "" : "left in another folder";
  });
  ASSERT_EQ(chmod(outer.c_str(), 0700), 0);
  ASSERT_EQ(chdir(startFolder.c_str()), 0);
  EXPECT_EQ(problems, "");
  EXPECT_TRUE(fs::is_regular_file(root + "/log/A/B.log"));
}

// Where the process may not come back to its working folder by any way, the writer makes the
// folders without entering them. Whatever the working folder and the descriptors left, the
// process ends the call where it started, and an absolute or a relative log folder gets the
// report whenever `mkdir -p` and open(2) from the working folder would make it.
TEST_F(ErrorLogTest, WorkingFolderKeptAndRelativeFolderTakenFromItWhereverTheProcessIs) {
  enum class Place { UnsearchableItself, BelowAnUnsearchableFolder, DeeperThanPathMax };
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
    }
    return "no such place";
  };
  const struct {
    Place place;
    const char* what;
  } places[] = {{Place::UnsearchableItself, "a working folder it may not search"},
                {Place::BelowAnUnsearchableFolder, "below a folder it may not search"},
                {Place::DeeperThanPathMax, "deeper than PATH_MAX"}};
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
        const bool written = free != 0 && !(relative && p.place == Place::UnsearchableItself);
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
