// vlEnumeratedSequence.cpp - numbered file sequences: specs, frame names and folder scans.

#include "vlEnumeratedSequence.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <string_view>

#include "Exception/src/internal/vlThrowSite.h"
#include "Utility/src/internal/vlDecimalText.h"
#include "Utility/src/internal/vlTextStream.h"
#include "internal/vlFolderReader.h"
#include "internal/vlFrameMatcher.h"
#include "internal/vlPrintfField.h"
#include "vlException.h"
#include "vlPath.h"
#include "vlToString.h"
#include "vlValue.h"

namespace Valmera::File {

namespace {

using Exceptions::detail::kLibraryFunction;
using Exceptions::detail::kSequenceFolderMissingSite;

constexpr int kNoFirst = INT_MAX;
constexpr int kNoLast = INT_MIN;

// Where the frame field lies in a base name: [begin, end), its notation and, for "@" and "%",
// the padding it fixes.
struct FrameField {
  EnumeratedSpec::SpecType type = EnumeratedSpec::SpecType::None;
  std::size_t begin = 0;
  std::size_t end = 0;
  int padding = -1;
};

// The notations are tried in the order "#", "%", "@"; the first whose character occurs decides
// alone, with no fall-back when its rule fails.
FrameField findFrameField(const std::string& base) {
  using SpecType = EnumeratedSpec::SpecType;
  FrameField field;

  if (const std::size_t hash = base.find('#'); hash != std::string::npos) {
    if (base.find('#', hash + 1) == std::string::npos) field = {SpecType::Hash, hash, hash + 1, -1};
    return field;
  }

  if (const std::size_t percent = base.rfind('%'); percent != std::string::npos) {
    const auto printf = detail::readPrintfField(base, percent);
    if (!printf) return field;
    return {SpecType::Printf, percent, printf->end, printf->width > 0 ? printf->width : -1};
  }

  if (const std::size_t firstAt = base.find('@'); firstAt != std::string::npos) {
    const std::size_t lastAt = base.rfind('@');
    const std::size_t count = lastAt - firstAt + 1;
    if (base.find_first_not_of('@', firstAt) < lastAt || count > INT_MAX) return field;
    return {SpecType::AtSigns, firstAt, lastAt + 1, static_cast<int>(count)};
  }
  return field;
}

// The folder of a spec text, always ending in "/": "./" for a text without one.
std::string folderOf(const std::string& text) {
  std::string folder = String::dirName(text);
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The length of a "#" entry's digit run: from `start` to the last occurrence of `tail` in the
// name, or to the name's end when the tail is empty, missing or only found before `start`.
std::size_t runLength(std::string_view name, std::size_t start, const std::string& tail) {
  const std::size_t tailAt = tail.empty() ? std::string_view::npos : name.rfind(tail);
  const std::size_t end = tailAt == std::string_view::npos || tailAt < start ? name.size() : tailAt;
  return end - start;
}

// prefix, "%", "0" and the padding when it is above 0, "d", suffix: the sscanf-style pattern of a
// spec, handed to the trace hook like every text that the sequences build in a stream.
std::string printfPattern(const std::string& prefix, int padding, const std::string& suffix) {
  return String::detail::textOf([&](std::ostringstream& stream) {
    stream << prefix << '%';
    if (padding > 0) stream << '0' << padding;
    stream << 'd' << suffix;
    String::trace(stream);
  });
}

// Calls `onEntry` with the name of each entry of `folder`, in the order the system lists them.
// False when the folder cannot be opened; a read error ends the scan early.
template <typename OnEntry>
bool forEachEntry(const std::string& folder, OnEntry onEntry) {
  detail::FolderReader reader(folder);
  if (!reader.isOpen()) return false;
  while (const dirent* entry = reader.next()) onEntry(entry->d_name);
  return true;
}

}  // namespace

EnumeratedSpec::EnumeratedSpec() = default;

EnumeratedSpec::EnumeratedSpec(const std::string& text) : spec(text) {}

void EnumeratedSpec::parse(const std::string& text) {
  const std::string base = String::baseName(text);
  const FrameField field = findFrameField(base);
  if (field.type == SpecType::None) {
    type = SpecType::None;
    prefix = text;
    suffix.clear();
    return;
  }
  prefix = folderOf(text) + base.substr(0, field.begin);
  suffix = base.substr(field.end);
  type = field.type;
  if (type != SpecType::Hash) {
    padding = field.padding;
    // An application watching the trace hook sees the pattern that parsing builds; it is not kept.
    printfPattern(prefix, padding, suffix);
  }
}

std::string EnumeratedSpec::frameName(int frame) const {
  // A cut-off path is one an application might open or delete: the text is whole or the call
  // throws std::bad_alloc.
  return String::detail::textOf([&](std::ostringstream& stream) {
    stream << prefix;
    if (type != SpecType::None) {
      // No stream field width: some standard libraries pad a field on the stack, which a padding
      // of millions overflows.
      std::string number(String::detail::paddedLength(frame, padding), '0');
      String::detail::writePadded(&number[0], number.size(), frame, '0');
      stream << number << suffix;
    }
    String::trace(stream);
  });
}

std::string EnumeratedSpec::scanFormat() const {
  if (type == SpecType::None || type == SpecType::Printf) return spec;
  return printfPattern(prefix, padding, suffix);
}

bool EnumeratedSpec::allFramesExist(int first, int last, int step) const {
  // A text that is not a sequence names the same file for every frame: one status call answers
  // them all, where a call per frame could take hours over the int range.
  if (type == SpecType::None) {
    struct stat status;
    return ::stat(prefix.c_str(), &status) == 0;
  }
  // A padded number of PATH_MAX characters makes a name that no status call accepts
  // (ENAMETOOLONG); answering at once spares building a name of up to 2 GB.
  if (padding >= PATH_MAX) return false;

  // One name buffer, rewritten from the prefix on for each frame: a status call per frame and
  // no other system work.
  std::string name = prefix;
  const std::size_t numberAt = name.size();
  for (long long frame = first;; frame += step) {
    const std::size_t length = String::detail::paddedLength(static_cast<int>(frame), padding);
    name.resize(numberAt + length);
    String::detail::writePadded(&name[numberAt], length, static_cast<int>(frame), '0');
    name += suffix;
    struct stat status;
    if (::stat(name.c_str(), &status) != 0) return false;
    if (step == 0 || (step < 0 && frame <= last) || (step > 0 && frame >= last)) return true;
    // The next frame would leave the int range, where no frame can be named: the range ends here.
    if (frame + step > INT_MAX || frame + step < INT_MIN) return true;
  }
}

bool EnumeratedSpec::scanRange(const std::string& format, int& first, int& last) {
  const auto matcher = detail::FrameMatcher::fromPattern(String::baseName(format));
  int low = kNoFirst;
  int high = kNoLast;
  const bool opened = forEachEntry(String::dirName(format), [&](const char* name) {
    int frame;
    if (!matcher.match(name, frame)) return;
    low = std::min(low, frame);
    high = std::max(high, frame);
  });
  if (!opened) return false;
  first = low;
  last = high;
  return first != kNoFirst;
}

PaddedEnumeratedSpec::PaddedEnumeratedSpec() = default;

PaddedEnumeratedSpec::PaddedEnumeratedSpec(const std::string& text, int fixedPadding)
    : EnumeratedSpec(text) {
  parse(text);
  if (fixedPadding != -1) padding = fixedPadding;
}

PaddedEnumeratedSpec::PaddedEnumeratedSpec(const std::string& text, const EnumeratedSpec& model)
    : EnumeratedSpec(text) {
  parse(text);
  if (type == SpecType::Hash) padding = model.padding;
}

EnumeratedSequence::EnumeratedSequence() = default;

EnumeratedSequence::EnumeratedSequence(const std::string& text) : EnumeratedSpec(text) {
  parse(text);
  switch (type) {
    case SpecType::None:
      break;
    case SpecType::AtSigns:
    case SpecType::Printf:
      // A folder that cannot be opened or holds no frame leaves the empty range as it is.
      static_cast<void>(scanRange(scanFormat(), first, last));
      break;
    case SpecType::Hash:
      scanHashFolder();
      break;
  }
}

void EnumeratedSequence::scanHashFolder() {
  const std::string base = String::baseName(spec);
  const std::size_t hash = base.find('#');
  const std::string tail = base.substr(hash + 1);
  // The "#" reads as "%d"; a "%" elsewhere in the name is a plain character.
  const detail::FrameMatcher matcher(base.substr(0, hash), -1);

  std::size_t shortestRun = std::string::npos;
  const bool opened = forEachEntry(folderOf(spec), [&](const char* name) {
    int frame;
    std::size_t runStart;
    if (!matcher.match(name, frame, &runStart)) return;
    first = std::min(first, frame);
    last = std::max(last, frame);
    shortestRun = std::min(shortestRun, runLength(name, runStart, tail));
  });
  if (!opened) {
    throw Exceptions::File::FileOpen(kLibraryFunction, kSequenceFolderMissingSite.file,
                                     kSequenceFolderMissingSite.line,
                                     Value("Cannot find directory in file spec "), Value(spec));
  }
  if (shortestRun != std::string::npos) padding = static_cast<int32_t>(shortestRun);
}

}  // namespace Valmera::File
