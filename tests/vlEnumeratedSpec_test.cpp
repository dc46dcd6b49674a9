// Parsing sequence specs, naming frames and building scan patterns: text alone, no file system.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "vlEnumeratedSequence.h"

namespace {

using Valmera::File::EnumeratedSpec;
using Valmera::File::PaddedEnumeratedSpec;
using SpecType = EnumeratedSpec::SpecType;

// Chosen apart from -1, which is a real padding value in the cases below.
constexpr int kNotRead = -2;  // the padding of a text that is not a sequence is not compared

TEST(EnumeratedSpecParse, Notations) {
  const struct {
    const char* text;
    SpecType type;
    const char* prefix;
    const char* suffix;
    // -1 means the notation gives no width, as with "#" and a bare "%d".
    int padding;
  } cases[] = {
      {"shot.#.tif", SpecType::Hash, "./shot.", ".tif", -1},
      {"/show/sh01/shot.#.tif", SpecType::Hash, "/show/sh01/shot.", ".tif", -1},
      {"/shot.#.tif", SpecType::Hash, "/shot.", ".tif", -1},
      {"take#2/shot.#.tif", SpecType::Hash, "take#2/shot.", ".tif", -1},
      {"shot.#.@@@@.tif", SpecType::Hash, "./shot.", ".@@@@.tif", -1},
      {"#", SpecType::Hash, "./", "", -1},
      {"a//shot.#", SpecType::Hash, "a/shot.", "", -1},
      {"a#b#.tif", SpecType::None, "a#b#.tif", "", kNotRead},
      {"shot.@@@@.tif", SpecType::AtSigns, "./shot.", ".tif", 4},
      {"shot_@.tif", SpecType::AtSigns, "./shot_", ".tif", 1},
      {"shot.@@x@.tif", SpecType::None, "shot.@@x@.tif", "", kNotRead},
      {"shot.%04d.tif", SpecType::Printf, "./shot.", ".tif", 4},
      {"shot.%4d.tif", SpecType::Printf, "./shot.", ".tif", 4},
      {"shot.%004d.tif", SpecType::Printf, "./shot.", ".tif", 4},
      {"shot.%010d.tif", SpecType::Printf, "./shot.", ".tif", 10},
      {"shot.%d.tif", SpecType::Printf, "./shot.", ".tif", -1},
      {"shot.%0d.tif", SpecType::Printf, "./shot.", ".tif", -1},
      {"%4d.tif", SpecType::Printf, "./", ".tif", 4},
      {"dir/%d", SpecType::Printf, "dir/", "", -1},
      {"a%s%04d.tif", SpecType::Printf, "./a%s", ".tif", 4},  // the last "%" is the field
      {"shot.%2147483647d.tif", SpecType::Printf, "./shot.", ".tif", INT_MAX},
      {"shot.%0000000000002147483647d.tif", SpecType::Printf, "./shot.", ".tif", INT_MAX},
      // A width that no int holds is not a sequence.
      {"shot.%2147483648d.tif", SpecType::None, "shot.%2147483648d.tif", "", kNotRead},
      {"shot.%99999999999999999999d.tif", SpecType::None, "shot.%99999999999999999999d.tif", "",
       kNotRead},
      {"shot.%x.tif", SpecType::None, "shot.%x.tif", "", kNotRead},
      {"shot.%4i.dpx", SpecType::None, "shot.%4i.dpx", "", kNotRead},
      {"shot.%x.@@@@.tif", SpecType::None, "shot.%x.@@@@.tif", "", kNotRead},
      {"100%_@@@@.tif", SpecType::None, "100%_@@@@.tif", "", kNotRead},
      {"shot.tif", SpecType::None, "shot.tif", "", kNotRead},
      {"take#2/shot.tif", SpecType::None, "take#2/shot.tif", "", kNotRead},
      {"dir/", SpecType::None, "dir/", "", kNotRead},
      {"", SpecType::None, "", "", kNotRead},
  };
  for (const auto& c : cases) {
    // A padding argument of -1 keeps whatever width the notation gives.
    const PaddedEnumeratedSpec spec(c.text, -1);
    // The original text is kept unchanged; for a non-sequence the prefix holds the whole text and
    // the suffix is empty.
    EXPECT_EQ(spec.spec, c.text) << c.text;
    EXPECT_EQ(spec.type, c.type) << c.text;
    // A text with no folder gets "./" before it, and "a//shot.#" loses one slash, giving
    // "a/shot.".
    EXPECT_EQ(spec.prefix, c.prefix) << c.text;
    EXPECT_EQ(spec.suffix, c.suffix) << c.text;
    if (c.padding != kNotRead) {
      EXPECT_EQ(spec.padding, c.padding) << c.text;
    }
  }
}

TEST(EnumeratedSpecFrameName, Padding) {
  const struct {
    const char* text;
    int padding;
    int frame;
    const char* name;
  } cases[] = {
      {"shot.#.tif", -1, 7, "./shot.7.tif"},
      {"shot.#.tif", -1, -3, "./shot.-3.tif"},
      {"shot.@@@@.tif", -1, 7, "./shot.0007.tif"},
      {"shot.@@@@.tif", -1, 12345, "./shot.12345.tif"},
      // Deliberate: the fill goes before the sign, as a right-adjusted stream field puts it.
      {"shot.@@@@.tif", -1, -7, "./shot.00-7.tif"},
      {"shot.%4d.tif", -1, 7, "./shot.0007.tif"},
      {"shot.#.tif", 0, 7, "./shot.7.tif"},
      {"shot.#.tif", 12, INT_MIN, "./shot.0-2147483648.tif"},
      {"shot.#.tif", 12, INT_MAX, "./shot.002147483647.tif"},
      {"shot.tif", 4, 7, "shot.tif"},
      {"shot.tif", -1, -7, "shot.tif"},
  };
  // A plain text comes back unchanged, without "./". With padding 12 and INT_MIN, the 11
  // characters of "-2147483648" get one fill zero in front.
  for (const auto& c : cases)
    EXPECT_EQ(PaddedEnumeratedSpec(c.text, c.padding).frameName(c.frame), c.name)
        << c.text << " padding " << c.padding << " frame " << c.frame;
}

// A stream field this wide overflows the stack in some standard libraries; the name must still
// come out whole.
TEST(EnumeratedSpecFrameName, HugePadding) {
  const PaddedEnumeratedSpec spec("shot.%10000000d.tif", -1);
  ASSERT_EQ(spec.padding, 10000000);
  const std::string name = spec.frameName(-42);
  // 7 characters for "./shot.", 10000000 for the field and 4 for ".tif".
  ASSERT_EQ(name.size(), 7 + 10000000 + 4);
  EXPECT_EQ(name.substr(0, 8), "./shot.0");
  EXPECT_EQ(name.substr(name.size() - 9), "00-42.tif");
  // From index 7, the first character that is not '0' sits where the seven-character "-42.tif"
  // starts, so the 9999997 characters before it are all fill.
  EXPECT_EQ(name.find_first_not_of('0', 7), name.size() - 7);
}

TEST(EnumeratedSpecScanFormat, ByNotation) {
  const struct {
    const char* text;
    int padding;
    const char* format;
  } cases[] = {
      {"shot.#.tif", -1, "./shot.%d.tif"},
      {"shot.#.tif", 4, "./shot.%04d.tif"},
      {"shot.#.tif", 0, "./shot.%d.tif"},
      {"shot.@@@@.tif", -1, "./shot.%04d.tif"},
      {"dir/shot.%4d.tif", -1, "dir/shot.%4d.tif"},
      {"shot.%4d.tif", 6, "shot.%4d.tif"},  // a Printf spec is its own pattern
      {"a%s.#.tif", -1, "./a%s.%d.tif"},    // nothing is escaped
      {"shot.tif", 3, "shot.tif"},
  };
  // A Printf spec is returned as written, with no "./" and ignoring the padding argument; a Hash
  // spec with a positive padding becomes "%0Nd".
  for (const auto& c : cases)
    EXPECT_EQ(PaddedEnumeratedSpec(c.text, c.padding).scanFormat(), c.format)
        << c.text << " padding " << c.padding;
}

TEST(PaddedEnumeratedSpec, PaddingArgumentReplacesEveryNotation) {
  // A positive argument pads even a "#", which has no width of its own.
  EXPECT_EQ(PaddedEnumeratedSpec("shot.#.tif", 4).frameName(7), "./shot.0007.tif");
  EXPECT_EQ(PaddedEnumeratedSpec("shot.#.tif", -1).frameName(7), "./shot.7.tif");
  EXPECT_EQ(PaddedEnumeratedSpec("shot.@@@@.tif", 6).padding, 6);
  EXPECT_EQ(PaddedEnumeratedSpec("shot.%4d.tif", 2).padding, 2);
  // Without an argument, "@@@@" gives a width of four.
  EXPECT_EQ(PaddedEnumeratedSpec("shot.@@@@.tif", -1).padding, 4);
}

TEST(PaddedEnumeratedSpec, ModelSetsOnlyHashPadding) {
  const PaddedEnumeratedSpec four("in.@@@@.tif", -1);
  const PaddedEnumeratedSpec none("in.#.tif", -1);
  // The model's padding reaches only a "#" spec; "@@" and "%3d" keep their own widths.
  EXPECT_EQ(PaddedEnumeratedSpec("out.#.tif", four).padding, 4);
  EXPECT_EQ(PaddedEnumeratedSpec("out.@@.tif", four).padding, 2);
  EXPECT_EQ(PaddedEnumeratedSpec("out.%3d.tif", four).padding, 3);
  // A model with no width leaves the "#" unpadded.
  EXPECT_EQ(PaddedEnumeratedSpec("out.#.tif", none).padding, -1);
  EXPECT_EQ(PaddedEnumeratedSpec("out.#.tif", four).frameName(7), "./out.0007.tif");
}

TEST(EnumeratedSpec, OwnConstructorsDoNotParse) {
  // The base class only stores the text. Unlike PaddedEnumeratedSpec, its frameName gives an empty
  // string, while scanFormat returns the raw text.
  const EnumeratedSpec spec("shot.#.tif");
  EXPECT_EQ(spec.spec, "shot.#.tif");
  EXPECT_EQ(spec.type, SpecType::None);
  EXPECT_EQ(spec.prefix, "");
  EXPECT_EQ(spec.suffix, "");
  EXPECT_EQ(spec.padding, -1);
  EXPECT_EQ(spec.frameName(3), "");
  EXPECT_EQ(spec.scanFormat(), "shot.#.tif");

  // A default-built spec is not a sequence and, like the base class, names no frame.
  const PaddedEnumeratedSpec empty;
  EXPECT_EQ(empty.type, SpecType::None);
  EXPECT_EQ(empty.padding, -1);
  EXPECT_EQ(empty.frameName(3), "");
}

}  // namespace
