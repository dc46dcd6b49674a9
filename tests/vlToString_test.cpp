#include "vlToString.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <ios>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace Valmera::String;

namespace {

// What a fresh stream gives for `value` after setWidth(stream, width, fill).
std::string streamText(int value, int width, char fill) {
  std::ostringstream stream;
  setWidth(stream, width, fill) << value;
  return stream.str();
}

// What a fresh stream with `flags` and `precision` gives for `value`.
template <typename Number>
std::string streamText(Number value, std::ios_base::fmtflags flags, int precision) {
  std::ostringstream stream;
  stream.setf(flags);
  stream.precision(precision);
  stream << value;
  return stream.str();
}

// Precisions on both sides of where the digits of a float or double run out, and far past it
// (still small enough for a stream on the main thread's stack).
constexpr int kLongPrecisions[] = {-5, 148, 149, 150, 159, 160, 161, 1099, 1100, 1101, 2000, 5000};

std::vector<int> sampleValues() {
  std::vector<int> values = {INT_MIN,   INT_MIN + 1, -1000000000, -999999999, -100, -42,
                             -10,       -9,          -5,          -1,         0,    1,
                             5,         9,           10,          99,         100,  1234,
                             999999999, 1000000000,  INT_MAX - 1, INT_MAX};
  // Every digit-count boundary, where the length of the text changes.
  for (int power = 1; power <= 100000000; power *= 10)
    values.insert(values.end(), {power * 10 - 1, power * 10, -(power * 10 - 1), -(power * 10)});
  // A fixed pseudo-random spread over the whole range, so every digit count and sign shows up.
  uint32_t state = 12345;
  for (int i = 0; i < 2000; ++i) {
    state = state * 1664525u + 1013904223u;
    const int shift = static_cast<int>(state % 31);
    values.push_back(static_cast<int>(state) >> shift);
  }
  return values;
}

}  // namespace

