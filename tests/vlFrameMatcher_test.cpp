// Reading a frame number out of a name: the matcher's own cases, and agreement with sscanf on
// generated names and patterns that hold no "%" but the frame field.

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <random>
#include <string>

#include "File/src/internal/vlFrameMatcher.h"
#include "vlFuzzCheck.h"

namespace {

using Valmera::File::detail::FrameMatcher;

constexpr int kNoMatch = INT_MIN + 7;  // a frame value that no table row expects

int matchOrNone(const FrameMatcher& matcher, const std::string& name) {
  int frame = 0;
  return matcher.match(name.c_str(), frame) ? frame : kNoMatch;
}

TEST(FrameMatcher, PatternsAndNames) {
  const struct {
    const char* pattern;
    const char* name;
    int frame;
  } cases[] = {
      {"shot.%04d.tif", "shot.0012.tif", 12},
      {"shot.%04d.tif", "shot.12345.tif", 1234},   // the width limits the number
      {"shot.%04d.tif", "shot.-12345.tif", -123},  // the sign counts towards the width
      {"shot.%1d.tif", "shot.-5.tif", kNoMatch},   // a sign alone is no number
      {"shot.%d.tif", "shot.+5.tif", 5},
      {"shot.%d.tif", "shot.-.tif", kNoMatch},
      {"shot.%d.tif", "shot.12.jpg", 12},  // the text after the number is not compared
      {"shot.%d.tif", "shot.", kNoMatch},
      {"shot.%d.tif", "shot", kNoMatch},
      {"shot.%d.tif", "shot. \t 7", 7},  // white space before the number is skipped
      {"shot %d", "shot7", 7},           // a blank matches no white space too...
      {"shot %d", "shot \n\t 7", 7},     // ...or any run of it
      {"a \t b%d", "ab9", 9},
      {"a b%d", "a  c9", kNoMatch},
      {"shot.%0d.tif", "shot.123456789.tif", 123456789},  // width 0 sets no limit
      {"shot.%00004d", "shot.123456", 1234},
      {"%d", ".", kNoMatch},
      {"%d", "..", kNoMatch},
      {"%d", "0x1f", 0},
      // Numbers outside the int range are no frames; "0"s in front do not count.
      {"shot.%d", "shot.2147483647", INT_MAX},
      {"shot.%d", "shot.-2147483648", INT_MIN},
      {"shot.%d", "shot.2147483648", kNoMatch},
      {"shot.%d", "shot.-2147483649", kNoMatch},
      {"shot.%d", "shot.99999999999999999999999999", kNoMatch},
      {"shot.%d", "shot.000000000000000000000012", 12},
      {"shot.%9d", "shot.99999999999", 999999999},
      // Every "%" but the last is a plain character.
      {"a%s.%d.tif", "a%s.5.tif", 5},
      {"a%s.%d.tif", "abc.5.tif", kNoMatch},
      {"x%n%[a]%04d", "x%n%[a]0042", 42},
      {"100%%_%d", "100%%_3", 3},
      {"100%%_%d", "100%_3", kNoMatch},
      // Without a frame field as the last "%", nothing matches.
      {"a%s", "a5", kNoMatch},
      {"%d%n", "5", kNoMatch},
      {"%d%s", "5x", kNoMatch},
      {"shot.%ld", "shot.5", kNoMatch},
      {"shot.%*d", "shot.5", kNoMatch},
      {"shot.%-4d", "shot.5", kNoMatch},
      {"shot.%4", "shot.5", kNoMatch},
      {"shot.%", "shot.5", kNoMatch},
      {"shot.5", "shot.5", kNoMatch},
      {"", "5", kNoMatch},
      {"shot.%2147483648d", "shot.5", kNoMatch},
      {"shot.%2147483647d", "shot.5", 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(matchOrNone(FrameMatcher::fromPattern(c.pattern), c.name), c.frame)
        << "pattern " << c.pattern << " name " << c.name;
}

TEST(FrameMatcher, NulCharacters) {
  using namespace std::string_literals;
  // The pattern ends at its first NUL, as sscanf reads it.
  EXPECT_EQ(matchOrNone(FrameMatcher::fromPattern("a%d\0%n"s), "a5"), 5);
  EXPECT_EQ(matchOrNone(FrameMatcher::fromPattern("a\0%d"s), "a5"), kNoMatch);
  // A head with a NUL could only match past a name's end: it matches nothing.
  const FrameMatcher nulHead("ab\0"s, -1);
  EXPECT_FALSE(nulHead.canMatch());
  EXPECT_EQ(matchOrNone(nulHead, "ab"), kNoMatch);
}

TEST(FrameMatcher, HeadEnd) {
  const struct {
    const char* head;
    const char* name;
    std::size_t headEnd;
  } cases[] = {
      {"shot.", "shot.0012.tif", 5},
      {"shot.", "shot. 12", 5},     // white space before the number belongs to its field
      {"shot ", "shot  12", 6},     // a blank at the head's end takes the white space
      {"my shot.", "myshot.5", 7},  // shorter than the head
      {"", "7", 0},
  };
  for (const auto& c : cases) {
    int frame = 0;
    std::size_t headEnd = 99;
    ASSERT_TRUE(FrameMatcher(c.head, -1).match(c.name, frame, &headEnd)) << c.name;
    EXPECT_EQ(headEnd, c.headEnd) << "head '" << c.head << "' name '" << c.name << "'";
  }
}

TEST(FrameMatcher, AgreesWithSscanf) {
  std::mt19937 random(20240611);
  auto pick = [&](const std::string& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  auto text = [&](const std::string& from, int longest) {
    std::string out(std::uniform_int_distribution<int>(0, longest)(random), ' ');
    for (char& c : out) c = pick(from);
    return out;
  };
  const std::string headChars = "ab.-+ \t\n01\xc3";
  const std::string nameChars = "ab.-+ \t\n\v0123456789\xc3";
  const char* widths[] = {"", "0", "1", "2", "3", "04", "10", "000000000009"};

  int compared = 0;
  int matched = 0;
  for (int p = 0; p < 400; ++p) {
    const std::string head = text(headChars, 4);
    const std::string pattern =
        head + "%" + widths[random() % std::size(widths)] + "d" + text("ab. ", 2);
    const FrameMatcher matcher = FrameMatcher::fromPattern(pattern);
    for (int n = 0; n < 300; ++n) {
      std::string name;
      if (n % 3 == 0) {
        name = text(nameChars, 10);
      } else {
        // Close to the head, so that many names match: blanks of the head varied, then a number.
        for (const char c : head) name += c == ' ' ? text(" \t", 2) : std::string(1, c);
        name += text(" +-", 1) + text("0123456789", n % 3 == 1 ? 5 : 22) + text(nameChars, 3);
      }
      const int expected = scanfFrame(pattern, name.c_str()).value_or(kNoMatch);
      ASSERT_EQ(matchOrNone(matcher, name), expected)
          << "pattern '" << pattern << "' name '" << name << "'";
      ++compared;
      if (expected != kNoMatch) ++matched;
    }
  }
  // Agreement shows only where both sides read frames and where both refuse.
  EXPECT_GT(matched, compared / 10) << "too few names matched to show agreement";
  EXPECT_GT(compared - matched, compared / 10) << "too few names refused to show agreement";
}

}  // namespace
