// Running out of memory at each allocation of a call in turn: every text that the library builds
// comes out whole, or the call ends in std::bad_alloc; nothing cut short passes for a result.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "vlDefaultTemplates.h"
#include "vlEnumeratedSequence.h"
#include "vlErrorLog.h"
#include "vlException.h"
#include "vlExceptionStack.h"
#include "vlFailingAllocation.h"
#include "vlFileState.h"
#include "vlReportFile.h"
#include "vlTempFolder.h"
#include "vlTestProcess.h"
#include "vlToString.h"

namespace {

using Valmera::Value;
using Valmera::Errors::ErrorEnum;
using Valmera::Errors::ErrorString;
using Valmera::File::PaddedEnumeratedSpec;

// Sweeps `call`, which must give the text it gives now whenever it returns. Returns what went
// wrong, "" when nothing did.
std::string wholeOrBadAlloc(const std::string& what, const std::function<std::string()>& call) {
  const std::string expected = call();
  std::string problems;
  const int runsThatFailed =
      failingAllocation::sweep(call, [&](const std::string* result, int failedAt) {
        if (result != nullptr && *result != expected)
          problems += what + ", allocation " + std::to_string(failedAt) + ": " + *result + "\n";
      });
  if (runsThatFailed == 0) problems += what + " does not allocate\n";
  return problems;
}

// The allocations that `call` makes, once anything it sets up on its first call is there.
long allocationsOf(const std::function<std::string()>& call) {
  (void)call();
  const long before = failingAllocation::allocations;
  (void)call();
  return failingAllocation::allocations - before;
}

struct TextCall {
  const char* what;
  std::function<std::string()> call;
};

// Calls that build their texts in streams of the library's own. Every text is longer than any
// standard library keeps inside a string object (15 characters in libstdc++, 22 in libc++), so
// that each one allocates on both.
std::vector<TextCall> textCalls() {
  const auto error = std::make_shared<ErrorString>();
  Valmera::Errors::Template messages(ErrorEnum::Failed);
  messages.addFormat("Failed to @1 @2 - @3");
  error->setTemplate(messages);
  error->setVariables(Value(3), Value("open"), Value(std::string("/shows/abc/sh010/plates")));
  const auto atSigns =
      std::make_shared<const PaddedEnumeratedSpec>("/shows/abc/sh010/plates/shot.@@@@.exr", -1);
  return {
      {"toString(1.0 / 3, 40)", [] { return Valmera::String::toString(1.0 / 3, 40); }},
      {"toString(0.1f, 30)", [] { return Valmera::String::toString(0.1f, 30); }},
      {"toString(1234.5f, 20, true)", [] { return Valmera::String::toString(1234.5f, 20, true); }},
      {"toString(3.0f, 30, false)", [] { return Valmera::String::toString(3.0f, 30, false); }},
      {"toString(1e300, 200)", [] { return Valmera::String::toString(1e300, 200); }},
      {"ErrorString::getString", [error] { return error->getString(); }},
      {"frameName(1042)", [atSigns] { return atSigns->frameName(1042); }},
      {"scanFormat", [atSigns] { return atSigns->scanFormat(); }},
  };
}

TEST(AllocationFailure, TextsAreWholeOrThrow) {
  for (const auto& c : textCalls()) EXPECT_EQ(wholeOrBadAlloc(c.what, c.call), "");
}

// A global locale with a composite name (a category taken from another locale) changes nothing:
// the library's streams get the classic locale without comparing locales, which builds their
// names, allocating, and on libstdc++ ends the process when that allocation fails. In a child, so
// that an ended process shows as a failure.
TEST(AllocationFailure, TextsAreWholeOrThrowUnderACompositeGlobalLocale) {
  const auto calls = textCalls();
  std::vector<long> classicAllocations;
  for (const auto& c : calls) classicAllocations.push_back(allocationsOf(c.call));
  const std::string problems = inChild([&] {
    std::locale::global(std::locale(std::locale::classic(), "C.UTF-8", std::locale::numeric));
    std::string found;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const long allocations = allocationsOf(calls[i].call);
      if (allocations != classicAllocations[i])
        found += std::string(calls[i].what) + " allocates " + std::to_string(allocations) +
                 " times, under the classic locale " + std::to_string(classicAllocations[i]) + "\n";
      found += wholeOrBadAlloc(calls[i].what, calls[i].call);
    }
    return found;
  });
  EXPECT_EQ(problems, "");
}

