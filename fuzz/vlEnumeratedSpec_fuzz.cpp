// Parses arbitrary spec texts and checks what must hold for every one: a text that is not a
// sequence names itself for every frame and is its own scan pattern, and the name of a frame
// that is not negative reads back, through the matcher of the spec's folder scan, as that frame
// whenever the scan's width cannot cut its number short or run on into the suffix.
#include "File/src/internal/vlFrameMatcher.h"
#include "vlEnumeratedSequence.h"
#include "vlFuzzCheck.h"
#include "vlPath.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using Valmera::File::EnumeratedSpec;
using Valmera::File::PaddedEnumeratedSpec;
using Valmera::File::detail::FrameMatcher;
using SpecType = EnumeratedSpec::SpecType;

// Frame names are built in full; beyond this padding a run costs seconds for no new path.
constexpr int kLongestPadding = 4096;

int digitCount(int frame) {
  return static_cast<int>(std::to_string(frame).size());
}

// The matcher that the folder scan of `spec` uses.
FrameMatcher scanMatcher(const EnumeratedSpec& spec) {
  if (spec.type == SpecType::Hash) return FrameMatcher(Valmera::String::baseName(spec.prefix), -1);
  return FrameMatcher::fromPattern(Valmera::String::baseName(spec.scanFormat()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  int frame;
  std::memcpy(&frame, data, sizeof frame);
  // -1 keeps the parsed padding; other values replace it.
  const int paddingArgument = data[4] < 128 ? -1 : data[4] % 24 - 2;
  const int step = static_cast<int8_t>(data[5]) % 4;
  std::string text(reinterpret_cast<const char*>(data) + 6, size - 6);
  text = text.substr(0, text.find('\0'));  // paths hold no NUL

  const PaddedEnumeratedSpec spec(text, paddingArgument);
  require(spec.spec == text, "the spec text changed");
  if (spec.type == SpecType::None) {
    require(spec.prefix == text && spec.suffix.empty(), "a text that is not a sequence split");
    require(spec.frameName(frame) == text, "a text that is not a sequence names another file");
    require(spec.scanFormat() == text, "a text that is not a sequence has another pattern");
  } else if (spec.padding <= kLongestPadding) {
    const std::string name = spec.frameName(frame);
    require(name.compare(0, spec.prefix.size(), spec.prefix) == 0, "a frame name lost its prefix");
    require(
        name.size() >= spec.prefix.size() + spec.suffix.size() &&
            name.compare(name.size() - spec.suffix.size(), spec.suffix.size(), spec.suffix) == 0,
        "a frame name lost its suffix");
    // The number reads back whole when the scan's width takes exactly its characters, or
    // takes no fewer and the suffix does not go on with a digit. A "#" scan has no width, an
    // "@" scan the padding's, a "%" scan the width written in the spec (padding or not).
    int scanWidth = -1;
    if (spec.type == SpecType::AtSigns) scanWidth = spec.padding;
    if (spec.type == SpecType::Printf) scanWidth = PaddedEnumeratedSpec(text, -1).padding;
    const int written = std::max<int>(spec.padding, digitCount(frame));
    const bool unlimited = scanWidth <= 0;
    const bool suffixStops = spec.suffix.empty() || spec.suffix[0] < '0' || spec.suffix[0] > '9';
    if (frame >= 0 && (unlimited || scanWidth >= written) &&
        ((!unlimited && scanWidth == written) || suffixStops)) {
      int read = -1;
      require(scanMatcher(spec).match(Valmera::String::baseName(name).c_str(), read),
              "a frame name does not match its own scan pattern");
      require(read == frame, "a frame name reads back as another frame");
    }
  }

  // Up to a few steps from `frame`, near the int range's ends when the frame is; the names are
  // only looked up.
  const long long last = static_cast<long long>(frame) + 3LL * step;
  spec.allFramesExist(
      frame, static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, last))),
      step);
  return 0;
}
