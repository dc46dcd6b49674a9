#include "vlFileTools.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "vlErrorEnum.h"
#include "vlException.h"
#include "vlFileState.h"
#include "vlSiteCheck.h"
#include "vlTempFolder.h"
#include "vlTestProcess.h"

namespace {

namespace fs = std::filesystem;
using Valmera::Errors::ErrorEnum;
using Valmera::Exceptions::ExceptionI;
using Valmera::Exceptions::File::FileRead;
using Valmera::Exceptions::File::FileWrite;
using namespace Valmera::File;

class FileToolsTest : public ::testing::Test {
 protected:
  std::string at(const std::string& name) const { return root + "/" + name; }

  void write(const std::string& name, const std::string& content = "") const {
    std::ofstream(at(name)) << content;
  }

  const TempFolder temp;
  const std::string root = temp.path();
};

// Every path below `folder`, relative to it, links not followed.
std::set<std::string> treeOf(const std::string& folder) {
  std::set<std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    tree.insert(fs::relative(entry.path(), folder).string());
  return tree;
}

TEST_F(FileToolsTest, ExistsAndIsDirectoryFollowLinks) {
  write("file");
  fs::create_directory(at("folder"));
  fs::create_symlink(at("missing"), at("dangling"));
  fs::create_symlink(at("folder"), at("toFolder"));
  fs::create_symlink(at("file"), at("toFile"));
  const struct {
    const char* name;
    bool exists, isDirectory;
  } cases[] = {
      {"file", true, false},      {"folder", true, true},   {"missing", false, false},
      {"dangling", false, false}, {"toFolder", true, true}, {"toFile", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exists(at(c.name)), c.exists) << c.name;
    EXPECT_EQ(isDirectory(at(c.name)), c.isDirectory) << c.name;
  }
}

// The answers are those of the user that runs the body, which owns the files unless the test
// runs as root; the other classes have the opposite permissions.
TEST_F(FileToolsTest, AccessTestsAnswerForTheRealUser) {
  ASSERT_EQ(chmod(root.c_str(), 0755), 0);
  const struct {
    mode_t bits;
    const char* answers;  // readable, writable, both
  } cases[] = {{04, "r--"}, {02, "-w-"}, {06, "rwb"}, {00, "---"}};
  for (const auto& c : cases) {
    const std::string path = at("mode" + std::to_string(c.bits));
    write("mode" + std::to_string(c.bits));
    ASSERT_EQ(chmod(path.c_str(), modeGiving(c.bits)), 0);
    const std::string answers = withoutRoot([&] {
      return std::string{isReadable(path) ? 'r' : '-', isWritable(path) ? 'w' : '-',
                         isReadWritable(path) ? 'b' : '-'};
    });
    EXPECT_EQ(answers, c.answers) << "mode " << std::oct << modeGiving(c.bits);
  }
  EXPECT_FALSE(isReadable(at("missing")));
  EXPECT_FALSE(isWritable(at("missing")));
  EXPECT_FALSE(isReadWritable(at("missing")));
}

TEST_F(FileToolsTest, MakeReadWritableSetsExactly0666) {
  fs::create_directory(at("folder"));
  ASSERT_EQ(chmod(at("folder").c_str(), 07755), 0);
  write("file");
  ASSERT_EQ(chmod(at("file").c_str(), 0700), 0);
  for (const char* name : {"folder", "file"}) {
    EXPECT_TRUE(makeReadWritable(at(name))) << name;
    EXPECT_EQ(modeOf(at(name)), 0666u) << name;
  }
  EXPECT_FALSE(makeReadWritable(at("missing")));
}

TEST_F(FileToolsTest, MakeDirectoryOnExistingPaths) {
  fs::create_directory(at("folder"));
  ASSERT_EQ(chmod(at("folder").c_str(), 0700), 0);
  write("file");
  EXPECT_TRUE(makeDirectory(at("folder")));
  EXPECT_EQ(modeOf(at("folder")), 0700u) << "an existing folder keeps its mode";
  EXPECT_TRUE(makeDirectory(at("file"))) << "a read-writable file answers true";
  EXPECT_FALSE(isDirectory(at("file")));
  EXPECT_FALSE(makeDirectory(""));
  EXPECT_FALSE(makeDirectory(at("file/below")));
  EXPECT_EQ(treeOf(root), (std::set<std::string>{"folder", "file"}));
}

// Each path must become exactly the folders it names; a shell would have run the commands in
// them, expanded the patterns to "existing", or taken "-..." for options.
TEST_F(FileToolsTest, MakeDirectoryTakesEveryCharacterAsPartOfAName) {
  const struct {
    const char* path;
    std::set<std::string> made;
  } cases[] = {
      {"My Shots/Take 2", {"My Shots", "My Shots/Take 2"}},
      {"a  b c", {"a  b c"}},
      {"a;touch marker", {"a;touch marker"}},
      {"$(touch marker)", {"$(touch marker)"}},
      {"`touch marker`", {"`touch marker`"}},
      {"a|touch marker", {"a|touch marker"}},
      {"a && touch marker", {"a && touch marker"}},
      {">marker", {">marker"}},
      {"it's \"quoted\"", {"it's \"quoted\""}},
      {"back\\slash", {"back\\slash"}},
      {"tab\there", {"tab\there"}},
      {"line\nbreak", {"line\nbreak"}},
      {"*", {"*"}},
      {"?xisting", {"?xisting"}},
      {"[e]xisting", {"[e]xisting"}},
      {"{x,y}", {"{x,y}"}},
      {"#hash", {"#hash"}},
      {"-rf", {"-rf"}},
      {"--/-m", {"--", "--/-m"}},
      {"~", {"~"}},
      {"~/x", {"~", "~/x"}},
      {"trailing//", {"trailing"}},
      {"./a//b/", {"a", "a/b"}},
      {"a/../c", {"a", "c"}},
  };
  const fs::path startFolder = fs::current_path();
  int number = 0;
  for (const auto& c : cases) {
    const std::string folder = at(std::to_string(number++));
    fs::create_directories(folder + "/existing");
    fs::current_path(folder);  // so that "~", "-" and patterns stand at the start of a word
    EXPECT_TRUE(makeDirectory(c.path)) << c.path;
    fs::current_path(startFolder);
    std::set<std::string> expected = c.made;
    expected.insert("existing");
    EXPECT_EQ(treeOf(folder), expected) << c.path;
  }
}

// The last folder gets 0777 both when it is the only one missing, the common call, and when
// folders above it are made too.
TEST_F(FileToolsTest, MakeDirectoryModesFollowMkdirP) {
  const struct {
    mode_t umask, upper;
  } cases[] = {{022, 0755}, {027, 0750}, {0, 0777}, {0277, 0700}, {0777, 0300}};
  int number = 0;
  for (const auto& c : cases) {
    const std::string top = at(std::to_string(number++));
    fs::create_directory(top);
    ASSERT_EQ(chmod(top.c_str(), 0700), 0);
    const mode_t saved = umask(c.umask);
    const bool madeOne = makeDirectory(top + "/one");
    const bool made = makeDirectory(top + "/a/b/c");
    umask(saved);
    EXPECT_TRUE(madeOne) << std::oct << c.umask;
    EXPECT_EQ(modeOf(top + "/one"), 0777u) << "umask " << std::oct << c.umask;
    EXPECT_TRUE(made) << std::oct << c.umask;
    EXPECT_EQ(modeOf(top), 0700u) << "existing, umask " << std::oct << c.umask;
    EXPECT_EQ(modeOf(top + "/a"), c.upper) << "umask " << std::oct << c.umask;
    EXPECT_EQ(modeOf(top + "/a/b"), c.upper) << "umask " << std::oct << c.umask;
    EXPECT_EQ(modeOf(top + "/a/b/c"), 0777u) << "umask " << std::oct << c.umask;
  }
}

// The body may list but not write the temporary folder, and may not search "closed".
TEST_F(FileToolsTest, WithoutPermissionNothingIsMadeOrListed) {
  fs::create_directory(at("closed"));
  write("closed/file");
  ASSERT_EQ(chmod(at("closed/file").c_str(), 0644), 0);
  ASSERT_EQ(chmod(at("closed").c_str(), modeGiving(0)), 0);
  ASSERT_EQ(chmod(root.c_str(), modeGiving(05)), 0);
  const std::string problems = withoutRoot([&] {
    std::string found;
    if (makeDirectory(at("new/deeper"))) found += " made new/deeper;";
    if (makeReadWritable(at("closed/file"))) found += " changed closed/file;";
    std::vector<std::string> names{"keep"};
    if (listFiles(at("closed"), names, "")) found += " listed closed;";
    if (names != std::vector<std::string>{"keep"}) found += " names changed;";
    return found;
  });
  ASSERT_EQ(chmod(root.c_str(), 0700), 0);
  ASSERT_EQ(chmod(at("closed").c_str(), 0700), 0);
  EXPECT_EQ(problems, "");
  EXPECT_EQ(treeOf(root), (std::set<std::string>{"closed", "closed/file"}));
  EXPECT_EQ(modeOf(at("closed/file")), 0644u);
}

// Whether this process may change the mode of files it does not own (CAP_FOWNER in its effective
// set), as a user given capabilities may; true when that cannot be read.
bool mayChangeAnyMode() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("CapEff:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> 3 & 1) != 0;
  return true;
}

// Only the owner may change a file's mode. Root makes a file of its own for nobody to try; an
// ordinary user can make no file of another user's, so it tries the root folder, which must come
// through unchanged. A system folder is never handed to a process that could change it.
TEST_F(FileToolsTest, MakeReadWritableRefusesAnotherUsersFile) {
  std::string target = "/";
  if (runsAsRoot()) {
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    write("rootsFile");
    ASSERT_EQ(chmod(at("rootsFile").c_str(), 0644), 0);
    target = at("rootsFile");
  } else if (mayChangeAnyMode()) {
    GTEST_SKIP() << "this user may change the mode of any file";
  }
  const struct stat before = statusOf(target);
  if (before.st_uid == unprivilegedUser()) GTEST_SKIP() << target << " is this user's own";
  EXPECT_EQ(withoutRoot([&] { return makeReadWritable(target) ? "changed" : ""; }), "");
  const struct stat after = statusOf(target);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << target;
  EXPECT_TRUE(after.st_ctim.tv_sec == before.st_ctim.tv_sec &&
              after.st_ctim.tv_nsec == before.st_ctim.tv_nsec)
      << target << ": its status changed";
}

class ListFilesTest : public FileToolsTest {
 protected:
  void SetUp() override {
    fs::create_directory(at("list"));
    for (const char* name : {"list/b.tif", "list/a.TIF", "list/c.jpg", "list/.profile"})
      write(name);
    fs::create_directory(at("list/d.tif"));
    fs::create_symlink(at("list/missing.tif"), at("list/gone.tif"));
    fs::create_symlink(at("list/d.tif"), at("list/toFolder.tif"));
  }
};

TEST_F(ListFilesTest, AppendsFilesThatMatchTheExtension) {
  const struct {
    const char* extension;
    std::vector<std::string> names;
  } cases[] = {
      {"", {".profile", "a.TIF", "b.tif", "c.jpg", "gone.tif"}},
      {".tif", {"b.tif", "gone.tif"}},
      {".TIF", {"a.TIF"}},
      {"tif", {}},
      {".profile", {}},
  };
  // A trailing "/" doubles the "/" in the paths that the links are tested by.
  for (const std::string& folder : {at("list"), at("list/")}) {
    for (const auto& c : cases) {
      std::vector<std::string> names{"keep"};
      EXPECT_TRUE(listFiles(folder, names, c.extension)) << folder << " " << c.extension;
      ASSERT_FALSE(names.empty());
      EXPECT_EQ(names.front(), "keep");
      std::sort(names.begin() + 1, names.end());
      EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()), c.names)
          << folder << " " << c.extension;
    }
  }
}

