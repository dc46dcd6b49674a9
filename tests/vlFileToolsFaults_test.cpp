// Failures the system cannot be made to produce on demand, injected by replacing readdir and
// the global allocation functions for this whole executable; both pass through until armed.

#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "vlEnumeratedSequence.h"
#include "vlErrorEnum.h"
#include "vlException.h"
#include "vlExceptionTemplate.h"
#include "vlFailingAllocation.h"
#include "vlFileTools.h"
#include "vlTempFolder.h"

namespace {

// readdir fails with EIO once this many entries that are not folders have been returned;
// negative: never.
int filesBeforeReadError = -1;

}  // namespace

extern "C" dirent* readdir(DIR* dir) {
  using Readdir = dirent* (*)(DIR*);
  static const auto systemReaddir = reinterpret_cast<Readdir>(dlsym(RTLD_NEXT, "readdir"));
  if (filesBeforeReadError == 0) {
    errno = EIO;
    return nullptr;
  }
  dirent* entry = systemReaddir(dir);
  if (entry != nullptr && entry->d_type != DT_DIR && filesBeforeReadError > 0)
    --filesBeforeReadError;
  return entry;
}

namespace {

class FileToolsFaults : public ::testing::Test {
 protected:
  void TearDown() override { filesBeforeReadError = -1; }

  const TempFolder temp;
  const std::string root = temp.path();
};

TEST_F(FileToolsFaults, ReadErrorWhileListingIsAFailure) {
  const std::set<std::string> files{"f1", "f2", "f3", "f4", "f5"};
  for (const auto& name : files) std::ofstream(root + "/" + name);
  for (int before : {0, 2}) {
    std::vector<std::string> names{"keep"};
    filesBeforeReadError = before;
    EXPECT_FALSE(Valmera::File::listFiles(root, names, "")) << before;
    filesBeforeReadError = -1;
    // The names read before the failure stay appended.
    ASSERT_EQ(names.size(), 1u + before) << before;
    EXPECT_EQ(names.front(), "keep");
    const std::set<std::string> found(names.begin() + 1, names.end());
    EXPECT_EQ(found.size(), names.size() - 1) << before;
    for (const auto& name : found) EXPECT_EQ(files.count(name), 1u) << name;
  }
}

// The number of descriptors this process has open, the one that reads them included.
int openDescriptors() {
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(folder))
    if (entry->d_name[0] != '.') ++count;
  closedir(folder);
  return count;
}

// A long-running application lists and scans folders all day: every call gives back the
// descriptor of the folder it read, also when the read fails part-way or the folder is missing.
TEST_F(FileToolsFaults, EveryListingAndScanClosesItsFolder) {
  const std::string frames = root + "/frames";
  std::filesystem::create_directory(frames);
  for (const char* name : {"shot.0001.tif", "shot.0002.tif", "shot.0003.tif"})
    std::ofstream(frames + "/" + name);
  const std::string missing = root + "/missing";
  const struct {
    const char* name;
    int filesBeforeReadError;
    std::function<void()> call;
  } cases[] = {
      {"listFiles", -1,
       [&] {
         std::vector<std::string> names;
         EXPECT_TRUE(Valmera::File::listFiles(frames, names, ".tif"));
       }},
      {"listFiles, read error", 1,
       [&] {
         std::vector<std::string> names;
         EXPECT_FALSE(Valmera::File::listFiles(frames, names, ""));
       }},
      {"listFiles, missing folder", -1,
       [&] {
         std::vector<std::string> names;
         EXPECT_FALSE(Valmera::File::listFiles(missing, names, ""));
       }},
      {"# sequence", -1,
       [&] { EXPECT_EQ(Valmera::File::EnumeratedSequence(frames + "/shot.#.tif").last, 3); }},
      {"# sequence, read error", 1,
       [&] { Valmera::File::EnumeratedSequence(frames + "/shot.#.tif"); }},
      {"# sequence, missing folder", -1,
       [&] {
         EXPECT_THROW(Valmera::File::EnumeratedSequence(missing + "/shot.#.tif"),
                      Valmera::Exceptions::File::FileOpen);
       }},
      {"% sequence", -1,
       [&] { EXPECT_EQ(Valmera::File::EnumeratedSequence(frames + "/shot.%04d.tif").last, 3); }},
      {"% sequence, read error", 1,
       [&] { Valmera::File::EnumeratedSequence(frames + "/shot.%04d.tif"); }},
  };
  // Once each first: the test framework and the sanitizers may open descriptors of their own
  // on first use.
  for (const auto& c : cases) {
    filesBeforeReadError = c.filesBeforeReadError;
    c.call();
    filesBeforeReadError = -1;
  }
  for (const auto& c : cases) {
    const int before = openDescriptors();
    ASSERT_GT(before, 0) << "cannot read /proc/self/fd";
    for (int call = 0; call < 10; ++call) {
      filesBeforeReadError = c.filesBeforeReadError;
      c.call();
      filesBeforeReadError = -1;
    }
    EXPECT_EQ(openDescriptors(), before) << c.name;
  }
}

void reportTerminate() {
  std::fputs("terminate reached\n", stderr);
  std::_Exit(3);
}

// Building a file exception copies its code's template; when that allocation fails, the
// bad_alloc must not leave readBytes or writeBytes in place of their own class.
TEST_F(FileToolsFaults, FailureToBuildTheFileErrorTerminates) {
  using Valmera::Errors::ErrorEnum;
  Valmera::Errors::Template failed(ErrorEnum::Failed);
  failed.addFormat("Failed");
  Valmera::Errors::registerTemplate(failed);

  const std::string path = root + "/bytes";
  std::ofstream(path) << "abcd";
  FILE* stream = std::fopen(path.c_str(), "r");
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(std::fputc('x', stream), EOF);  // sets the error indicator: the stream is read-only
  char buffer[4];
  const struct {
    const char* name;
    std::function<void()> transfer;
  } cases[] = {
      {"readBytes", [&] { Valmera::File::readBytes(buffer, sizeof buffer, stream); }},
      {"writeBytes", [&] { Valmera::File::writeBytes("wxyz", 4, stream); }},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          std::set_terminate(reportTerminate);
          failingAllocation::failAll = true;
          try {
            c.transfer();
          } catch (...) {
            std::fputs("an exception left the call\n", stderr);
          }
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(3), "terminate reached")
        << c.name;
  }
  std::fclose(stream);
}

}  // namespace
