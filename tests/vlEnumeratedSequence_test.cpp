// Numbered file sequences on disk: folder scans, the "#" padding, scanRange and allFramesExist,
// each on a real temporary folder. No expectation depends on the order a folder lists entries.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "vlDefaultTemplates.h"
#include "vlEnumeratedSequence.h"
#include "vlException.h"
#include "vlSiteCheck.h"
#include "vlTempFolder.h"

namespace {

using Valmera::File::EnumeratedSequence;
using Valmera::File::EnumeratedSpec;
using Valmera::File::PaddedEnumeratedSpec;

struct FrameRange {
  int first;
  int last;
  int step;
  bool all;  // allFramesExist's answer
};

void expectRanges(const EnumeratedSpec& spec, const std::vector<FrameRange>& ranges) {
  for (const FrameRange& r : ranges)
    EXPECT_EQ(spec.allFramesExist(r.first, r.last, r.step), r.all)
        << r.first << ", " << r.last << ", " << r.step;
}

class SequenceFolder : public ::testing::Test {
 protected:
  // Makes the folder `name` under the root with the given entries; an entry ending in "/" is
  // made as a folder. Returns the folder's path.
  std::string folder(const std::string& name, const std::vector<std::string>& entries) {
    const std::string path = root + "/" + name;
    std::filesystem::create_directories(path);
    for (const std::string& entry : entries) {
      if (entry.back() == '/') {
        std::filesystem::create_directory(path + "/" + entry);
      } else {
        const int fd = ::open((path + "/" + entry).c_str(), O_CREAT | O_WRONLY, 0644);
        EXPECT_GE(fd, 0) << entry;
        ::close(fd);
      }
    }
    return path;
  }

  // A folder of shot.0001.tif to shot.0010.tif.
  std::string tenFrames() {
    return folder("sh01", {"shot.0001.tif", "shot.0002.tif", "shot.0003.tif", "shot.0004.tif",
                           "shot.0005.tif", "shot.0006.tif", "shot.0007.tif", "shot.0008.tif",
                           "shot.0009.tif", "shot.0010.tif", "shot.tif", "other.0004.jpg"});
  }

