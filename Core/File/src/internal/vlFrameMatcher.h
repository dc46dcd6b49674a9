// vlFrameMatcher.h - reading a frame number out of a file name (library-internal).
//
// The folder scans of numbered file sequences test each entry name against a scan pattern with
// one "%d" field. This matcher reads that one field by the C library's sscanf rules but never
// takes any other "%" as a conversion, so no pattern, whatever text a caller built it from, can
// make a scan write memory it does not own or read past the end of a name.

#pragma once

#include <cstddef>
#include <string>

namespace Valmera::File::detail {

// Matches names of the form <head><number><anything>, as sscanf matches "<head>%<width>d":
// - each character of the head must equal the name's next one, except that white space in the
//   head matches any run of white space in the name, none included;
// - white space before the number is skipped; the number is an optional sign and at least one
//   decimal digit, no more than `width` characters in all (sign included) when a width is set;
// - the text after the number is not compared.
// Unlike sscanf, a number outside the int range is no match, and a "%" in the head is a plain
// character. A head holding a NUL character matches nothing, as sscanf's pattern would end there.
class FrameMatcher {
 public:
  // Names that begin with `fieldHead`, then a number of at most `fieldWidth` characters; a width of
  // 0 or less sets no limit.
  FrameMatcher(std::string fieldHead, int fieldWidth);

  // The matcher for an sscanf-style scan pattern, read up to its first NUL character. The frame
  // field is the pattern's last "%" when decimal digits (the width, "0"s in front allowed, no
  // digit other than "0" meaning no limit) and a "d" follow it; the text before the field is the
  // head, and every other "%" in it is a plain character; the text after the "d" is ignored. A
  // pattern without such a field, or whose width does not fit in an int, matches nothing:
  //   shot.%04d.tif => head "shot.", width 4     shot.%0d.tif => head "shot.", no limit
  //   a%s.%d.tif => head "a%s.", no limit        a.%d%n, shot.%ld.tif, shot.tif => nothing
  static FrameMatcher fromPattern(const std::string& pattern);

  // True when the NUL-terminated `name` holds a frame: then `frame` is its number and, when
  // `headEnd` is given, *headEnd is the position in `name` at which the head's match ends (past
  // the white space that a blank at the head's end took), where the number's field begins.
  //   head "shot.", width 4:  shot.0012.tif => 12     shot.12345.tif => 1234     shot.-5 => -5
  //                           shot. 7 => 7            shot.+ => no match         shot.x => no match
  bool match(const char* name, int& frame, std::size_t* headEnd = nullptr) const;

  // False for a matcher that matches nothing.
  bool canMatch() const { return matchable; }

 private:
  FrameMatcher() = default;

  std::string head;
  int width = -1;
  bool matchable = false;
};

}  // namespace Valmera::File::detail
