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

// Codes are checked in ascending order, each first for a template and then for its no-value
// format, and the first failure stops the check.
TEST(DefaultTemplatesCheck, StopsAtFirstCodeWithoutTemplateOrDefault) {
  std::vector<TemplateRow> rows;
  for (const auto& row : defaultTemplateRows) {
    if (row.code != ErrorEnum::Underflow && row.code != ErrorEnum::BadValue) rows.push_back(row);
  }
  try {
    registerTemplateRows(rows.data(), rows.size());
    FAIL() << "codes 7 and 17 are missing";
  } catch (const UnregisteredErrorEnum& error) {
    expectCheckFailure(error, ErrorEnum::NotRegistered, 387, "7 is not registered");
  }

  // Code 7 now has a template without a no-value format, while 17 still has none.
  const TemplateRow noDefault = {ErrorEnum::Underflow, 200, {nullptr, "@1 arithmetic Underflow"}};
  try {
    registerTemplateRows(&noDefault, 1);
    FAIL() << "code 7 has no default";
  } catch (const ErrorEnumNeedsDefault& error) {
    expectCheckFailure(error, ErrorEnum::DefaultNeeded, 383, "7 requires a default.");
  }
}

}  // namespace