TEST_F(ListFilesTest, NeverClearsTheVector) {
  std::vector<std::string> names;
  ASSERT_TRUE(listFiles(at("list"), names, ".jpg"));
  ASSERT_TRUE(listFiles(at("list"), names, ".jpg"));
  EXPECT_EQ(names, (std::vector<std::string>{"c.jpg", "c.jpg"}));
}

TEST_F(ListFilesTest, UnopenableFolderLeavesTheVectorAlone) {
  for (const char* name : {"missing", "list/b.tif", ""}) {
    std::vector<std::string> names{"keep"};
    EXPECT_FALSE(listFiles(name[0] ? at(name) : "", names, "")) << name;
    EXPECT_EQ(names, std::vector<std::string>{"keep"}) << name;
  }
}

// A stream over a file that holds `content`, opened with `mode`; closed by the fixture.
class BytesTest : public FileToolsTest {
 protected:
  FILE* open(const std::string& content, const char* mode) {
    write("bytes", content);
    stream = fopen(at("bytes").c_str(), mode);
    EXPECT_NE(stream, nullptr);
    return stream;
  }
  void TearDown() override {
    if (stream) fclose(stream);
  }

  FILE* stream = nullptr;
};

void expectFileError(const ExceptionI& error, const char* className, int line) {
  EXPECT_STREQ(error.getClassName(), className);
  EXPECT_EQ(error.getErrorEnum(), ErrorEnum::Failed);
  const auto& text = error.getErrorString();
  EXPECT_EQ(text.getTemplate().getCode(), ErrorEnum::Failed);
  EXPECT_TRUE(hasSite(text, "unknown()", "Core/File/src/vlFileTools", line));
  EXPECT_TRUE(text.getValues().empty());
}

