// vlString.cpp - C-string and standard-string helpers.
#include "vlString.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace Valmera::String {

namespace {

// Bytes of `char` strings are read as signed values whatever the signedness of `char`, so that
// 0x80 to 0xFF order below ASCII on every target.
int signedByte(char c) {
  return static_cast<signed char>(c);
}

// The character-class functions are undefined for negative values other than EOF, and some C
// libraries fold bytes 0x80 to 0xFF as if they were unsigned. These bytes are never converted
// and never white space, so they are kept away from the C library altogether.
bool isHighByte(char c) {
  return signedByte(c) < 0;
}
// White space as the current C locale classes it.
bool isLocaleSpace(char c) {
  return !isHighByte(c) && std::isspace(signedByte(c)) != 0;
}
char lowerOf(char c) {
  return isHighByte(c) ? c : static_cast<char>(std::tolower(signedByte(c)));
}
char upperOf(char c) {
  return isHighByte(c) ? c : static_cast<char>(std::toupper(signedByte(c)));
}

// A walk over two NUL-terminated strings that gives -1, 0 or 1 for the first pair of byte values
// that differ, after `value` has mapped each byte.
template <typename Byte, typename Value>
int compareBytes(const Byte* a, const Byte* b, Value value) {
  for (;; ++a, ++b) {
    const int left = value(*a);
    const int right = value(*b);
    if (left != right) return left > right ? 1 : -1;
    if (*a == 0) return 0;
  }
}

template <typename Byte>
Byte* copyNulTerminated(Byte* destination, const Byte* source) {
  std::memcpy(destination, source, std::strlen(reinterpret_cast<const char*>(source)) + 1);
  return destination;
}

template <typename Byte>
Byte* copyCounted(Byte* destination, const Byte* source, int count) {
  if (count > 0) std::memcpy(destination, source, static_cast<size_t>(count));
  return destination;
}

constexpr const char* kTrimSet = " \t\f\v\n\r";
// parseBool skips fewer characters than trim: a leading vertical tab stops the word search.
constexpr const char* kBooleanSkipSet = "\t \n\r\f";
constexpr const char* kTrueWords[] = {"true", "yes", "vero", "vrai"};

// Whether `text` begins with `word` (lower case), ignoring ASCII case only, so that the
// locale cannot change which texts read as true.
bool startsWithWordNoCase(const char* text, const char* word) {
  for (; *word != '\0'; ++text, ++word) {
    char c = *text;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *word) return false;
  }
  return true;
}

}  // namespace

char* duplicate(const char* text) {
  const size_t size = std::strlen(text) + 1;
  char* result = new char[size];
  std::memcpy(result, text, size);
  return result;
}

int length(const char* text) {
  return static_cast<int>(std::strlen(text));
}

int compare(const char* a, const char* b) {
  return compareBytes(a, b, signedByte);
}

int compare(const unsigned char* a, const unsigned char* b) {
  return compareBytes(a, b, [](unsigned char c) { return int{c}; });
}

int compareNoCase(const char* a, const char* b) {
  // High bytes stay negative here, so they order below every ASCII character.
  return compareBytes(
      a, b, [](char c) { return isHighByte(c) ? signedByte(c) : std::tolower(signedByte(c)); });
}

int compareNoCase(const unsigned char* a, const unsigned char* b) {
  return compareBytes(a, b, [](unsigned char c) { return std::tolower(c); });
}

int compareLengthPrefixed(const unsigned char* a, const unsigned char* b) {
  const int lengthA = a[0];
  const int lengthB = b[0];
  const int common = lengthA < lengthB ? lengthA : lengthB;
  for (int i = 1; i <= common; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  if (lengthA == lengthB) return 0;
  return lengthA < lengthB ? -1 : 1;
}

char* copy(char* destination, const char* source) {
  return copyNulTerminated(destination, source);
}

signed char* copy(signed char* destination, const signed char* source) {
  return copyNulTerminated(destination, source);
}

unsigned char* copy(unsigned char* destination, const unsigned char* source) {
  return copyNulTerminated(destination, source);
}

char* copy(char* destination, const char* source, int count) {
  return copyCounted(destination, source, count);
}

unsigned char* copy(unsigned char* destination, const unsigned char* source, int count) {
  return copyCounted(destination, source, count);
}

std::vector<std::string> tokenize(const std::string& delimiters, const std::string& text) {
  std::vector<std::string> tokens;
  size_t start = text.find_first_not_of(delimiters);
  while (start != std::string::npos) {
    const size_t end = text.find_first_of(delimiters, start);
    tokens.push_back(
        text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = text.find_first_not_of(delimiters, end);
  }
  return tokens;
}

bool parseBool(const char* text) {
  const char* rest = text + std::strspn(text, kBooleanSkipSet);
  for (const char* word : kTrueWords) {
    if (startsWithWordNoCase(rest, word)) return true;
  }
  // The number is read from the text's first character: strtol skips its own white space.
  return std::strtol(text, nullptr, 0) != 0;
}

std::string toLower(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) result += lowerOf(c);
  return result;
}

std::string toUpper(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) result += upperOf(c);
  return result;
}

std::string toLowerCopy(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    const bool upper = !isHighByte(c) && std::isupper(signedByte(c)) != 0;
    result += upper ? lowerOf(c) : c;
  }
  return result;
}

std::string removeWhitespace(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (!isLocaleSpace(c)) result += c;
  }
  return result;
}

std::string trimLeft(const std::string& text) {
  const size_t first = text.find_first_not_of(kTrimSet);
  if (first == std::string::npos) return std::string();
  return text.substr(first);
}

std::string trimRight(const std::string& text) {
  const size_t last = text.find_last_not_of(kTrimSet);
  if (last == std::string::npos) return std::string();
  return text.substr(0, last + 1);
}

std::string trim(const std::string& text) {
  return trimRight(trimLeft(text));
}

std::string firstNonBlank(const std::string& text) {
  for (char c : text) {
    if (!isLocaleSpace(c)) return std::string(1, c);
  }
  return std::string();
}

std::string lastNonBlank(const std::string& text) {
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    if (!isLocaleSpace(*it)) return std::string(1, *it);
  }
  return std::string();
}

}  // namespace Valmera::String
