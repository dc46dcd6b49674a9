// vlPlaceholder.h - what a placeholder in a message format is (library-internal).
#pragma once

#include <cctype>

namespace Valmera::Errors::detail {

// A format holds at most this many placeholders.
inline constexpr int kMaxPlaceholders = 6;

// True when `at` points to "@" and a decimal digit follows it before `end`. Counting a format's
// placeholders and expanding them share this test, so they always agree on what one is.
inline bool isPlaceholder(const char* at, const char* end) {
  return *at == '@' && at + 1 < end && std::isdigit(static_cast<unsigned char>(at[1]));
}

}  // namespace Valmera::Errors::detail
