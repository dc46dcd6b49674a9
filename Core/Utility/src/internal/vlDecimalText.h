// vlDecimalText.h - an int's decimal text, filled on the left to a width (library-internal).
//
// Inline: numbers to text and frame names call these once per number, where a call would cost
// as much as the conversion.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Valmera::String::detail {

inline constexpr unsigned kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                            100000, 1000000, 10000000, 100000000, 1000000000};

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// |value| without overflow: INT_MIN's magnitude fits an unsigned.
inline unsigned magnitudeOf(int value) {
  return value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
}

// Characters in the decimal text of `value`, sign included; branch-free, as mixed lengths
// would mispredict a chain of comparisons.
inline std::size_t decimalLength(int value) {
  // floor(log10) from floor(log2) (1233 / 4096 ~ log10(2)), corrected by one comparison; `| 1`
  // keeps 0 a one-digit number and changes no comparison, as every power above 1 is even.
  const unsigned odd = magnitudeOf(value) | 1u;
  const unsigned floorLog10 = ((32u - static_cast<unsigned>(__builtin_clz(odd))) * 1233u) >> 12;
  return floorLog10 + 1u - (odd < kPowersOfTen[floorLog10]) + (value < 0);
}

// Writes the decimal text of `value` so that it ends just before `end`. The length is known
// already, so this skips the length search that std::to_chars repeats.
inline void writeDecimal(char* end, int value) {
  unsigned magnitude = magnitudeOf(value);
  while (magnitude >= 100) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[(magnitude % 100) * 2], 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[magnitude * 2], 2);
  } else {
    *--end = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--end = '-';
}

// The length of `value`'s decimal text filled to `width`: the text's own length when it is as
// long or longer, whatever the width (-1 and every negative one included).
inline std::size_t paddedLength(int value, int width) {
  const std::size_t length = decimalLength(value);
  return width > 0 ? std::max(static_cast<std::size_t>(width), length) : length;
}

// Writes `value` into the `length` characters from `begin`, where `length` is what paddedLength
// gave: the text at the end, `fill` before it, so before its sign, as a right-adjusted stream
// field puts it (-7 filled with "0" to four places is 00-7).
inline void writePadded(char* begin, std::size_t length, int value, char fill) {
  std::fill_n(begin, length - decimalLength(value), fill);
  writeDecimal(begin + length, value);
}

}  // namespace Valmera::String::detail
