// vlExtension.h - a path's extension without a copy (library-internal).
#pragma once

#include <string_view>

namespace Valmera::String::detail {

// What extensionOf gives, as a view into `path`: the rule is the same to the letter, and a
// listing can test each entry's name with it without building a string.
std::string_view extensionIn(std::string_view path, char separator);

}  // namespace Valmera::String::detail