  TempFolder temp;
  const std::string root = temp.path();
};

TEST_F(SequenceFolder, FourDigitFramesInEveryNotation) {
  const std::string dir = tenFrames();
  for (const char* base : {"shot.#.tif", "shot.@@@@.tif", "shot.%04d.tif"}) {
    const EnumeratedSequence sequence(dir + "/" + base);
    EXPECT_EQ(sequence.first, 1) << base;
    EXPECT_EQ(sequence.last, 10) << base;
    EXPECT_EQ(sequence.padding, 4) << base;
    EXPECT_EQ(sequence.frameName(3), dir + "/shot.0003.tif") << base;
  }
}

TEST_F(SequenceFolder, HashPaddingIsTheShortestRun) {
  const struct {
    const char* name;
    std::vector<std::string> entries;
    int first;
    int last;
    int padding;
  } cases[] = {
      {"mixed", {"shot.9.tif", "shot.10.tif"}, 9, 10, 1},
      {"shorter", {"shot.998.tif", "shot.1000.tif"}, 998, 1000, 3},
      {"negative", {"shot.-5.tif", "shot.3.tif"}, -5, 3, 1},
      {"sign", {"shot.-5.tif", "shot.0003.tif"}, -5, 3, 2},  // the sign is counted
      {"blank", {"shot. 42.tif"}, 42, 42, 3},
      // The text after the number is not compared; .tif missing, the run goes to the end.
      {"other", {"shot.12.jpg"}, 12, 12, 6},
      {"subfolder", {"shot.0020.tif/"}, 20, 20, 4},
      {"ints", {"shot.-2147483648.tif", "shot.2147483647.tif"}, INT_MIN, INT_MAX, 10},
      {"overflow", {"shot.2147483648.tif", "shot.-99999999999.tif", "shot.07.tif"}, 7, 7, 2},
      {"nomatch", {"shot.x.tif", "shot.tif", "take.5.tif"}, INT_MAX, INT_MIN, -1},
      {"empty", {}, INT_MAX, INT_MIN, -1},
  };
  for (const auto& c : cases) {
    const EnumeratedSequence sequence(folder(c.name, c.entries) + "/shot.#.tif");
    EXPECT_EQ(sequence.first, c.first) << c.name;
    EXPECT_EQ(sequence.last, c.last) << c.name;
    EXPECT_EQ(sequence.padding, c.padding) << c.name;
  }
}

// A blank in the text before the "#" matches any run of white space, so a name can be shorter
// than that text: its run starts where the text's match ends, never past the name's end.
TEST_F(SequenceFolder, HashHeadWithWhiteSpace) {
  const std::string dir = folder("blank", {"ab7.tif", "a  b0010.tif"});
  const EnumeratedSequence sequence(dir + "/a        b#.tif");  // ab7.tif is shorter than "a b"
  EXPECT_EQ(sequence.first, 7);
  EXPECT_EQ(sequence.last, 10);
  EXPECT_EQ(sequence.padding, 1);
}

TEST_F(SequenceFolder, WidthOfAtSignsLimitsTheNumber) {
  const EnumeratedSequence sequence(folder("wide", {"shot.12345.tif"}) + "/shot.@@@@.tif");
  EXPECT_EQ(sequence.first, 1234);
  EXPECT_EQ(sequence.last, 1234);
}

// "%" in a spec other than its frame field is a plain character in every scan: nothing may
// read it as a conversion.
TEST_F(SequenceFolder, PercentOutsideTheFieldIsPlainText) {
  const std::string dir = folder(
      "percent", {"a%s.5.tif", "a%s.12.tif", "abc.7.tif", "x%n0007.tif", "x%n%s.tif", "%s0003"});
  const EnumeratedSequence hash(dir + "/a%s.#.tif");
  EXPECT_EQ(hash.first, 5);
  EXPECT_EQ(hash.last, 12);
  EXPECT_EQ(hash.padding, 1);

  const EnumeratedSequence printf(dir + "/x%n%04d.tif");
  EXPECT_EQ(printf.first, 7);
  EXPECT_EQ(printf.last, 7);

  int first = 0;
  int last = 0;
  EXPECT_TRUE(EnumeratedSpec::scanRange(dir + "/%s%d", first, last));
  EXPECT_EQ(first, 3);
  // A last "%" that is no frame field matches nothing.
  for (const char* format : {"/%s", "/a%s.%d%n", "/x%n%[a]", "/%ld", "/%2147483648d"}) {
    EXPECT_FALSE(EnumeratedSpec::scanRange(dir + format, first, last)) << format;
    EXPECT_EQ(first, INT_MAX) << format;
    EXPECT_EQ(last, INT_MIN) << format;
  }
}

TEST_F(SequenceFolder, MissingFolder) {
  const std::string missing = root + "/missing";
  try {
    EnumeratedSequence sequence(missing + "/shot.#.tif");
    FAIL() << "no exception";
  } catch (const Valmera::Exceptions::File::FileOpen& error) {
    const auto& errorString = error.getErrorString();
    EXPECT_TRUE(hasSite(errorString, "unknown()", "Core/File/src/vlFileTools", 455));
    EXPECT_EQ(error.getErrorEnum(), Valmera::Errors::ErrorEnum::Failed);
    const auto& values = errorString.getValues();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values.at(0).getType(), Valmera::Value::ValueType::CString);
    EXPECT_STREQ(values.at(0).cStringValue, "Cannot find directory in file spec ");
    EXPECT_EQ(values.at(1).getType(), Valmera::Value::ValueType::String);
    EXPECT_EQ(values.at(1).stringValue, missing + "/shot.#.tif");
  }

  for (const char* base : {"shot.@@@@.tif", "shot.%04d.tif", "shot.tif"}) {
    const EnumeratedSequence sequence(missing + "/" + base);
    EXPECT_EQ(sequence.first, INT_MAX) << base;
    EXPECT_EQ(sequence.last, INT_MIN) << base;
  }

  int first = 5;
  int last = 6;
  EXPECT_FALSE(EnumeratedSpec::scanRange(missing + "/shot.%d.tif", first, last));
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 6);
}

TEST(MissingFolderMessage, ReadsWithDefaultTemplates) {
  Valmera::Errors::registerDefaultTemplates();
  try {
    EnumeratedSequence sequence("/nonexistent-vlEnumeratedSequence/shot.#.tif");
    FAIL() << "no exception";
  } catch (const Valmera::Exceptions::ExceptionI& error) {
    EXPECT_EQ(error.getErrorString().getString(),
              "Failed to 'Cannot find directory in file spec ' "
              "'/nonexistent-vlEnumeratedSequence/shot.#.tif'");
  }
}

