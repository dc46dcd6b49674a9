// vlException.cpp - error strings and the exception classes.

#include "vlException.h"

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>

#include "Utility/src/internal/vlTextStream.h"
#include "internal/vlErrorText.h"
#include "internal/vlPlaceholder.h"
#include "internal/vlThrowSite.h"
#include "vlToString.h"

namespace {

using Valmera::Value;
using Valmera::Errors::ErrorEnum;
using Valmera::Exceptions::detail::kLibraryFunction;
using Valmera::Exceptions::detail::kMissingValueSite;

}  // namespace

namespace Valmera::Errors {

ErrorString::ErrorString() = default;

ErrorString::ErrorString(ErrorEnum code) : constructionCode(code) {}

// Key 0 is what "@1" reads, since getString turns the digit after "@" into that digit minus one.
void ErrorString::setVariables(Value first) {
  values[0] = std::move(first);
}

void ErrorString::setVariables(Value first, Value second) {
  values[0] = std::move(first);
  values[1] = std::move(second);
}

void ErrorString::setVariables(Value first, Value second, Value third) {
  values[0] = std::move(first);
  values[1] = std::move(second);
  values[2] = std::move(third);
}

void ErrorString::setTemplate(Template newTemplate) {
  templ = std::move(newTemplate);
}

Template ErrorString::getTemplate() const {
  return templ;
}

std::string ErrorString::getString() const {
  // The number of stored values, not the number of placeholders, selects the format: an error
  // string given three values and then one single-value setVariables call still holds three and
  // uses the three-value format.
  const char* format = templ.getFormatString(static_cast<int>(values.size()));
  if (format == nullptr) {
    // Expanding needs a format for this many values; without one, fall back the way the
    // error report does rather than walk a null text.
    if (const char* noValueFormat = templ.getFormatString(0)) return noValueFormat;
    // The code comes from the template, not the construction code; code 99 with nothing registered
    // gives Unregistered Error (99).
    return "Unregistered Error (" + std::to_string(static_cast<int32_t>(templ.getCode())) + ")";
  }
  // The lambda writes the expanded message into the stream that textOf hands it.
  return String::detail::textOf([&](std::ostringstream& stream) {
    const char* const end = format + std::strlen(format);
    for (const char* next = format; next < end;) {
      // Text up to the next "@", or to the end when there is none, is copied in one write, so
      // plain runs need no per-character work.
      const auto* at =
          static_cast<const char*>(std::memchr(next, '@', static_cast<std::size_t>(end - next)));
      if (at == nullptr) at = end;
      stream.write(next, at - next);
      if (at == end) break;
      // The character after the "@" minus '1' is the key: "@1" reads key 0, "@3" reads key 2, and
      // "@0" asks for key -1, which variableAt always rejects.
      if (detail::isPlaceholder(at, end)) {
        stream << variableAt(values, at[1] - '1');
        // Resuming after both characters means a substituted value is never scanned again.
        next = at + 2;
      } else {
        next = at + 1;  // a stray "@" is dropped
      }
    }
    String::trace(stream);
  });
}

// Looks the key up without inserting, so a missing value throws instead of printing an empty
// Value; the throw always names the library's fixed site, not the caller's.
const Value& variableAt(const std::map<int32_t, Value>& values, int32_t key) {
  const auto found = values.find(key);
  if (found == values.end())
    throw Exceptions::AssertionFailed(kLibraryFunction, kMissingValueSite.file,
                                      kMissingValueSite.line, Value("false"));
  // The reference points into the map and stays valid only while that map is unchanged.
  return found->second;
}

}  // namespace Valmera::Errors

