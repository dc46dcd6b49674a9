// Runs the frame matcher on arbitrary patterns and names. Every pattern must be safe to use and
// no match may reach past a name's end; a pattern whose one "%" is its frame field must agree
// with sscanf, apart from numbers outside the int range, which the matcher never reports.
#include "File/src/internal/vlFrameMatcher.h"
#include "vlFuzzCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace {

using Valmera::File::detail::FrameMatcher;

// The pattern up to its first NUL when its only "%" starts a frame field whose width sscanf
// reads the same way (no more than nine digits), else "".
std::string safePattern(const std::string& pattern) {
  const std::string text = pattern.substr(0, pattern.find('\0'));
  const std::size_t percent = text.find('%');
  if (percent == std::string::npos || text.find('%', percent + 1) != std::string::npos) return "";
  const std::size_t d = text.find_first_not_of("0123456789", percent + 1);
  if (d == std::string::npos || text[d] != 'd' || d - percent - 1 > 9) return "";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::size_t patternLength = std::min<std::size_t>(data[0], size - 2);
  const int width = static_cast<int8_t>(data[1]);
  const std::string pattern(reinterpret_cast<const char*>(data) + 2, patternLength);
  const std::string nameBytes(reinterpret_cast<const char*>(data) + 2 + patternLength,
                              size - 2 - patternLength);
  const char* name = nameBytes.c_str();
  const std::size_t nameLength = std::strlen(name);

  const FrameMatcher fromPattern = FrameMatcher::fromPattern(pattern);
  int frame = 0;
  std::size_t headEnd = 0;
  const bool matched = fromPattern.match(name, frame, &headEnd);
  require(!matched || fromPattern.canMatch(), "a matcher that cannot match matched");
  require(!matched || headEnd < nameLength, "the head's match ends past the number");

  // The same bytes as a head of their own, with any width.
  const FrameMatcher fromHead(pattern, width);
  if (fromHead.match(name, frame, &headEnd))
    require(headEnd < nameLength, "the head's match ends past the number");

  const std::string safe = safePattern(pattern);
  if (!safe.empty()) {
    const std::optional<int> expected = scanfFrame(safe, name);
    require(matched == expected.has_value(), "the matcher and sscanf disagree on a match");
    require(!matched || frame == *expected, "the matcher and sscanf read different frames");
  }
  return 0;
}
