// vlPrintfField.cpp - reading the width of a "%<digits>d" field.

#include "internal/vlPrintfField.h"

#include <climits>

namespace Valmera::File::detail {

std::optional<PrintfField> readPrintfField(std::string_view text, std::size_t percent) {
  std::size_t at = percent + 1;
  long long width = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    width = width * 10 + (text[at] - '0');
    if (width > INT_MAX) return std::nullopt;  // checked digit by digit, so it cannot overflow
  }
  if (at == text.size() || text[at] != 'd') return std::nullopt;
  return PrintfField{static_cast<int>(width), at + 1};
}

}  // namespace Valmera::File::detail
