// Runs the string functions on arbitrary bytes and aborts when a property that must hold for
// every input is violated.
#include "vlFuzzCheck.h"
#include "vlString.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vs = Valmera::String;

namespace {

// Reduces any comparison result to -1, 0 or 1, so that strcmp's or std::string's result, which may
// be 32 or -7, can be compared exactly with the library's.
int sign(int value) {
  return (value > 0) - (value < 0);
}

// Points into `text`'s own buffer, so the pointer is valid only while `text` lives unchanged; the
// unsigned type selects the unsigned-char overloads.
const unsigned char* bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.c_str());
}

bool isTrimChar(char c) {
  // The NUL test is needed because strchr also finds the set's terminating NUL, which would make
  // '\0' count as a trim character.
  return c != '\0' && std::strchr(" \t\f\v\n\r", c) != nullptr;
}

bool isSubstring(const std::string& part, const std::string& text) {
  return text.find(part) != std::string::npos;
}

void checkTrim(const std::string& text) {
  const std::string left = vs::trimLeft(text);
  const std::string right = vs::trimRight(text);
  const std::string both = vs::trim(text);
  require(both.empty() || (!isTrimChar(both.front()) && !isTrimChar(both.back())),
          "trim leaves no trim-set character at either end");
  require(left.empty() || !isTrimChar(left.front()), "trimLeft leaves none at the start");
  require(right.empty() || !isTrimChar(right.back()), "trimRight leaves none at the end");
  require(isSubstring(both, text), "trim gives a substring");
  require(text.compare(text.size() - left.size(), left.size(), left) == 0,
          "trimLeft gives a suffix");
  require(text.compare(0, right.size(), right) == 0, "trimRight gives a prefix");
  // Trimming the left of a right-trimmed text must give what trim gives for both ends at once.
  require(vs::trimLeft(right) == both, "trim is trimLeft and trimRight in either order");
}

// Rebuilds the text from its tokens. For delimiters "," and text "a,,b", the tokens "a" and "b"
// join to "ab", which is the text with every delimiter removed; with no delimiters the text must
// come back whole.
void checkTokenize(const std::string& delimiters, const std::string& text) {
  std::string joined;
  for (const std::string& token : vs::tokenize(delimiters, text)) {
    require(!token.empty(), "tokens are never empty");
    require(token.find_first_of(delimiters) == std::string::npos, "tokens hold no delimiter");
    joined += token;
  }
  std::string withoutDelimiters;
  for (char c : text) {
    if (delimiters.find(c) == std::string::npos) withoutDelimiters += c;
  }
  require(joined == withoutDelimiters, "tokens are every non-delimiter character, in order");
}

// The text's length in its first byte, then its bytes; `text` holds at most 255 of them.
std::string lengthPrefixed(const std::string& text) {
  // The size becomes one char, so callers cut the text to 255 bytes first: 256 would wrap to a
  // length of 0.
  return static_cast<char>(text.size()) + text;
}

void checkCompare(const std::string& a, const std::string& b) {
  const char* pa = a.c_str();
  const char* pb = b.c_str();
  require(vs::compare(pa, pb) == -vs::compare(pb, pa), "compare (char) is antisymmetric");
  require(vs::compare(bytes(a), bytes(b)) == -vs::compare(bytes(b), bytes(a)),
          "compare (unsigned char) is antisymmetric");
  require(vs::compareNoCase(pa, pb) == -vs::compareNoCase(pb, pa),
          "compareNoCase (char) is antisymmetric");
  require(vs::compareNoCase(bytes(a), bytes(b)) == -vs::compareNoCase(bytes(b), bytes(a)),
          "compareNoCase (unsigned char) is antisymmetric");
  require(vs::compare(pa, pa) == 0 && vs::compareNoCase(pa, pa) == 0, "a text equals itself");
  // strcmp orders bytes as unsigned values.
  require(vs::compare(bytes(a), bytes(b)) == sign(std::strcmp(pa, pb)),
          "compare (unsigned char) agrees with strcmp");
  // std::string compares its characters as unsigned values too.
  const std::string shortA = a.substr(0, 255);
  const std::string shortB = b.substr(0, 255);
  const std::string prefixedA = lengthPrefixed(shortA);
  const std::string prefixedB = lengthPrefixed(shortB);
  const int prefixed = vs::compareLengthPrefixed(bytes(prefixedA), bytes(prefixedB));
  require(prefixed == -vs::compareLengthPrefixed(bytes(prefixedB), bytes(prefixedA)),
          "compareLengthPrefixed is antisymmetric");
  require(prefixed == sign(shortA.compare(shortB)),
          "compareLengthPrefixed agrees with std::string");
}