// Reading the folder from the environment falls back to the default folder on any failure; only
// the final concatenation may throw.
TEST(AllocationFailure, LogPathIsConfiguredOrDefault) {
  const TempFolder temp;
  const std::string folder = temp.path() + "/valmera-error-logs/" + std::string(40, 'f');
  setenv("VALMERA_ERROR_DIR", ("  " + folder + " second").c_str(), 1);
  const auto logPath = [] { return Valmera::Exceptions::errorLogPath("A", "B"); };
  const std::string configured = folder + "/A/B.log";
  const std::string fallback = Valmera::Exceptions::defaultErrorLogFolder() + "/A/B.log";
  ASSERT_EQ(logPath(), configured);

  const int runsThatFailed =
      failingAllocation::sweep(logPath, [&](const std::string* result, int failedAt) {
        if (result != nullptr && *result != configured) {
          EXPECT_EQ(*result, fallback) << "allocation " << failedAt;
        }
      });
  EXPECT_GT(runsThatFailed, 0);
  unsetenv("VALMERA_ERROR_DIR");
}

// The log gets the whole report or nothing, and the working folder is set back either way. The
// sweep starts after the allocations of the log path: a failure there would choose the default
// folder, which a test must never write to. The working folder's text is long enough to be
// allocated, so that a failure while it is copied shows a leak of the system's buffer.
TEST(AllocationFailure, ReportIsWrittenWholeOrNotAtAll) {
  const TempFolder temp;
  const std::string log = temp.path() + "/log/A/B.log";
  setenv("VALMERA_ERROR_DIR", (temp.path() + "/log").c_str(), 1);
  char* startFolder = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(temp.path().c_str()), 0);

  Valmera::Errors::registerDefaultTemplates();
  Valmera::Exceptions::clearExceptionStack();
  for (int key : {0, 1}) {
    Valmera::Exceptions::File::FileRead error("unknown()", "Core/File/src/vlFileTools", 162);
    Valmera::Exceptions::recordException(error, key, "readFrame", "App/src/frameReader", 57);
  }

  const auto writeReport = [] {
    return Valmera::Exceptions::writeErrorReport("A", "B", "frame 12 failed to load");
  };
  ASSERT_EQ(writeReport(), ErrorEnum::OK);
  const std::string expected = withoutDate(contentsOf(log));
  ASSERT_GT(expected.size(), 300u);
  ASSERT_EQ(unlink(log.c_str()), 0);

  const long before = failingAllocation::allocations;
  (void)Valmera::Exceptions::errorLogPath("A", "B");
  const int pathAllocations = static_cast<int>(failingAllocation::allocations - before);

  const int runsThatFailed = failingAllocation::sweep(
      writeReport,
      [&](const ErrorEnum* result, int failedAt) {
        const std::string written = contentsOf(log);
        if (result != nullptr) {
          EXPECT_EQ(*result, ErrorEnum::OK) << "allocation " << failedAt;
          EXPECT_EQ(withoutDate(written), expected) << "allocation " << failedAt;
        } else {
          EXPECT_EQ(written, "") << "allocation " << failedAt;
        }
        EXPECT_EQ(workingFolderId(), fileIdOf(temp.path()))
            << "working folder set back, allocation " << failedAt;
        unlink(log.c_str());
      },
      pathAllocations);
  EXPECT_GT(runsThatFailed, 5);

  Valmera::Exceptions::clearExceptionStack();
  EXPECT_EQ(chdir(startFolder), 0);
  std::free(startFolder);
  unsetenv("VALMERA_ERROR_DIR");
}

}  // namespace
