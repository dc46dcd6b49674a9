// vlFuzzCheck.h - what the fuzz targets check with, shared with the tests that check the same:
// a property that aborts the run when it fails, and the C library's reading of a frame pattern.
#pragma once

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

// Aborts, naming `property`, unless it holds: the fuzzer keeps the input that got here.
inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "violated: %s\n", property);
  std::abort();
}

// The frame that sscanf reads from `name` with `pattern`, whose one "%" starts its frame field
// ("%d" with a width or none); nothing when sscanf reads no number or one outside the int range.
// The field is read as a long long, so that such a number shows as one instead of being cut.
inline std::optional<int> scanfFrame(std::string pattern, const char* name) {
  pattern.insert(pattern.find('d', pattern.find('%')), "ll");
  long long value = 0;
  if (std::sscanf(name, pattern.c_str(), &value) != 1 || value < INT_MIN || value > INT_MAX)
    return std::nullopt;
  return static_cast<int>(value);
}