#define ROW(call, expected) \
  { call, #call, expected }

TEST(ToString, EdgeCases) {
  const struct {
    std::string text;
    const char* call;
    const char* expected;
  } cases[] = {
      ROW(toString(0), "0"),
      ROW(toString(-42), "-42"),
      ROW(toString(5, 3, '0'), "005"),
      // Deliberate: with no adjustment flag the fill goes before the sign.
      ROW(toString(-5, 3, '0'), "0-5"),
      ROW(toString(1234, 2, '0'), "1234"),
      ROW(toString(7, -1, '*'), "7"),
      ROW(toString(7, 0, '*'), "7"),
      ROW(toString(2.5f, -1), "2.5"),
      ROW(toString(2.0f, -1), "2"),
      ROW(toString(1.0 / 3, -1), "0.333333"),
      ROW(toString(1234567.0, -1), "1.23457e+06"),
      ROW(toString(100.0, -1), "100"),
      ROW(toString(1234.5678, 2), "1.2e+03"),
      // The float is widened, not rounded to its own precision first.
      ROW(toString(0.1f, 10), "0.1000000015"),
      ROW(toString(3.0f, 0, false), "3."),
      ROW(toString(3.0f, 2, false), "3.00"),
      ROW(toString(3.0f, -1, false), "3.000000"),
      ROW(toString(3.0f, 0, true), "3.e+00"),
      ROW(toString(1234.5f, 2, true), "1.23e+03"),
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected) << c.call;
}

#undef ROW

TEST(ToString, IntFormsMatchAStream) {
  const int widths[] = {INT_MIN, -100, -2, -1, 0, 1, 2, 3, 5, 10, 11, 12, 20, 64};
  const char fills[] = {' ', '0', '*', '-', '\0'};
  for (const int value : sampleValues()) {
    std::ostringstream plain;
    plain << value;
    ASSERT_EQ(toString(value), plain.str()) << value;
    for (const int width : widths)
      for (const char fill : fills)
        ASSERT_EQ(toString(value, width, fill), streamText(value, width, fill))
            << "value " << value << ", width " << width << ", fill " << int(fill);
  }
}

TEST(ToString, HugeWidthPadsInsteadOfCrashing) {
  // A stream pads on the stack and would overflow it at this width.
  const int width = 10000000;
  const std::string expected = std::string(width - 2, '0') + "-7";
  // Compared as a bool: a failure must not print ten million characters.
  EXPECT_TRUE(toString(-7, width, '0') == expected);
}

TEST(ToString, LongPrecisionsMatchAStream) {
  const float floats[] = {0.0f,
                          -0.0f,
                          -1.5f,
                          1.0f / 3,
                          0.1f,
                          std::numeric_limits<float>::denorm_min(),
                          FLT_MIN,
                          FLT_MAX,
                          -FLT_MAX,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          -std::numeric_limits<float>::quiet_NaN()};
  // 1e-5 and 1e-4 sit on either side of general notation's switch to an exponent.
  const double doubles[] = {0.0,
                            -1.5,
                            1.0 / 3,
                            1e-5,
                            1e-4,
                            std::numeric_limits<double>::denorm_min(),
                            DBL_MIN / 3,
                            DBL_MAX,
                            -DBL_MAX,
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  const std::ios_base::fmtflags fixed = std::ios_base::fixed | std::ios_base::showpoint;
  const std::ios_base::fmtflags scientific = std::ios_base::scientific | std::ios_base::showpoint;
  for (const int precision : kLongPrecisions) {
    for (const float value : floats) {
      const std::string where =
          "float " + streamText(value, {}, 9) + ", precision " + std::to_string(precision);
      // Compared as bools: a failing text may run to thousands of characters.
      EXPECT_TRUE(toString(value, precision) == streamText(value, {}, precision)) << where;
      EXPECT_TRUE(toString(value, precision, false) == streamText(value, fixed, precision))
          << where << ", fixed";
      EXPECT_TRUE(toString(value, precision, true) == streamText(value, scientific, precision))
          << where << ", scientific";
    }
    for (const double value : doubles)
      EXPECT_TRUE(toString(value, precision) == streamText(value, {}, precision))
          << "double " << value << ", precision " << precision;
  }
}

TEST(ToString, HugePrecisionFormatsInsteadOfCrashing) {
  // A stream formats on the stack and would overflow it at this precision.
  const int huge = 10000000;
  const std::string zeros(huge, '0');
  const float inf = std::numeric_limits<float>::infinity();
  // Each text is head, then a run of zeros, then tail.
  const struct {
    std::string text;
    std::string head;
    size_t zeroCount;
    std::string tail;
    const char* call;
  } cases[] = {
      {toString(1.0f, huge, false), "1.", huge, "", "1.0f, fixed"},
      {toString(-2.5f, huge, true), "-2.5", huge - 1, "e+00", "-2.5f, scientific"},
      {toString(-inf, huge, false), "-inf", 0, "", "-inf, fixed"},
      {toString(inf, huge, true), "inf", 0, "", "inf, scientific"},
      {toString(1.0 / 3, huge), streamText(1.0 / 3, {}, 5000), 0, "", "1.0 / 3, general"},
      {toString(0.1f, huge), streamText(0.1f, {}, 5000), 0, "", "0.1f, general"},
  };
  // Compared in pieces as bools: a failure must not print ten million characters.
  for (const auto& c : cases) {
    const size_t tailAt = c.head.size() + c.zeroCount;
    EXPECT_TRUE(c.text.size() == tailAt + c.tail.size() &&
                c.text.compare(0, c.head.size(), c.head) == 0 &&
                c.text.compare(c.head.size(), c.zeroCount, zeros, 0, c.zeroCount) == 0 &&
                c.text.compare(tailAt, c.tail.size(), c.tail) == 0)
        << c.call << ": length " << c.text.size();
  }
}

TEST(StreamSetters, WidthMinusOneKeepsEarlierWidthAndFill) {
  std::ostringstream stream;
  setWidth(stream, 5, '*');
  setWidth(stream, -1, '0') << 7;
  EXPECT_EQ(stream.str(), "****7");
}

TEST(StreamSetters, NonPositiveWidthStillSetsFill) {
  for (const int width : {0, -2, INT_MIN}) {
    std::ostringstream stream;
    setWidth(stream, width, '#') << 7;
    stream.width(3);
    stream << 8;
    EXPECT_EQ(stream.str(), "7##8") << "width " << width;
  }
}

TEST(StreamSetters, NotationFlagsAreOnlyAdded) {
  std::ostringstream fixedFirst, scientificFirst;
  setScientific(setFixed(fixedFirst));
  setFixed(setScientific(scientificFirst));
  for (const std::ostringstream* stream : {&fixedFirst, &scientificFirst}) {
    EXPECT_EQ(stream->flags() & std::ios_base::floatfield, std::ios_base::floatfield);
    EXPECT_TRUE(stream->flags() & std::ios_base::showpoint);
  }
}

TEST(StreamSetters, PrecisionStoresMinusOneAndCallsChain) {
  std::ostringstream stream;
  setPrecision(setFixed(stream), 2) << 3.0;
  EXPECT_EQ(stream.str(), "3.00");
  setPrecision(stream, -1);
  EXPECT_EQ(stream.precision(), -1);
}
