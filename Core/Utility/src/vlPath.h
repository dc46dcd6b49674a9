// vlPath.h - splitting paths into folder, base name and extension.
//
// Pure text functions: nothing here touches the file system or normalises a path. extensionOf,
// baseName and dirName read the path as a NUL-terminated text: nothing from a NUL on counts.

#pragma once

#include <string>

namespace Valmera::String {

// The extension of `path` with its separator, or "" when the last `separator` does not lie
// after the last "/". With "." a dot that is the path's first character, or its second after
// another dot, is not an extension; a dot right after a "/" is:
//   shot.0001.tif => .tif     .profile => ""     ..a.b => .b     dir/.profile => .profile
//   name. => .     dir.d/name => ""     shot_v2_final, '_' => _final
std::string extensionOf(const std::string& path, char separator);

// The text after the last "/", or the whole path when it holds none.
//   a/b/c.txt => c.txt     c.txt => c.txt     a/ => ""
std::string baseName(const std::string& path);

// The text before the last "/"; "/" when that is the first character, "." when there is none.
// Only the last "/" is cut:
//   a/b/c.txt => a/b     /c.txt => /     c.txt => .     a/b/ => a/b     a//b => a/
std::string dirName(const std::string& path);

// `path` without its extensionOf(path, '.').
//   shot.0001.tif => shot.0001     name. => name     .profile => .profile     dir/.profile => dir/
std::string removeExtension(const std::string& path);

// The text before the last occurrence of `part`, or the whole text when `part` does not occur;
// an empty part is found at the end.
//   a-b-c, - => a-b     abcabc, bc => abca     abc, x => abc     abc, "" => abc
std::string cutAtLast(const std::string& text, const std::string& part);

}  // namespace Valmera::String
