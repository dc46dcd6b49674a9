// vlDefaultTemplates.cpp - the default template table and its registration.

#include "vlDefaultTemplates.h"

#include "internal/vlDefaultTemplateRows.h"
#include "internal/vlThrowSite.h"
#include "vlException.h"
#include "vlExceptionStack.h"
#include "vlExceptionTemplate.h"
#include "vlValue.h"

namespace Valmera::Errors {

namespace {

using Exceptions::detail::kErrorEnumNeedsDefaultSite;
using Exceptions::detail::kLibraryFunction;
using Exceptions::detail::kUnregisteredErrorEnumSite;
using Exceptions::detail::templateRowSite;

// The highest library code; checkEveryCodeHasDefault demands a template with a no-value format for
// each code from 0 up to this one, while application codes above it are not checked.
constexpr int kLastCode = 23;

// Builds the template for one row and registers it. An ExceptionI thrown on the way is recorded
// under thread key 0 at the row's own line and then rethrown, so registration stops at this row
// while earlier rows stay registered; std::bad_alloc is not an ExceptionI and passes unrecorded.
void registerRow(const detail::TemplateRow& row) {
  try {
    Template messages(row.code);
    // Walks the formats from index 4 down to 0 and skips the null slots. For OutOfRange, "@1 == @2
    // not in range @3 to @4" is added first and "Out of range" last; for OK, only index 0 is
    // added.
    for (auto count = row.formats.size(); count-- > 0;) {
      if (row.formats[count] != nullptr) messages.addFormat(row.formats[count]);
    }
    const Template copy(messages);
    registerTemplate(copy);
  } catch (Exceptions::ExceptionI& error) {
    // Gives the file "Core/Exception/src/vlException" and the row's line, for example 66 for the
    // TooManyItems row and 369 for RuntimeError.
    const auto site = templateRowSite(row.line);
    Exceptions::recordException(error, 0, kLibraryFunction, site.file, site.line);
    throw;
  }
}

// Checks the codes in ascending order and throws at the first one that fails, carrying the code as
// an int value. A faulty table that leaves out a code, or that gives one no index-0 format, is
// caught here.
void checkEveryCodeHasDefault() {
  for (int code = 0; code <= kLastCode; ++code) {
    const auto errorEnum = static_cast<ErrorEnum>(code);
    // Registration is tested before the format, so getTemplate is only asked for a code that has a
    // template.
    if (!isRegistered(errorEnum)) {
      throw Exceptions::ExException::UnregisteredErrorEnum(
          kLibraryFunction, kUnregisteredErrorEnumSite.file, kUnregisteredErrorEnumSite.line,
          Value(code));
    }
    // Index 0 is the format for no values; without it the entry printer has no plain text to fall
    // back on.
    if (getTemplate(errorEnum).getFormatString(0) == nullptr) {
      throw Exceptions::ExException::ErrorEnumNeedsDefault(
          kLibraryFunction, kErrorEnumNeedsDefaultSite.file, kErrorEnumNeedsDefaultSite.line,
          Value(code));
    }
  }
}

}  // namespace

namespace detail {

// The texts are the messages users see and compare; they stay as written, typos included.
const std::array<TemplateRow, 24> defaultTemplateRows = {{
    {ErrorEnum::TooManyItems,
     66,
     {"Too many items", "@1 exceeds maximum allowable 'items'", "@1 exceeds maximum allowable '@2'",
      nullptr, nullptr}},
    {ErrorEnum::Duplicate,
     79,
     {"Duplicate not allowed", "Duplicate @1 not allowed",
      "@1 is a duplicate @2 and is not allowed", nullptr, nullptr}},
    {ErrorEnum::DefaultNeeded,
     91,
     {"A default is needed.", "@1 requires a default.", nullptr, nullptr, nullptr}},
    {ErrorEnum::OK, 108, {"OK", nullptr, nullptr, nullptr, nullptr}},
    {ErrorEnum::OutOfRange,
     123,
     {"Out of range", "@1 out of range", "Range is @1 to @2", "@1 not in range @2 to @3",
      "@1 == @2 not in range @3 to @4"}},
    {ErrorEnum::UnknownError, 134, {"Unknown error", nullptr, nullptr, nullptr, nullptr}},
    {ErrorEnum::WrongType,
     148,
     {"Wrong type supplied/requested", "@1 required", "@1 should be @2", "@1 should be @2 or @3",
      nullptr}},
    {ErrorEnum::Failed,
     162,
     {"Failed", "@1 failed", "Failed to @1 @2", "Failed to @1 @2 - @3", nullptr}},
    {ErrorEnum::AllocationFailed,
     175,
     {"Failed to allocated memory", "Failed to allocated @1 bytes",
      "@2 failed to allocated @1 bytes", nullptr, nullptr}},
    {ErrorEnum::Overflow,
     188,
     {"Arithmetic Overflow", "@1 overflowed.", "@1 overflowed with result @2.", nullptr, nullptr}},
    {ErrorEnum::Underflow,
     200,
     {"Arithmetic Underflow", "@1 arithmetic Underflow", nullptr, nullptr, nullptr}},
    {ErrorEnum::Undefined,
     213,
     {"Item was Undefined", "@1 is undefined", "@1 is undefined for @2", nullptr, nullptr}},
    {ErrorEnum::NullPointer, 225, {"Null pointer", "@1 is null", nullptr, nullptr, nullptr}},
    {ErrorEnum::NotRegistered,
     238,
     {"Not registered", "@1 is not registered", "@1 @2 is not registered", nullptr, nullptr}},
    {ErrorEnum::NotSupported,
     252,
     {"Not supported", "@1 are/is not supported", "@1 does/do not support @2", nullptr, nullptr}},
    {ErrorEnum::MissingItem,
     265,
     {"Missing item.", "@1 is missing.", "@1 is missing @2", nullptr, nullptr}},
    {ErrorEnum::UnknownItem,
     278,
     {"Missing item.", "@1 is an unknown.", "@1 is an unknown @2.", nullptr, nullptr}},
    {ErrorEnum::BadValue,
     291,
     {"Bad value.", "@1 is a bad value.", "@1 has a bad value @2.", nullptr, nullptr}},
    {ErrorEnum::TooBig,
     304,
     {"Too big.", "@1 is too big.", "@1 is greater than @2.", nullptr, nullptr}},
    {ErrorEnum::TooSmall,
     317,
     {"Too small.", "@1 is too small.", "@1 is less than @2.", nullptr, nullptr}},
    {ErrorEnum::Busy,
     331,
     {"Busy doing something else.", "@1 is busy doing something else.", "@1 is busy doing @2.",
      nullptr, nullptr}},
    {ErrorEnum::Locked,
     344,
     {"Locked object.", "@1 is locked.", "@1 is locked, cannot @2.", nullptr, nullptr}},
    {ErrorEnum::AssertionFailed,
     356,
     {"Assertion failed.", "Assertion failed: @1", nullptr, nullptr, nullptr}},
    {ErrorEnum::RuntimeError,
     369,
     {"Unspecified runtime error", "Runtime error [@1]", "[@1] '@2'", nullptr, nullptr}},
}};

// Unlike registerDefaultTemplates, this never returns early, so the same rows registered twice
// reach registerTemplate again. The check runs only when every row registered without throwing.
void registerTemplateRows(const TemplateRow* rows, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) registerRow(rows[i]);
  checkEveryCodeHasDefault();
}

}  // namespace detail

void registerDefaultTemplates() {
  // Any template registered already, whether a default one or the application's own, makes this
  // call do nothing, so a second call cannot fail on duplicates.
  if (templatesRegistered()) return;
  detail::registerTemplateRows(detail::defaultTemplateRows.data(),
                               detail::defaultTemplateRows.size());
}

}  // namespace Valmera::Errors