TEST_F(BytesTest, SizeZeroTouchesNothing) {
  // A null stream would crash any call that looked at it.
  EXPECT_EQ(readBytes(nullptr, 0, nullptr), 0u);
  EXPECT_EQ(writeBytes(nullptr, 0, nullptr), 0u);
  FILE* failed = open("abcd", "r");
  ASSERT_EQ(fputc('x', failed), EOF);
  ASSERT_TRUE(ferror(failed));
  char buffer[4] = {};
  EXPECT_EQ(readBytes(buffer, 0, failed), 0u);
}

TEST_F(BytesTest, ShortReadsAndTheEndGiveZeroWithoutThrowing) {
  FILE* in = open("abcdefg", "r");
  char buffer[4] = {};
  EXPECT_EQ(readBytes(buffer, 4, in), 1u);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(readBytes(buffer, 4, in), 0u);
  EXPECT_EQ(std::string(buffer, 3), "efg") << "the bytes of a short read are kept";
  EXPECT_EQ(readBytes(buffer, 4, in), 0u);
  EXPECT_TRUE(feof(in));
  EXPECT_FALSE(ferror(in));
}

TEST_F(BytesTest, ReadThrowsWhileTheErrorIndicatorIsSet) {
  FILE* in = open("abcd", "r");
  ASSERT_EQ(fputc('x', in), EOF);  // sets the indicator: the stream is read-only
  char buffer[4] = {};
  try {
    readBytes(buffer, 4, in);
    ADD_FAILURE() << "no FileRead";
  } catch (const FileRead& error) {
    expectFileError(error, "FileRead", 162);
  }
  EXPECT_EQ(std::string(buffer, 4), "abcd") << "the read itself succeeded";
  EXPECT_TRUE(ferror(in)) << "the indicator is left set";
}

TEST_F(BytesTest, WritesOneItem) {
  FILE* out = open("", "w+");
  EXPECT_EQ(writeBytes("abcd", 4, out), 1u);
  rewind(out);
  char buffer[4] = {};
  EXPECT_EQ(readBytes(buffer, 4, out), 1u);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
}

TEST_F(BytesTest, WriteToAReadOnlyStreamThrows) {
  FILE* in = open("abcd", "r");
  try {
    writeBytes("wxyz", 4, in);
    ADD_FAILURE() << "no FileWrite";
  } catch (const FileWrite& error) {
    expectFileError(error, "FileWrite", 174);
  }
}

}  // namespace