TEST_F(SequenceFolder, NotASequenceIsNotScanned) {
  const EnumeratedSequence sequence(tenFrames() + "/shot.tif");
  EXPECT_EQ(sequence.type, EnumeratedSpec::SpecType::None);
  EXPECT_EQ(sequence.first, INT_MAX);
  EXPECT_EQ(sequence.last, INT_MIN);
}

TEST_F(SequenceFolder, ScanRangeReadsTheLargestIntAsNoneFound) {
  int first = 0;
  int last = 0;
  EXPECT_FALSE(EnumeratedSpec::scanRange(folder("f", {"shot.2147483647.tif"}) + "/shot.%d.tif",
                                         first, last));
  EXPECT_EQ(first, INT_MAX);
  EXPECT_EQ(last, INT_MAX);
}

TEST_F(SequenceFolder, AllFramesExist) {
  const PaddedEnumeratedSpec spec(tenFrames() + "/shot.@@@@.tif", -1);
  const std::vector<FrameRange> ranges = {
      {1, 10, 1, true},   {1, 10, 4, false},  // 1, 5, 9, 13: 13 is missing
      {10, 1, -3, true},                      // 10, 7, 4, 1
      {10, 1, -4, false},                     // 10, 6, 2, -2
      {10, 1, 1, true},   {1, 10, -1, true},  // the first frame alone
      {3, 100, 0, true},  {11, 1, 0, false}, {0, 10, 1, false}, {11, 20, -1, false},
  };
  expectRanges(spec, ranges);
}

TEST_F(SequenceFolder, AllFramesExistCountsAnyEntryAndNonSequences) {
  const std::string dir = folder("kinds", {"shot.0020.tif/", "plain.tif"});
  EXPECT_TRUE(PaddedEnumeratedSpec(dir + "/shot.@@@@.tif", -1).allFramesExist(20, 20, 1));
  // Not a sequence: the whole text names the one file tested for every frame.
  EXPECT_TRUE(PaddedEnumeratedSpec(dir + "/plain.tif", -1).allFramesExist(-3, 1000, 7));
  EXPECT_FALSE(PaddedEnumeratedSpec(dir + "/gone.tif", -1).allFramesExist(1, 1, 1));
  // One status call answers the whole range: one per frame would take hours here.
  EXPECT_TRUE(PaddedEnumeratedSpec(dir + "/plain.tif", -1).allFramesExist(INT_MIN, INT_MAX, 1));
  EXPECT_FALSE(PaddedEnumeratedSpec(dir + "/gone.tif", -1).allFramesExist(INT_MIN, INT_MAX, 1));
}

// The loop stops where the next frame would leave the int range, instead of wrapping round.
TEST_F(SequenceFolder, AllFramesExistAtTheEndsOfTheIntRange) {
  const std::string dir =
      folder("ends", {"e.2147483646", "e.2147483647", "e.-2147483648", "e.-2147483647"});
  const PaddedEnumeratedSpec spec(dir + "/e.#", -1);
  const std::vector<FrameRange> ranges = {
      {INT_MAX - 1, INT_MAX, 1, true},       {INT_MAX - 1, INT_MAX, 3, true},
      {INT_MAX - 1, INT_MAX, INT_MAX, true}, {INT_MAX, INT_MAX, 5, true},
      {INT_MIN + 1, INT_MIN, -1, true},      {INT_MIN + 1, INT_MIN, -2, true},
      {INT_MIN + 1, INT_MIN, INT_MIN, true}, {INT_MAX - 2, INT_MAX, 1, false},
  };
  expectRanges(spec, ranges);
}

// A padding that a stream field could not hold: every operation still answers.
TEST_F(SequenceFolder, HugePadding) {
  const std::string dir = folder("huge", {"shot.5.tif"});
  const EnumeratedSequence sequence(dir + "/shot.%10000000d.tif");
  EXPECT_EQ(sequence.first, 5);
  EXPECT_EQ(sequence.last, 5);
  EXPECT_FALSE(sequence.allFramesExist(5, 5, 1));
  EXPECT_FALSE(PaddedEnumeratedSpec(dir + "/shot.#.tif", INT_MAX).allFramesExist(5, 6, 1));
}

}  // namespace