namespace Valmera::Exceptions {

// The error string starts with construction code UnknownError whatever `code` is; only its
// template, copied from the registry here, carries `code`.
ExceptionI::ExceptionI(const char* function, const char* file, int line, Errors::ErrorEnum code)
    : errorString(ErrorEnum::UnknownError) {
  errorString.setTemplate(Errors::getTemplate(code));
  errorString.setFunction(function);
  errorString.setFile(detail::siteFile(file));
  errorString.setLine(line);
}

// Each value-taking constructor delegates first, so the template and site are in place before the
// values land on keys 0, 1 and 2.
ExceptionI::ExceptionI(const char* function, const char* file, int line, Errors::ErrorEnum code,
                       Value first)
    : ExceptionI(function, file, line, code) {
  errorString.setVariables(std::move(first));
}

ExceptionI::ExceptionI(const char* function, const char* file, int line, Errors::ErrorEnum code,
                       Value first, Value second)
    : ExceptionI(function, file, line, code) {
  errorString.setVariables(std::move(first), std::move(second));
}

ExceptionI::ExceptionI(const char* function, const char* file, int line, Errors::ErrorEnum code,
                       Value first, Value second, Value third)
    : ExceptionI(function, file, line, code) {
  errorString.setVariables(std::move(first), std::move(second), std::move(third));
}

// The four overrides that every leaf class gives: its code, a heap copy, its two names.
#define VL_LEAF_OPERATIONS(Class, Code, Group)    \
  Errors::ErrorEnum Class::getErrorEnum() const { \
    return Errors::ErrorEnum::Code;               \
  }                                               \
  ExceptionI* Class::clone() const {              \
    return new Class(*this);                      \
  }                                               \
  const char* Class::getClassName() const {       \
    return #Class;                                \
  }                                               \
  const char* Class::getGroupName() const {       \
    return Group;                                 \
  }

namespace File {

// Two or three values make getString pick the Failed template's two-value or three-value format.
FileOpen::FileOpen(const char* function, const char* file, int line, Value first, Value second)
    : FileException(function, file, line, ErrorEnum::Failed, std::move(first), std::move(second)) {}
FileOpen::FileOpen(const char* function, const char* file, int line, Value first, Value second,
                   Value third)
    : FileException(function, file, line, ErrorEnum::Failed, std::move(first), std::move(second),
                    std::move(third)) {}
// #Class turns the class name into a string literal, so the pointer that recordException stores in
// each entry never dangles.
VL_LEAF_OPERATIONS(FileOpen, Failed, "FileException")

FileRead::FileRead(const char* function, const char* file, int line)
    : FileException(function, file, line, ErrorEnum::Failed) {}
// FileRead and FileWrite share code Failed and group; only the class name tells them apart, and
// with no values they print the no-value format.
VL_LEAF_OPERATIONS(FileRead, Failed, "FileException")

FileWrite::FileWrite(const char* function, const char* file, int line)
    : FileException(function, file, line, ErrorEnum::Failed) {}
VL_LEAF_OPERATIONS(FileWrite, Failed, "FileException")

DirectoryMake::DirectoryMake(const char* function, const char* file, int line, Value first,
                             Value second, Value third)
    : FileException(function, file, line, ErrorEnum::Failed, std::move(first), std::move(second),
                    std::move(third)) {}
VL_LEAF_OPERATIONS(DirectoryMake, Failed, "FileException")

}  // namespace File

namespace ExException {

// Same code Duplicate as DuplicateTemplateFormat; only the class name tells the two apart.
DuplicateTemplate::DuplicateTemplate(const char* function, const char* file, int line)
    : ExException(function, file, line, ErrorEnum::Duplicate) {}
VL_LEAF_OPERATIONS(DuplicateTemplate, Duplicate, "ExException")

TooManyTemplateVars::TooManyTemplateVars(const char* function, const char* file, int line,
                                         Value first)
    : ExException(function, file, line, ErrorEnum::TooManyItems, std::move(first)) {}
VL_LEAF_OPERATIONS(TooManyTemplateVars, TooManyItems, "ExException")

DuplicateTemplateFormat::DuplicateTemplateFormat(const char* function, const char* file, int line)
    : ExException(function, file, line, ErrorEnum::Duplicate) {}
VL_LEAF_OPERATIONS(DuplicateTemplateFormat, Duplicate, "ExException")

UnregisteredErrorEnum::UnregisteredErrorEnum(const char* function, const char* file, int line,
                                             Value first)
    : ExException(function, file, line, ErrorEnum::NotRegistered, std::move(first)) {}
VL_LEAF_OPERATIONS(UnregisteredErrorEnum, NotRegistered, "ExException")

ErrorEnumNeedsDefault::ErrorEnumNeedsDefault(const char* function, const char* file, int line,
                                             Value first)
    : ExException(function, file, line, ErrorEnum::DefaultNeeded, std::move(first)) {}
VL_LEAF_OPERATIONS(ErrorEnumNeedsDefault, DefaultNeeded, "ExException")

}  // namespace ExException

// variableAt builds one of these with the CString value false when a placeholder names a missing
// value.
AssertionFailed::AssertionFailed(const char* function, const char* file, int line, Value first)
    : Exception(function, file, line, ErrorEnum::AssertionFailed, std::move(first)) {}
VL_LEAF_OPERATIONS(AssertionFailed, AssertionFailed, "Exception")

#undef VL_LEAF_OPERATIONS

// Delegating captures errno before the base is built or the system text is looked up, so no
// call made on the way can change it first.
Errno::Errno(const char* function, const char* file, int line)
    : Errno(function, file, line, errno) {}

// savedErrno feeds both values, so the number and its system text describe the same error.
Errno::Errno(const char* function, const char* file, int line, int savedErrno)
    : Exception(function, file, line, ErrorEnum::RuntimeError, Value(savedErrno),
                Value(Errors::detail::systemErrorText(savedErrno))) {}

// Errno overrides the code and name methods but not clone, which keeps it abstract.
Errors::ErrorEnum Errno::getErrorEnum() const {
  return ErrorEnum::RuntimeError;
}
const char* Errno::getClassName() const {
  return "Errno";
}
const char* Errno::getGroupName() const {
  return "Exception";
}

}  // namespace Valmera::Exceptions
