// The first call on an empty registry, in a process of its own.
#include <gtest/gtest.h>

#include "Exception/src/internal/vlExceptionState.h"
#include "vlDefaultTemplates.h"
#include "vlException.h"
#include "vlExceptionTemplate.h"

namespace {

using Valmera::Errors::ErrorEnum;
using Valmera::Exceptions::File::FileRead;

TEST(DefaultTemplatesFirstCall, RegistersAllCodesAndReachesOnlyLaterExceptions) {
  ASSERT_FALSE(Valmera::Errors::templatesRegistered());
  const FileRead before("unknown()", "Core/File/src/vlFileTools", 162);
  EXPECT_TRUE(before.getErrorString().getTemplate().getFormats().empty());
  EXPECT_EQ(before.getErrorString().getTemplate().getCode(), ErrorEnum::Failed);

  EXPECT_NO_THROW(Valmera::Errors::registerDefaultTemplates());
  EXPECT_EQ(Valmera::Errors::detail::templateRegistry().size(), 24u);
  for (int code = 0; code <= 23; ++code)
    EXPECT_TRUE(Valmera::Errors::isRegistered(static_cast<ErrorEnum>(code))) << code;
  EXPECT_TRUE(Valmera::Errors::detail::recordEntries().empty());

  // A template registered later does not reach an exception that exists already.
  EXPECT_TRUE(before.getErrorString().getTemplate().getFormats().empty());
  const FileRead after("unknown()", "Core/File/src/vlFileTools", 162);
  EXPECT_EQ(after.getErrorString().getTemplate().getFormats().size(), 4u);
}

}  // namespace
