/*
 * Tests of the process-wide exception record, which holds two things for each integer key. The
 * first is a map of ErrorString entries: the throw site at 0, then one catch site per
 * recordException call. The second is a copy of the first exception recorded under that key. The
 * record is read through detail::recordEntries and firstExceptions, and through lastRecordedError,
 * and it is emptied by clearExceptionStack. The fixture clears the record before and after each
 * test, because a left-over key would change map sizes and which entry lastRecordedError returns.
 * The later tests run with a copy that cannot be made, with allocations failing, and with eight
 * threads at once.
 */
#include "vlExceptionStack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iterator>
#include <new>
#include <thread>
#include <vector>

#include "Exception/src/internal/vlExceptionState.h"
#include "vlException.h"
#include "vlFailingAllocation.h"
#include "vlSiteCheck.h"

namespace {

using Valmera::Errors::ErrorEnum;
using Valmera::Errors::ErrorString;
using Valmera::Errors::detail::firstExceptions;
using Valmera::Errors::detail::recordEntries;
using Valmera::Exceptions::clearExceptionStack;
using Valmera::Exceptions::ExceptionI;
using Valmera::Exceptions::lastRecordedError;
using Valmera::Exceptions::recordException;
using Valmera::Exceptions::ExException::DuplicateTemplate;
using Valmera::Exceptions::File::FileRead;

constexpr const char* kFileTools = "Core/File/src/vlFileTools";
// The catch-site file for most recordings; the tests use the line value to tell the sites apart.
constexpr const char* kHandlerFile = "App/src/frameReader";

// The record is process-wide: every test starts from an empty one.
class ExceptionRecord : public ::testing::Test {
 protected:
  void SetUp() override { clearExceptionStack(); }
  void TearDown() override { clearExceptionStack(); }
};

// The exception is thrown and caught here so that recordException receives a real caught object;
// it adds the catch site given by function, file and line under key, after the throw site if key
// is new.
void recordFileRead(int key, const char* function, const char* file, int line) {
  try {
    throw FileRead("unknown()", kFileTools, 162);
  } catch (ExceptionI& caught) {
    recordException(caught, key, function, file, line);
  }
}

// The first recording under a key stores two entries, the throw site at 0 and the catch site at 1,
// and keeps a copy of the exception in firstExceptions.
TEST_F(ExceptionRecord, KeepsThrowSiteThenCatchSitesPerKey) {
  try {
    throw FileRead("unknown()", kFileTools, 162);
  } catch (ExceptionI& caught) {
    recordException(caught, 0, "readFrame", kHandlerFile, 50);
    // The caught object itself now carries the names, so a rethrow passes them on.
    EXPECT_STREQ(caught.getErrorString().getClassName(), "FileRead");
    EXPECT_STREQ(caught.getErrorString().getGroupName(), "FileException");
  }
  // Only key 0 exists at this point.
  ASSERT_EQ(recordEntries().size(), 1u);
  const auto& key0 = recordEntries().at(0);
  ASSERT_EQ(key0.size(), 2u);
  EXPECT_TRUE(hasSite(key0.at(0), "unknown()", kFileTools, 162));
  EXPECT_TRUE(hasSite(key0.at(1), "readFrame", kHandlerFile, 50));
  // The class and group names reach both entries, not just the caught object.
  for (const auto& [number, entry] : key0) {
    EXPECT_STREQ(entry.getClassName(), "FileRead") << number;
    EXPECT_STREQ(entry.getGroupName(), "FileException") << number;
  }
  ASSERT_EQ(firstExceptions().size(), 1u);
  // This pointer is kept so that a later check can show that further recordings under key 0 do not
  // replace its first exception.
  const ExceptionI* first = firstExceptions().at(0).get();
  ASSERT_NE(dynamic_cast<const FileRead*>(first), nullptr);
  EXPECT_STREQ(first->getErrorString().getClassName(), "FileRead");

  // A later, different exception under the same key adds only its catch site.
  try {
    // DuplicateTemplate has code Duplicate and a class of its own, so entry 2 can be told apart
    // from the FileRead entries.
    throw DuplicateTemplate("unknown()", "Core/Exception/src/vlExceptionTemplate", 34);
  } catch (ExceptionI& caught) {
    recordException(caught, 0, "loadPlugins", "App/src/plugins", 12);
  }
  // The key already has a list, so its throw site is not added and the size goes from 2 to 3.
  ASSERT_EQ(key0.size(), 3u);
  EXPECT_TRUE(hasSite(key0.at(2), "loadPlugins", "App/src/plugins", 12));
  EXPECT_STREQ(key0.at(2).getClassName(), "DuplicateTemplate");
  EXPECT_EQ(key0.at(2).getTemplate().getCode(), ErrorEnum::Duplicate);
  EXPECT_EQ(firstExceptions().at(0).get(), first);

  // Another key gets a list and a first exception of its own.
  recordFileRead(5, "worker", "App/src/worker", 7);
  // Key 5 starts its own list with its own throw site at 0.
  ASSERT_EQ(recordEntries().at(5).size(), 2u);
  EXPECT_TRUE(hasSite(recordEntries().at(5).at(0), "unknown()", kFileTools, 162));
  EXPECT_TRUE(hasSite(recordEntries().at(5).at(1), "worker", "App/src/worker", 7));
  // Key 0 is untouched by the recording under key 5.
  EXPECT_EQ(key0.size(), 3u);
  ASSERT_EQ(firstExceptions().size(), 2u);
  EXPECT_NE(firstExceptions().at(5).get(), first);
}

// The same exception object is recorded twice under one key, once before the rethrow and once
// after it; only the first call adds the throw site, giving three entries: 162, 20, 30.
TEST_F(ExceptionRecord, RethrownExceptionRecordedTwiceAddsThreeEntries) {
  try {
    try {
      throw FileRead("unknown()", kFileTools, 162);
    } catch (ExceptionI& inner) {
      recordException(inner, 0, "inner", kHandlerFile, 20);
      throw;
    }
  } catch (ExceptionI& outer) {
    recordException(outer, 0, "outer", kHandlerFile, 30);
  }
  const auto& key0 = recordEntries().at(0);
  ASSERT_EQ(key0.size(), 3u);
  EXPECT_TRUE(hasSite(key0.at(0), "unknown()", kFileTools, 162));
  EXPECT_TRUE(hasSite(key0.at(1), "inner", kHandlerFile, 20));
  EXPECT_TRUE(hasSite(key0.at(2), "outer", kHandlerFile, 30));
}

// The stored catch-site pointer begins at the last backslash of the file text, or at its start
// when the text has none; forward slashes are never searched for.
TEST_F(ExceptionRecord, CatchSiteFileIsCutAtItsLastBackslash) {
  static const char* const files[] = {"C:\\app\\src\\reader", "a\\b/c", "\\", "App/src/reader", ""};
  // For example, "C:\\app\\src\\reader" has its last backslash at index 10, so the stored text is
  // "\\reader".
  const int cut[] = {10, 1, 0, 0, 0};  // where the stored text begins
  for (std::size_t i = 0; i < std::size(files); ++i) {
    clearExceptionStack();
    recordFileRead(0, "read", files[i], 1);
    // Not a copy: the stored pointer points into the caller's text.
    EXPECT_EQ(recordEntries().at(0).at(1).getFile(), files[i] + cut[i]) << files[i];
  }
  // A null file stays null instead of being searched.
  clearExceptionStack();
  // A null catch-site file is stored as null.
  recordFileRead(0, "read", nullptr, 1);
  EXPECT_EQ(recordEntries().at(0).at(1).getFile(), nullptr);
  // Cutting applies only to the catch site; the throw-site file is stored as given.
  EXPECT_STREQ(recordEntries().at(0).at(0).getFile(), kFileTools);
}

// Each case records its keys in order with rising line values; the expected entry is the last
// entry of the smallest key, whatever order the keys came in. For example, in {0, -2, 0} key 0 was
// recorded last, yet -2 is chosen.
TEST_F(ExceptionRecord, LastRecordedErrorIsNewestEntryOfSmallestKey) {
  const struct {
    std::vector<int> keys;
    int expectedKey;
  } cases[] = {{{3, 1}, 1}, {{-2, 0}, -2}, {{0, -2, 0}, -2}, {{4}, 4}};
  for (const auto& c : cases) {
    clearExceptionStack();
    int line = 0;
    for (int key : c.keys) recordFileRead(key, "site", kHandlerFile, ++line);
    const ErrorString& last = lastRecordedError();
    // Comparing addresses shows that a reference into the record is returned, not a copy of the
    // entry.
    EXPECT_EQ(&last, &recordEntries().at(c.expectedKey).rbegin()->second) << c.expectedKey;
  }

  // Recordings under other keys do not move the reference.
  clearExceptionStack();
  recordFileRead(1, "site", kHandlerFile, 10);
  const ErrorString& last = lastRecordedError();
  for (int key = 2; key < 40; ++key) recordFileRead(key, "site", kHandlerFile, key);
  EXPECT_EQ(&lastRecordedError(), &last);
  EXPECT_EQ(last.getLine(), 10);
}

// An empty record gives an ErrorString with code UnknownError, no formats, no values, a null site
// and a null class name.
TEST_F(ExceptionRecord, LastRecordedErrorOnEmptyRecordStandsForNothing) {
  const ErrorString& nothing = lastRecordedError();
  EXPECT_EQ(nothing.getTemplate().getCode(), ErrorEnum::UnknownError);
  EXPECT_TRUE(nothing.getTemplate().getFormats().empty());
  EXPECT_TRUE(nothing.getValues().empty());
  EXPECT_EQ(nothing.getFunction(), nullptr);
  EXPECT_EQ(nothing.getFile(), nullptr);
  EXPECT_EQ(nothing.getLine(), 0);
  EXPECT_EQ(nothing.getClassName(), nullptr);
  // Reading lastRecordedError does not create a key.
  EXPECT_TRUE(recordEntries().empty());
}

TEST_F(ExceptionRecord, ClearEmptiesBothMapsAndStartsKeysAfresh) {
  recordFileRead(0, "a", kHandlerFile, 1);
  recordFileRead(0, "b", kHandlerFile, 2);
  recordFileRead(7, "c", kHandlerFile, 3);
  clearExceptionStack();
  EXPECT_TRUE(recordEntries().empty());
  EXPECT_TRUE(firstExceptions().empty());

  // After clearing, key 0 counts as new again, so its throw site returns at 0 and a new first
  // exception is kept.
  recordFileRead(0, "d", kHandlerFile, 4);
  ASSERT_EQ(recordEntries().at(0).size(), 2u);
  EXPECT_TRUE(hasSite(recordEntries().at(0).at(0), "unknown()", kFileTools, 162));
  EXPECT_EQ(firstExceptions().size(), 1u);
}

// An exception whose copy cannot be made, standing for memory running out during the clone.
class UncloneableError : public ExceptionI {
 public:
  UncloneableError() : ExceptionI("unknown()", "Tests/uncloneable", 9, ErrorEnum::Failed) {}
  ErrorEnum getErrorEnum() const override { return ErrorEnum::Failed; }
  ExceptionI* clone() const override { throw std::bad_alloc(); }
  const char* getClassName() const override { return "UncloneableError"; }
  const char* getGroupName() const override { return "Tests"; }
};

// Both entries of key 0 remain after the failed copy, but no first exception is stored. The next
// recording finishes, which it could not do if the failure had left the record held.
TEST_F(ExceptionRecord, FailedCloneKeepsEntriesAndReleasesTheLock) {
  UncloneableError error;
  EXPECT_THROW(recordException(error, 0, "site", kHandlerFile, 1), std::bad_alloc);
  EXPECT_EQ(recordEntries().at(0).size(), 2u);
  EXPECT_TRUE(firstExceptions().empty());
  // Would block forever if the write lock had been left taken.
  recordFileRead(1, "site", kHandlerFile, 2);
  EXPECT_EQ(recordEntries().at(1).size(), 2u);
}

// The report and lastRecordedError read the newest entry of every key, so running out of memory
// at any point of a first recording must not leave a key with an empty list.
TEST_F(ExceptionRecord, AllocationFailureLeavesNoEmptyList) {
  // One exception object is reused for every run; each run clears the record and then makes a
  // first recording under key 3.
  FileRead error("unknown()", kFileTools, 162);
  // Each run starts from an empty record; clearing it allocates nothing.
  const auto recordFirst = [&] {
    clearExceptionStack();
    recordException(error, 3, "site", kHandlerFile, 1);
    return true;
  };
  // After each run, every key that exists must hold at least one entry, whatever allocation made
  // the run fail.
  const int runsThatFailed = failingAllocation::sweep(recordFirst, [](const bool*, int failedAt) {
    for (const auto& [key, entries] : recordEntries())
      EXPECT_FALSE(entries.empty()) << "key " << key << " after " << failedAt << " allocations";
  });
  EXPECT_GE(runsThatFailed, 2) << "the recording allocates its list and its entries";
  // After the sweep, key 3 ends up with its throw site and catch site.
  EXPECT_EQ(recordEntries().at(3).size(), 2u);
}

// Eight threads each record 200 times under their own key and 200 times under shared key 0. The
// shared key therefore ends with 1 throw site plus 8 × 200 = 1600 catch sites.
TEST_F(ExceptionRecord, ConcurrentRecordingsLoseNoEntry) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 200;
  constexpr int kSharedKey = 0;
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 1; t <= kThreads; ++t) {
    // Each thread counts itself in on ready and spins until all eight have started.
    threads.emplace_back([t, &ready] {
      // Start together so that the recordings really overlap.
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i) {
        // The line value on the own key is the loop index, so the order can be checked later.
        recordFileRead(t, "own", kHandlerFile, i);
        // The line value on the shared key is the thread number, so the entries can be counted per
        // thread.
        recordFileRead(kSharedKey, "shared", kHandlerFile, t);
      }
    });
  }
  for (auto& thread : threads) thread.join();

  // The record holds the eight own keys plus the shared key, and each of them has a first
  // exception.
  ASSERT_EQ(recordEntries().size(), static_cast<std::size_t>(kThreads + 1));
  EXPECT_EQ(firstExceptions().size(), static_cast<std::size_t>(kThreads + 1));
  const auto& shared = recordEntries().at(kSharedKey);
  ASSERT_EQ(shared.size(), static_cast<std::size_t>(kThreads * kPerThread + 1));
  std::vector<int> perThread(kThreads + 1, 0);
  for (const auto& [number, entry] : shared) {
    // Entry 0 is the throw site, whose line is 162, so it is skipped; every other entry adds one
    // to the count of the thread its line names.
    if (number > 0) ++perThread.at(entry.getLine());
  }
  for (int t = 1; t <= kThreads; ++t) {
    EXPECT_EQ(perThread[t], kPerThread) << "thread " << t;
    const auto& own = recordEntries().at(t);
    ASSERT_EQ(own.size(), static_cast<std::size_t>(kPerThread + 1)) << "thread " << t;
    // Each thread's own catch sites keep their order.
    for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(own.at(i + 1).getLine(), i) << "thread " << t;
  }
}

}  // namespace
