// vlPath.cpp - splitting paths into folder, base name and extension.

#include "vlPath.h"

#include <string_view>

#include "internal/vlExtension.h"

namespace Valmera::String {

namespace {

// Paths are read as C texts, so a NUL ends them even inside a std::string.
std::string_view untilNul(const std::string& path) {
  return std::string_view(path.c_str());
}

}  // namespace

namespace detail {

std::string_view extensionIn(std::string_view path, char separator) {
  const size_t last = path.rfind(separator);
  if (last == std::string_view::npos) return {};
  const size_t slash = path.rfind('/');
  // With "/" as the separator `last` is the slash itself, so that case is empty too.
  if (slash != std::string_view::npos && last <= slash) return {};
  // Hidden files (".profile", "..profile") have no extension, but only at the start of the
  // whole path: "dir/.profile" has one.
  if (separator == '.' && (last == 0 || (last == 1 && path[0] == '.'))) return {};
  return path.substr(last);
}

}  // namespace detail

std::string extensionOf(const std::string& path, char separator) {
  return std::string(detail::extensionIn(untilNul(path), separator));
}

std::string baseName(const std::string& path) {
  const std::string_view text = untilNul(path);
  const size_t slash = text.rfind('/');
  if (slash == std::string_view::npos) return std::string(text);
  return std::string(text.substr(slash + 1));
}

std::string dirName(const std::string& path) {
  const std::string_view text = untilNul(path);
  const size_t slash = text.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(text.substr(0, slash));
}

std::string removeExtension(const std::string& path) {
  return cutAtLast(path, extensionOf(path, '.'));
}

std::string cutAtLast(const std::string& text, const std::string& part) {
  const size_t found = text.rfind(part);
  if (found == std::string::npos) return text;
  return text.substr(0, found);
}

}  // namespace Valmera::String
