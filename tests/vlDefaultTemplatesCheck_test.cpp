// The check after the registrations; needs the defaults absent, so it has a process of its own.
#include <gtest/gtest.h>

#include <vector>

#include "Exception/src/internal/vlDefaultTemplateRows.h"
#include "Exception/src/internal/vlExceptionState.h"
#include "vlDefaultTemplates.h"
#include "vlException.h"
#include "vlExceptionTemplate.h"
#include "vlSiteCheck.h"

namespace {

using Valmera::Errors::ErrorEnum;
using Valmera::Errors::detail::defaultTemplateRows;
using Valmera::Errors::detail::registerTemplateRows;
using Valmera::Errors::detail::TemplateRow;
using Valmera::Exceptions::ExceptionI;
using Valmera::Exceptions::ExException::ErrorEnumNeedsDefault;
using Valmera::Exceptions::ExException::UnregisteredErrorEnum;

void expectCheckFailure(const ExceptionI& error, ErrorEnum code, int line, const char* message) {
  const auto& text = error.getErrorString();
  EXPECT_EQ(error.getErrorEnum(), code);
  EXPECT_TRUE(hasSite(text, "unknown()", "Core/Exception/src/vlException", line));
  EXPECT_EQ(text.getString(), message);
  // The check's failures are not recorded.
  EXPECT_TRUE(Valmera::Errors::detail::recordEntries().empty());
}

// Codes are checked in ascending order up to the last, 23, each first for a template and then
// for its no-value format, and the first failure stops the check. The registry only grows, so
// the rows held back at first are registered one step at a time.
TEST(DefaultTemplatesCheck, StopsAtFirstCodeWithoutTemplateOrDefault) {
  std::vector<TemplateRow> rows;
  const TemplateRow* underflow = nullptr;
  const TemplateRow* badValue = nullptr;
  for (const auto& row : defaultTemplateRows) {
    if (row.code == ErrorEnum::Underflow)
      underflow = &row;
    else if (row.code == ErrorEnum::BadValue)
      badValue = &row;
    else if (row.code != ErrorEnum::RuntimeError)
      rows.push_back(row);
  }
  ASSERT_TRUE(underflow != nullptr && badValue != nullptr);
  try {
    registerTemplateRows(rows.data(), rows.size());
    FAIL() << "codes 7, 17 and 23 are missing";
  } catch (const UnregisteredErrorEnum& error) {
    expectCheckFailure(error, ErrorEnum::NotRegistered, 387, "7 is not registered");
  }

  // Code 23 now has a template without a no-value format, while 17 still has none.
  const TemplateRow noDefault = {ErrorEnum::RuntimeError, 200, {nullptr, "Runtime error [@1]"}};
  const TemplateRow sevenAndNoDefault[] = {*underflow, noDefault};
  try {
    registerTemplateRows(sevenAndNoDefault, 2);
    FAIL() << "code 17 is missing";
  } catch (const UnregisteredErrorEnum& error) {
    expectCheckFailure(error, ErrorEnum::NotRegistered, 387, "17 is not registered");
  }

  try {
    registerTemplateRows(badValue, 1);
    FAIL() << "the last code, 23, has no default";
  } catch (const ErrorEnumNeedsDefault& error) {
    expectCheckFailure(error, ErrorEnum::DefaultNeeded, 383, "23 requires a default.");
  }
}

}  // namespace
