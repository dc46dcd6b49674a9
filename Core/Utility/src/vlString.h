// vlString.h - C-string and standard-string helpers: duplicate, measure, compare, copy, split,
// read booleans, change case and trim.
//
// Nothing here keeps state or reports an error. Bytes 0x80 to 0xFF are never case-converted and
// never white space in the standard-string functions, whatever the signedness of `char`.
#pragma once

#include <string>
#include <vector>

namespace Valmera::String {

// ---- C strings ---------------------------------------------------------------------------------
// Every pointer must be valid and every C string NUL-terminated; sources and destinations must
// not overlap.

// A copy of `text` and its NUL in a new array made with new[]; the caller frees it with delete[].
// Throws std::bad_alloc when the array cannot be made.
char* duplicate(const char* text);

// The number of bytes before the first NUL:  "" => 0    "abc" => 3
int length(const char* text);

// -1, 0 or 1 as `a` orders before, equal to or after `b`, byte by byte; never the difference.
// The `char` overload compares bytes as signed values, the `unsigned char` one as unsigned:
//   "abc","abd" => -1     "ab","abc" => -1     "\xE9","a" => -1 (char), 1 (unsigned char)
int compare(const char* a, const char* b);
int compare(const unsigned char* a, const unsigned char* b);

// As compare(), with ASCII letters folded to lower case in the current locale. In the `char`
// overload bytes 0x80 to 0xFF are not folded and order below every ASCII character; in the
// `unsigned char` overload they are folded as 128 to 255 and order above it:
//   "ABC","abc" => 0     "Zebra","apple" => 1     "\xE9","a" => -1 (char), 1 (unsigned char)
int compareNoCase(const char* a, const char* b);
int compareNoCase(const unsigned char* a, const unsigned char* b);

// -1, 0 or 1 for two length-prefixed strings (first byte the length, 0 to 255, then the bytes;
// no NUL). Bytes compare as unsigned values and case counts; on a common prefix the shorter
// string orders first:   [2]ab,[3]abc => -1     [3]abc,[3]ABC => 1     [0],[0] => 0
int compareLengthPrefixed(const unsigned char* a, const unsigned char* b);

// Copies `source` up to and including its NUL into `destination`, which must hold
// length(source) + 1 bytes, and returns `destination`.
char* copy(char* destination, const char* source);
signed char* copy(signed char* destination, const signed char* source);
unsigned char* copy(unsigned char* destination, const unsigned char* source);

// Copies `count` bytes from `source` to `destination` and returns `destination`. Adds no NUL and
// stops at none; a count of 0 or below copies nothing.
char* copy(char* destination, const char* source, int count);
unsigned char* copy(unsigned char* destination, const unsigned char* source, int count);

// ---- Standard strings --------------------------------------------------------------------------

// The longest runs of `text` that hold no character of `delimiters`, in order; never an empty
// token. Throws std::bad_alloc (or std::length_error) when the result cannot be made.
//   " ", "a b  c" => {a, b, c}     ",; ", "x;y,z" => {x, y, z}     ",", ",,," => {}
//   "", "a b" => {"a b"}
std::vector<std::string> tokenize(const std::string& delimiters, const std::string& text);

// True when `text`, after leading blanks, tabs, line feeds, carriage returns and form feeds (not
// vertical tabs), begins with "true", "yes", "vero" or "vrai" in any ASCII case; otherwise true
// when strtol(text, base 0) reads a number other than 0:
//   "yesterday" => true   "tru" => false   "\v true" => false   "0x10" => true   "08" => false
bool parseBool(const char* text);

// The text with each character passed through tolower / toupper of the current locale; bytes
// 0x80 to 0xFF stay as they are:   "AbC1" => "abc1"     "abc1\xE9" => "ABC1\xE9" (toUpper)
std::string toLower(const std::string& text);
std::string toUpper(const std::string& text);

// The same result as toLower(), converting only the characters for which isupper holds.
std::string toLowerCopy(const std::string& text);

// The text without its white space (isspace in the current locale; bytes 0x80 to 0xFF never
// count):   " a\tb " => "ab"
std::string removeWhitespace(const std::string& text);

// The text without the blanks, tabs, form feeds, vertical tabs, line feeds and carriage returns
// at its start (trimLeft), its end (trimRight) or both (trim); inner characters stay, and NUL or
// 0xA0 are never trimmed:   trim(" a b\t") => "a b"     trimLeft(" a ") => "a "     " \t" => ""
std::string trimLeft(const std::string& text);
std::string trimRight(const std::string& text);
std::string trim(const std::string& text);

// The first (last) character that is not white space (isspace in the current locale; bytes 0x80
// to 0xFF never count), as a one-character text, or "" when there is none:
//   firstNonBlank(" \tab") => "a"     lastNonBlank("ab \t") => "b"     "  " => ""
std::string firstNonBlank(const std::string& text);
std::string lastNonBlank(const std::string& text);

}  // namespace Valmera::String
