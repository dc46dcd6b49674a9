// vlPrintfField.h - reading the width of a "%<digits>d" field (library-internal).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace Valmera::File::detail {

struct PrintfField {
  int width;        // 0 when the field gives no digit other than "0"
  std::size_t end;  // the position after the "d"
};

// The "%<digits>d" field whose "%" is at `percent` in `text`: decimal digits, "0"s in front
// allowed, then "d" at once. Nothing when another character comes first or when the width does
// not fit in an int:
//   %04d => 4     %d, %0d => 0     %4i, %x, %4 => nothing     %2147483648d => nothing
std::optional<PrintfField> readPrintfField(std::string_view text, std::size_t percent);

}  // namespace Valmera::File::detail
