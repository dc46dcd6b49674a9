// vlFrameMatcher.cpp - reading a frame number out of a file name.

#include "internal/vlFrameMatcher.h"

#include <climits>
#include <cstdint>
#include <utility>

#include "internal/vlPrintfField.h"

namespace Valmera::File::detail {

namespace {

// White space as the C locale classes it, whatever locale is current: the class sscanf uses in a
// program that never sets a locale. Written out so that a scan costs no locale lookup per
// character.
bool isCSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// "0" to "9", the digits sscanf reads in a number in every locale.
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

FrameMatcher::FrameMatcher(std::string fieldHead, int fieldWidth)
    : head(std::move(fieldHead)),
      width(fieldWidth > 0 ? fieldWidth : -1),
      matchable(head.find('\0') == std::string::npos) {}

FrameMatcher FrameMatcher::fromPattern(const std::string& pattern) {
  FrameMatcher none;
  const std::string text = pattern.substr(0, pattern.find('\0'));
  const std::size_t percent = text.rfind('%');
  if (percent == std::string::npos) return none;

  const auto field = readPrintfField(text, percent);
  if (!field) return none;
  return FrameMatcher(text.substr(0, percent), field->width);
}

bool FrameMatcher::match(const char* name, int& frame, std::size_t* headEnd) const {
  if (!matchable) return false;
  std::size_t at = 0;
  for (const char c : head) {
    if (isCSpace(c)) {
      while (isCSpace(name[at])) ++at;
    } else {
      // The head holds no NUL, so a name that ends here fails the comparison.
      if (name[at] != c) return false;
      ++at;
    }
  }
  if (headEnd) *headEnd = at;

  while (isCSpace(name[at])) ++at;
  long long left = width > 0 ? width : LLONG_MAX;
  const bool negative = name[at] == '-';
  if (negative || name[at] == '+') {
    ++at;
    --left;
  }
  // Checked digit by digit, so a long run of digits cannot overflow the sum either.
  const std::uint64_t limit = negative ? std::uint64_t{INT_MAX} + 1 : std::uint64_t{INT_MAX};
  std::uint64_t value = 0;
  bool anyDigit = false;
  for (; left > 0 && isDigit(name[at]); ++at, --left) {
    value = value * 10 + static_cast<std::uint64_t>(name[at] - '0');
    if (value > limit) return false;
    anyDigit = true;
  }
  if (!anyDigit) return false;
  frame = negative ? static_cast<int>(-static_cast<long long>(value)) : static_cast<int>(value);
  return true;
}

}  // namespace Valmera::File::detail
