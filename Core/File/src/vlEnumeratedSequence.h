// vlEnumeratedSequence.h - numbered file sequences: specs, frame names and folder scans.
//
// A spec names files that differ only in a frame number by one frame field in its base name: a
// single "#", a run of "@" or a "%<digits>d" field (shot.#.tif, shot.@@@@.tif, shot.%04d.tif).

#pragma once

#include <cstdint>
#include <string>

namespace Valmera::File {

// A parsed spec: the text before the frame field (with its folder), the text after it, the
// least number of digits of a frame and the notation. Only the constructors of the derived
// classes parse; an object made by EnumeratedSpec's own constructors stays unparsed.
class EnumeratedSpec {
 public:
  enum class SpecType : int {
    None = 0,     // not a sequence
    Hash = 1,     // one "#"
    AtSigns = 2,  // a run of "@"
    Printf = 3,   // "%", decimal digits or none, "d"
  };

  // Spec, prefix and suffix empty; padding -1; type None.
  EnumeratedSpec();
  // Spec = `text`, unparsed: prefix and suffix empty, padding -1, type None.
  explicit EnumeratedSpec(const std::string& text);

  // Sets prefix, suffix and type from `text`, and the padding for "@" and "%" fields; a "#"
  // field, and a text that is not a sequence, leave the padding as it was. May be called again
  // on a parsed object; `spec` is not changed. The field is sought
  // in the base name only, trying "#", then "%" (its last one), then "@"; the first of them that
  // occurs decides alone. The prefix starts with the folder, "./" when the text has none. A "%"
  // width is read without its leading "0"s, none left giving -1. A text that is not a sequence
  // gets type None, prefix = the whole text, suffix empty. Never fails:
  //   shot.#.tif => ./shot. .tif (Hash)         shot.@@@@.tif => ./shot. .tif 4 (AtSigns)
  //   dir/shot.%04d.tif => dir/shot. .tif 4     shot.%0d.tif => ./shot. .tif -1 (Printf)
  //   a#b#.tif, shot.@@x@.tif, shot.%x.@@@@.tif, shot.%99999999999d.tif, shot.tif => None
  void parse(const std::string& text);

  // The file name of `frame`: prefix, the frame number filled on the left with "0"s to the
  // padding (before the sign), suffix. The prefix alone when the type is None. Any padding an
  // int holds is written out, memory permitting: when memory runs out, std::bad_alloc, never a
  // name cut short.
  //   shot.@@@@.tif: 7 => ./shot.0007.tif     12345 => ./shot.12345.tif     -7 => ./shot.00-7.tif
  std::string frameName(int frame) const;

  // The sscanf-style pattern that reads a frame number out of a name of the sequence: the spec
  // itself for types None and Printf, else prefix, "%", "0" and the padding when it is above 0,
  // "d", suffix. No "%" of the prefix or suffix is escaped. Throws std::bad_alloc when memory
  // runs out.
  //   shot.#.tif => ./shot.%d.tif     shot.@@@@.tif => ./shot.%04d.tif     shot.%4d.tif => itself
  std::string scanFormat() const;

  // True when every frame from `first` stepping by `step` exists (any kind of entry counts): the
  // first frame is always tested, the loop ends after the first frame that reaches or passes
  // `last`, and a step of 0 tests the first frame alone. Stops with true where the next frame
  // would leave the int range. False at the first frame whose status cannot be taken. A spec of
  // type None names one file for every frame, so its one status answers the whole range.
  //   frames 1-10 present: (1, 10, 4) => false (13 is tested)   (10, 1, -3) => true
  //                        (1, 10, -1) => true (1 alone)         (0, 10, 1) => false
  bool allFramesExist(int first, int last, int step) const;

  // Scans the folder (dirName) of `format` for entries that its base name matches, read as a
  // FrameMatcher pattern: the pattern's last "%" is the frame field, every other "%" a plain
  // character, and a pattern without a field matches nothing. Returns false, leaving `first` and
  // `last` alone, when the folder cannot be opened; otherwise sets them to the smallest and
  // largest frame found (2147483647 and -2147483648 when none) and returns true when `first` is
  // not 2147483647 - so a lone frame 2147483647 reads as none found. Entries whose number does
  // not fit in an int are no frames.
  [[nodiscard]] static bool scanRange(const std::string& format, int& first, int& last);

  std::string spec;
  std::string prefix;
  std::string suffix;
  int32_t padding = -1;
  SpecType type = SpecType::None;
};

// A spec parsed at construction, with its padding fixed by an argument or by another spec.
class PaddedEnumeratedSpec : public EnumeratedSpec {
 public:
  PaddedEnumeratedSpec();
  // Parses `text`; a `fixedPadding` other than -1 then replaces the parsed one, whatever the
  // type.
  //   shot.#.tif, 4 => names frame 7 ./shot.0007.tif     shot.@@@@.tif, 6 => padding 6
  PaddedEnumeratedSpec(const std::string& text, int fixedPadding);
  // Parses `text`; for a "#" spec the padding is then `model`'s, -1 included; others keep theirs.
  //   out.#.tif, model padding 4 => 4     out.@@.tif, model padding 4 => 2
  PaddedEnumeratedSpec(const std::string& text, const EnumeratedSpec& model);
};

// A spec with the first and last frame found in its folder when it was constructed.
class EnumeratedSequence : public EnumeratedSpec {
 public:
  // No frame: first 2147483647, last -2147483648.
  EnumeratedSequence();

  // Parses `text` and scans its folder once; a text that is not a sequence is not scanned. An
  // "@" or "%" spec scans with scanRange(scanFormat()), and a folder that cannot be opened leaves
  // no frame found. A "#" spec reads each entry as if the "#" were "%d" (any other "%" a plain
  // character) and sets the padding to the shortest digit run of the entries that match, or
  // leaves it at -1 when none does. A run is counted in characters, sign included, from where
  // the text before the "#" ends in the name (past the white space a blank at its end took) to
  // the last occurrence of the text after the "#", or to the name's end when that text is empty
  // or does not occur from there on.
  // Throws Valmera::Exceptions::File::FileOpen ("unknown()", "Core/File/src/vlFileTools", line
  // 455, code Failed) when the folder of a "#" spec cannot be opened, with the values "Cannot
  // find directory in file spec " and `text`.
  //   shot.0001.tif - shot.0010.tif: shot.#.tif => 1, 10, padding 4
  //   shot.9.tif, shot.10.tif => padding 1     shot.-5.tif, shot.3.tif => -5, 3, padding 1
  explicit EnumeratedSequence(const std::string& text);

  int32_t first = 2147483647;
  int32_t last = -2147483647 - 1;

 private:
  void scanHashFolder();
};

}  // namespace Valmera::File
