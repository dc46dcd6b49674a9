// vlThrowSite.h - how the library names its own throw and record sites (library-internal).
//
// Reports, callers and tests compare these texts literally. A site names its source file by a
// fixed path from the source root, which is not always the file its code lives in now, and its
// function by one placeholder that the report leaves out.
#pragma once

#include <cstring>

namespace Valmera::Exceptions::detail {

// The function name of every site in the library; the report prints no function for it.
inline constexpr const char* kLibraryFunction = "unknown()";

inline constexpr const char* kExceptionFile = "Core/Exception/src/vlException";
inline constexpr const char* kExceptionStackFile = "Core/Exception/src/vlExceptionStack";
inline constexpr const char* kExceptionTemplateFile = "Core/Exception/src/vlExceptionTemplate";
inline constexpr const char* kFileToolsFile = "Core/File/src/vlFileTools";

// A site's file name as it is kept: from its last backslash on, so that a name written with
// Windows separators keeps only its last component, or the whole name. Null stays null.
inline const char* siteFile(const char* file) {
  if (file == nullptr) return nullptr;
  const char* backslash = std::strrchr(file, '\\');
  return backslash != nullptr ? backslash : file;
}

}  // namespace Valmera::Exceptions::detail
