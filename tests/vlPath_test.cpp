/*
 * Checks the Valmera::String path helpers against tables of inputs and expected results; each loop
 * names the failing input in its message, and the cases fix edge behaviour for leading dots,
 * repeated slashes, empty paths and embedded NULs.
 */
#include "vlPath.h"

#include <gtest/gtest.h>

#include <string>

using namespace Valmera::String;

TEST(ExtensionOf, DotSeparator) {
  const struct {
    const char* path;
    const char* ext;
  } cases[] = {
      {"shot.0001.tif", ".tif"},
      {"archive.tar.gz", ".gz"},
      {"name.", "."},
      {"name", ""},
      {"dir.d/name", ""},
      {"dir.d/name.txt", ".txt"},
      {"./name", ""},
      {".profile", ""},
      {"..profile", ""},
      {".", ""},
      {"..", ""},
      {".a.b", ".b"},
      {"..a.b", ".b"},
      {"dir/.profile", ".profile"},
      // Only the start of the whole path counts as leading, not the start of the base name.
      {"/.profile", ".profile"},
      {"", ""},
  };
  // With '.', a dot that has only dots before it from the path's start is no extension, so "..a.b"
  // gives ".b" but "..profile" gives nothing; a dot before the last '/' never counts.
  for (const auto& c : cases) EXPECT_EQ(extensionOf(c.path, '.'), c.ext) << c.path;
}

TEST(ExtensionOf, OtherSeparatorsHaveNoLeadingRule) {
  const struct {
    const char* path;
    char separator;
    const char* ext;
  } cases[] = {
      {"shot_v2_final", '_', "_final"},
      {"_take", '_', "_take"},
      {"take_1/shot", '_', ""},
      {"a/b", '/', ""},
  };
  // Here a separator at the very start counts, so "_take" is all extension, while a '/' after the
  // last separator still gives "".
  for (const auto& c : cases)
    EXPECT_EQ(extensionOf(c.path, c.separator), c.ext) << c.path << " with " << c.separator;
}

TEST(BaseAndDirName, SplitAtLastSlash) {
  const struct {
    const char* path;
    const char* base;
    const char* dir;
  } cases[] = {
      {"a/b/c.txt", "c.txt", "a/b"},
      {"c.txt", "c.txt", "."},
      {"/c.txt", "c.txt", "/"},
      {"/", "", "/"},
      {"a/", "", "a"},
      {"a/b/", "", "a/b"},
      {"//a", "a", "/"},
      {"a//b", "b", "a/"},
      {"", "", "."},
  };
  // dirName drops only the last '/' and what follows, so "a//b" keeps "a/"; a leading slash alone
  // stays "/", and a path without one gives ".".
  for (const auto& c : cases) {
    EXPECT_EQ(baseName(c.path), c.base) << c.path;
    EXPECT_EQ(dirName(c.path), c.dir) << c.path;
  }
}

TEST(PathFunctions, StopAtNul) {
  using namespace std::string_literals;
  const struct {
    std::string path;
    const char* ext;
    const char* base;
    const char* dir;
  } cases[] = {
      {"a/b.c\0/d.e"s, ".c", "b.c", "a"},
      {"name\0.txt"s, "", "name", "."},
      {"\0/x.y"s, "", "", "."},
  };
  // Each function reads the string only up to its first NUL, so "name\0.txt" acts as "name".
  for (const auto& c : cases) {
    EXPECT_EQ(extensionOf(c.path, '.'), c.ext) << c.path.c_str();
    EXPECT_EQ(baseName(c.path), c.base) << c.path.c_str();
    EXPECT_EQ(dirName(c.path), c.dir) << c.path.c_str();
  }
}

TEST(RemoveExtension, CutsTheDotExtension) {
  const struct {
    const char* path;
    const char* result;
  } cases[] = {
      {"shot.0001.tif", "shot.0001"}, {"name", "name"},         {"name.", "name"},
      {".profile", ".profile"},       {"dir/.profile", "dir/"}, {"dir.d/name", "dir.d/name"},
  };
  // As in extensionOf, ".profile" at the path's start is kept whole, but after "dir/" it is cut.
  for (const auto& c : cases) EXPECT_EQ(removeExtension(c.path), c.result) << c.path;
}

TEST(CutAtLast, CutsBeforeLastOccurrence) {
  const struct {
    const char* text;
    const char* part;
    const char* result;
  } cases[] = {
      {"a-b-c", "-", "a-b"}, {"abcabc", "bc", "abca"}, {"abc", "x", "abc"},
      {"abc", "", "abc"},    {"abc", "abc", ""},
  };
  // An empty or absent part leaves the text whole; otherwise the result ends just before the last
  // occurrence, so "abcabc" at "bc" gives "abca".
  for (const auto& c : cases)
    EXPECT_EQ(cutAtLast(c.text, c.part), c.result) << c.text << " at " << c.part;
}
