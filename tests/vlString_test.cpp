/*
 * Table-driven tests for the Valmera::String helpers: splitting into tokens, reading booleans,
 * comparing with and without case in char and unsigned char overloads, comparing length-prefixed
 * texts, copying C strings, changing case, trimming and dropping blanks. Most tests walk an array
 * of rows and check each one, adding the row's text escaped by `shown` to any failure. Bytes 0x80
 * to 0xFF recur so that the results pin down how the signedness of char and the C locale shape
 * each helper.
 */
#include "vlString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace std::string_literals;
namespace vs = Valmera::String;

namespace {

// Views the string's bytes as unsigned char for the unsigned overloads. The pointer is valid only
// while the string lives, so a temporary argument lasts just for the enclosing full expression.
const unsigned char* bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.c_str());
}

// Shows a text with its bytes 0x80 to 0xFF and control characters escaped, so a failing row of
// a table names itself readably.
std::string shown(const std::string& text) {
  std::string out;
  // Taken as unsigned char so that %02X prints two digits: 0xE9 gives \xE9, where a negative char
  // would widen to FFFFFFE9.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      // Four characters and a NUL are needed, so 8 leaves room.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return "\"" + out + "\"";
}

}  // namespace

// Delimiters form a set and runs of them collapse, so no token is ever empty. An empty set yields
// the whole text as one token, and an empty text yields none. The s suffix keeps the embedded
// NULs, so "\0" works as a delimiter.
TEST(Tokenize, LongestRunsWithoutDelimiters) {
  const struct {
    std::string delimiters, text;
    std::vector<std::string> tokens;
  } cases[] = {
      {" ", "a b  c", {"a", "b", "c"}},
      {", ", ",a,,b, ", {"a", "b"}},
      {",;", "x;y,z", {"x", "y", "z"}},
      {",", "", {}},
      {",", ",,,", {}},
      {"", "a b", {"a b"}},
      {"", "", {}},
      {"\0"s, "a\0\0b"s, {"a", "b"}},
      {"\n", "\xE9\nx", {"\xE9", "x"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vs::tokenize(c.delimiters, c.text), c.tokens)
        << "delimiters " << shown(c.delimiters) << ", text " << shown(c.text);
}

// Rows show that words match by prefix and without case ("yesterday" is true, "tru" is false)
// after leading space, tab, CR, LF and FF. Anything else is read as strtol with base 0 would read
// it (0x is hex, a leading 0 is octal), and any non-zero number counts as true.
TEST(ParseBool, WordsThenStrtol) {
  const struct {
    const char* text;
    bool result;
  } cases[] = {
      {"true", true},
      {"TRUE", true},
      {"Yes", true},
      {"yesterday", true},
      {"vero", true},
      {"VRAI", true},
      {"\t true", true},
      {"\r\n\fvRai", true},
      // A vertical tab is not skipped before the words, so no word is found; strtol skips it
      // but finds no number.
      {"\v true", false},
      {"tru", false},
      {"ye", false},
      {"false", false},
      {"no", false},
      {"1", true},
      {"0", false},
      {"-1", true},
      {" 12", true},
      {"\v 12", true},
      {"0x10", true},
      {"0x0", false},
      {"010", true},
      {"08", false},  // octal: reading stops at the 8
      {"2abc", true},
      {"99999999999999999999", true},  // out of range still reads as non-zero
      {"", false},
      {"  ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(vs::parseBool(c.text), c.result) << shown(c.text);
}

TEST(Compare, BothOverloadsWithAndWithoutCase) {
  // Columns: compare (char, unsigned char), compareNoCase (char, unsigned char). Each row is
  // also checked with the arguments swapped.
  const struct {
    std::string a, b;
    // Expected values are signs; the "b" and "azzzz" row shows that no byte difference is
    // returned.
    int plain, plainUnsigned, noCase, noCaseUnsigned;
  } cases[] = {
      {"abc", "abd", -1, -1, -1, -1},
      {"abc", "abc", 0, 0, 0, 0},
      {"ab", "abc", -1, -1, -1, -1},
      {"", "", 0, 0, 0, 0},
      {"ABC", "abc", -1, -1, 0, 0},
      {"abc", "ABD", 1, 1, -1, -1},
      {"Zebra", "apple", -1, -1, 1, 1},
      {"b", "azzzz", 1, 1, 1, 1},  // a sign, never the difference of the bytes
      // High bytes are negative in the char overloads, so they order below ASCII and, after a
      // common prefix, even below the end of the shorter text.
      {"\xE9", "a", -1, 1, -1, 1},
      {"\xC9", "\xE9", -1, -1, -1, -1},
      {"\x7F", "\x80", 1, -1, 1, -1},
      {"a\xE9", "A", 1, 1, -1, 1},
  };
  // Worked row "a\xE9" vs "A" without case: 'a' folds to 'A', then the char overload sees -23
  // against the terminating 0 and gives -1, while the unsigned overload sees 233 against 0 and
  // gives 1.
  for (const auto& c : cases) {
    const std::string row = shown(c.a) + " vs " + shown(c.b);
    const char* a = c.a.c_str();
    const char* b = c.b.c_str();
    EXPECT_EQ(vs::compare(a, b), c.plain) << row;
    EXPECT_EQ(vs::compare(b, a), -c.plain) << row << " swapped";
    EXPECT_EQ(vs::compare(bytes(c.a), bytes(c.b)), c.plainUnsigned) << row;
    EXPECT_EQ(vs::compare(bytes(c.b), bytes(c.a)), -c.plainUnsigned) << row << " swapped";
    EXPECT_EQ(vs::compareNoCase(a, b), c.noCase) << row;
    EXPECT_EQ(vs::compareNoCase(b, a), -c.noCase) << row << " swapped";
    EXPECT_EQ(vs::compareNoCase(bytes(c.a), bytes(c.b)), c.noCaseUnsigned) << row;
    EXPECT_EQ(vs::compareNoCase(bytes(c.b), bytes(c.a)), -c.noCaseUnsigned) << row << " swapped";
  }
}

// Literals are split as "\x02" "ab" because \x02ab would otherwise be read as one hex escape.
// Worked row: "\x02" "a\0" vs "\x01" "a" share 'a', and the longer one wins, giving 1.
TEST(CompareLengthPrefixed, LengthByteThenUnsignedBytes) {
  // The first byte of each text is its length; the bytes after the counted ones are ignored.
  const struct {
    std::string a, b;
    int result;
  } cases[] = {
      {"\x02"
       "ab",
       "\x03"
       "abc",
       -1},
      {"\x03"
       "abd",
       "\x03"
       "abc",
       1},
      {"\x00"s, "\x00"s, 0},
      {"\x03"
       "abc",
       "\x03"
       "ABC",
       1},
      {"\x01"
       "\xE9",
       "\x01"
       "a",
       1},
      {"\x02"
       "a\0"s,
       "\x01"
       "a",
       1},  // a NUL is a character like any other
      {"\x01"
       "ax",
       "\x01"
       "ay",
       0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vs::compareLengthPrefixed(bytes(c.a), bytes(c.b)), c.result)
        << shown(c.a) << " vs " << shown(c.b);
    EXPECT_EQ(vs::compareLengthPrefixed(bytes(c.b), bytes(c.a)), -c.result)
        << shown(c.b) << " vs " << shown(c.a);
  }
}

// Each copy is a new[] array at a different address, holding the same bytes up to and including
// the NUL, so it is freed with delete[]. The length is returned as int.
TEST(CString, DuplicateAndLength) {
  for (const char* text : {"", "abc", "\xE9\xFF"}) {
    char* copied = vs::duplicate(text);
    ASSERT_NE(copied, text);
    EXPECT_EQ(std::memcmp(copied, text, std::strlen(text) + 1), 0) << shown(text);
    EXPECT_EQ(vs::length(text), static_cast<int>(std::strlen(text))) << shown(text);
    delete[] copied;
  }
}

// Each overload returns the destination and copies through the NUL only, so the bytes after it
// keep their old values.
TEST(CString, CopyStopsAfterTheNul) {
  char plain[6] = "xxxxx";
  EXPECT_EQ(vs::copy(plain, "ab"), plain);
  EXPECT_EQ(std::memcmp(plain, "ab\0xx", 6), 0);

  signed char signedBytes[4] = {9, 9, 9, 9};
  const signed char signedSource[] = {-23, 0};
  EXPECT_EQ(vs::copy(signedBytes, signedSource), signedBytes);
  EXPECT_EQ(signedBytes[0], -23);
  EXPECT_EQ(signedBytes[1], 0);
  EXPECT_EQ(signedBytes[2], 9);

  unsigned char unsignedBytes[4] = {9, 9, 9, 9};
  const unsigned char unsignedSource[] = {0xE9, 'a', 0};
  EXPECT_EQ(vs::copy(unsignedBytes, unsignedSource), unsignedBytes);
  EXPECT_EQ(std::memcmp(unsignedBytes,
                        "\xE9"
                        "a\0\x09",
                        4),
            0);
}

// Exactly count bytes are copied, NULs included, and no terminator is added. A count of zero or
// below copies nothing; count 4 leaves "a\0bc" followed by the untouched "..".
TEST(CString, CountedCopyIgnoresNulsAndAddsNone) {
  const struct {
    int count;
    const char* expected;  // 6 bytes of the destination afterwards
  } cases[] = {{0, "......"}, {-5, "......"}, {2, "a\0...."}, {4, "a\0bc.."}};
  for (const auto& c : cases) {
    char plain[7] = "......";
    EXPECT_EQ(vs::copy(plain, "a\0bcde", c.count), plain);
    EXPECT_EQ(std::memcmp(plain, c.expected, 6), 0) << "count " << c.count;

    unsigned char unsignedBytes[7] = "......";
    EXPECT_EQ(vs::copy(unsignedBytes, bytes("a\0bcde"s), c.count), unsignedBytes);
    EXPECT_EQ(std::memcmp(unsignedBytes, c.expected, 6), 0) << "count " << c.count;
  }
}

TEST(Case, TablesForEveryByte) {
  // In the C locale only ASCII letters change case and only the six ASCII spaces are white
  // space; bytes 0x80 to 0xFF are never touched.
  for (int value = 1; value < 256; ++value) {
    const char c = static_cast<char>(value);
    const std::string text(1, c);
    const bool upper = value >= 'A' && value <= 'Z';
    const bool lower = value >= 'a' && value <= 'z';
    const bool space = std::strchr(" \t\n\v\f\r", value) != nullptr;
    // The ASCII cases lie 32 apart, so 'A' (65) maps to 'a' (97).
    const std::string lowered(1, upper ? static_cast<char>(value + 32) : c);
    const std::string uppered(1, lower ? static_cast<char>(value - 32) : c);
    // A single byte that is not white space is itself the first and the last non-blank character.
    const std::string kept = space ? "" : text;
    EXPECT_EQ(vs::toLower(text), lowered) << shown(text);
    EXPECT_EQ(vs::toLowerCopy(text), lowered) << shown(text);
    EXPECT_EQ(vs::toUpper(text), uppered) << shown(text);
    EXPECT_EQ(vs::removeWhitespace(text), kept) << shown(text);
    EXPECT_EQ(vs::firstNonBlank(text), kept) << shown(text);
    EXPECT_EQ(vs::lastNonBlank(text), kept) << shown(text);
  }
}

TEST(Case, WholeTexts) {
  EXPECT_EQ(vs::toUpper("abc1\xE9"), "ABC1\xE9");
  EXPECT_EQ(vs::toLower("AbC \xC9Z"), "abc \xC9z");
  EXPECT_EQ(vs::toLowerCopy("AbC \xC9Z"), "abc \xC9z");
  EXPECT_EQ(vs::toLower(""), "");
  EXPECT_EQ(vs::toLower("A\0B"s), "a\0b"s);
}

// Only space, \t, \f, \v, \n and \r are trimmed from either end. NUL and 0xA0 stay, and white
// space between other characters is kept.
TEST(Trim, OnlyTheTrimSetAtTheEnds) {
  const struct {
    std::string text, left, right, both;
  } cases[] = {
      {"", "", "", ""},
      {" \t\f\v\n\r", "", "", ""},
      {"  a b  ", "a b  ", "  a b", "a b"},
      {"\va\tb\r\n", "a\tb\r\n", "\va\tb", "a\tb"},
      {" \0 "s, "\0 "s, " \0"s, "\0"s},
      {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
      {" \xE9 ", "\xE9 ", " \xE9", "\xE9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vs::trimLeft(c.text), c.left) << shown(c.text);
    EXPECT_EQ(vs::trimRight(c.text), c.right) << shown(c.text);
    EXPECT_EQ(vs::trim(c.text), c.both) << shown(c.text);
  }
}

// Every white-space byte is dropped, wherever it stands. The first and last non-blank characters
// come back as one-character strings, or "" when the text has none.
TEST(Blanks, RemoveAndPick) {
  const struct {
    std::string text, removed, first, last;
  } cases[] = {
      {"", "", "", ""},
      {"   ", "", "", ""},
      {" \tab", "ab", "a", "b"},
      {"ab \t", "ab", "a", "b"},
      {" a\tb ", "ab", "a", "b"},
      {"\v x \f", "x", "x", "x"},
      {"\xA0 a\xE9 ",
       "\xA0"
       "a\xE9",
       "\xA0", "\xE9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vs::removeWhitespace(c.text), c.removed) << shown(c.text);
    EXPECT_EQ(vs::firstNonBlank(c.text), c.first) << shown(c.text);
    EXPECT_EQ(vs::lastNonBlank(c.text), c.last) << shown(c.text);
  }
}
