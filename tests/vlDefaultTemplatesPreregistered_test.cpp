// An application template registered before the defaults, in a process of its own.
#include <gtest/gtest.h>

#include "Exception/src/internal/vlExceptionState.h"
#include "vlDefaultTemplates.h"
#include "vlExceptionTemplate.h"

namespace {

using Valmera::Errors::ErrorEnum;

TEST(DefaultTemplatesPreregistered, CallDoesNothingOnceAnyTemplateIsRegistered) {
  Valmera::Errors::Template own(static_cast<ErrorEnum>(100));
  own.addFormat("Plugin failed");
  Valmera::Errors::registerTemplate(own);

  // The check would throw UnregisteredErrorEnum for code 0 if it ran.
  EXPECT_NO_THROW(Valmera::Errors::registerDefaultTemplates());
  EXPECT_EQ(Valmera::Errors::detail::templateRegistry().size(), 1u);
  for (int code = 0; code <= 23; ++code)
    EXPECT_FALSE(Valmera::Errors::isRegistered(static_cast<ErrorEnum>(code))) << code;
}

}  // namespace