// Only ASCII 'A' to 'Z' in `text` are lowered, by adding 32 ('A', 65, becomes 'a', 97); `word`
// must already be lower case, and bytes from 0x80 are compared as they are.
bool startsWithNoCase(const char* text, const char* word) {
  const size_t size = std::strlen(word);
  if (std::strlen(text) < size) return false;
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const char lowered = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c);
    if (lowered != word[i]) return false;
  }
  return true;
}

void checkParseBool(const std::string& text) {
  const char* p = text.c_str();
  // Leading tab, space, newline, CR and form feed are skipped before the words are looked for.
  const char* rest = p + std::strspn(p, "\t \n\r\f");
  bool expected = false;
  for (const char* word : {"true", "yes", "vero", "vrai"}) expected |= startsWithNoCase(rest, word);
  // Without a word, strtol with base 0 decides: "0x10" counts as true, and "0" or a text with no
  // number as false.
  if (!expected) expected = std::strtol(p, nullptr, 0) != 0;
  require(vs::parseBool(p) == expected, "parseBool agrees with its words and strtol");
}

void checkCaseAndBlanks(const std::string& text) {
  const std::string lower = vs::toLower(text);
  const std::string upper = vs::toUpper(text);
  require(lower == vs::toLowerCopy(text), "toLowerCopy equals toLower");
  require(lower.size() == text.size() && upper.size() == text.size(), "case keeps the length");
  for (size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80)
      require(lower[i] == text[i] && upper[i] == text[i], "bytes 0x80 to 0xFF keep their case");
  }
  const std::string removed = vs::removeWhitespace(text);
  for (char c : removed) {
    // The short-circuit means isspace only ever sees bytes below 0x80.
    require(static_cast<unsigned char>(c) >= 0x80 || !std::isspace(c), "no white space is left");
  }
  // substr(0, 1) of an empty result is "", which is what firstNonBlank must give for a text of
  // only white space.
  require(vs::firstNonBlank(text) == removed.substr(0, 1),
          "firstNonBlank is the first character removeWhitespace keeps");
  require(vs::lastNonBlank(text) == (removed.empty() ? "" : removed.substr(removed.size() - 1)),
          "lastNonBlank is the last character removeWhitespace keeps");
}

void checkCStrings(const std::string& text) {
  const char* p = text.c_str();
  // `p` stops at the first NUL, so `size` may be less than text.size() when the input holds NUL
  // bytes.
  const size_t size = std::strlen(p);
  require(vs::length(p) == static_cast<int>(size), "length counts the bytes before the NUL");
  char* copied = vs::duplicate(p);
  require(std::memcmp(copied, p, size + 1) == 0, "duplicate copies the text and its NUL");
  // Filled with 'x' and one byte longer than the text, so that each copy has room for every byte
  // and its NUL.
  std::vector<char> destination(text.size() + 1, 'x');
  vs::copy(destination.data(), p);
  require(std::memcmp(destination.data(), p, size + 1) == 0, "copy copies up to its NUL");
  // The counted copy must take all text.size() bytes, embedded NULs included.
  vs::copy(destination.data(), text.data(), static_cast<int>(text.size()));
  require(std::memcmp(destination.data(), text.data(), text.size()) == 0,
          "the counted copy copies every byte");
  delete[] copied;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte splits the rest into a delimiter set and two texts.
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Up to seven delimiter bytes, never more than there are; for a first byte of 11 and ten bytes
  // after it, three are delimiters and seven form the texts.
  const size_t delimiterSize = std::min<size_t>(data[0] % 8, input.size());
  const std::string delimiters = input.substr(0, delimiterSize);
  const std::string texts = input.substr(delimiterSize);
  // Each half is compared against the other; with seven bytes, `a` gets three and `b` four.
  const std::string a = texts.substr(0, texts.size() / 2);
  const std::string b = texts.substr(texts.size() / 2);

  checkTrim(texts);
  checkTokenize(delimiters, texts);
  checkCompare(a, b);
  checkParseBool(texts);
  checkCaseAndBlanks(texts);
  checkCStrings(texts);
  return 0;
}
