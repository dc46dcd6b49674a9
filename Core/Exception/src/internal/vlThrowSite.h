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

// Where a failure is thrown or recorded: the file and line that its report names. Sites are
// fixed source locations, not where the code is now; reports and tests compare them literally.
struct ThrowSite {
  const char* file;
  int line;
};

// readBytes and writeBytes.
inline constexpr ThrowSite kFileReadFailedSite = {kFileToolsFile, 162};
inline constexpr ThrowSite kFileWriteFailedSite = {kFileToolsFile, 174};

// The folder of a "#" sequence cannot be opened. Numbered sequences report as part of the file
// tools.
inline constexpr ThrowSite kSequenceFolderMissingSite = {kFileToolsFile, 455};

// A template's own failures keep the file that first reported them.
inline constexpr ThrowSite kTooManyTemplateVarsSite = {kExceptionFile, 39};
inline constexpr ThrowSite kDuplicateTemplateFormatSite = {kExceptionFile, 44};
inline constexpr ThrowSite kDuplicateTemplateSite = {kExceptionTemplateFile, 34};

// variableAt without a value under the key.
inline constexpr ThrowSite kMissingValueSite = {kExceptionFile, 402};

// The check after the default templates are registered.
inline constexpr ThrowSite kUnregisteredErrorEnumSite = {kExceptionFile, 387};
inline constexpr ThrowSite kErrorEnumNeedsDefaultSite = {kExceptionFile, 383};

// A default template row whose registration fails is recorded at the row's own line.
constexpr ThrowSite templateRowSite(int rowLine) {
  return {kExceptionFile, rowLine};
}

// The error log writer's failures, each thrown at one line and recorded at the next.
inline constexpr ThrowSite kLogDirectoryMakeSite = {kExceptionStackFile, 224};
inline constexpr ThrowSite kLogDirectoryMakeRecordSite = {kExceptionStackFile, 225};
inline constexpr ThrowSite kLogFileOpenSite = {kExceptionStackFile, 238};
inline constexpr ThrowSite kLogFileOpenRecordSite = {kExceptionStackFile, 239};
inline constexpr ThrowSite kLogFileWriteSite = {kExceptionStackFile, 250};
inline constexpr ThrowSite kLogFileWriteRecordSite = {kExceptionStackFile, 251};

// A site's file name as it is kept: from its last backslash on, the backslash included, or the
// whole name when it holds none:  C:\src\vlFileTools => \vlFileTools. Null stays null.
inline const char* siteFile(const char* file) {
  if (file == nullptr) return nullptr;
  const char* backslash = std::strrchr(file, '\\');
  return backslash != nullptr ? backslash : file;
}

}  // namespace Valmera::Exceptions::detail
