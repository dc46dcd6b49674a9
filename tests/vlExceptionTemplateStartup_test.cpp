// The template registry as the process starts: empty. It only ever grows, so this check needs
// a process of its own in which nothing registers.

#include <gtest/gtest.h>

#include "vlExceptionTemplate.h"

namespace {

using Valmera::Errors::ErrorEnum;

TEST(TemplateRegistryAtStartup, IsEmpty) {
  EXPECT_FALSE(Valmera::Errors::templatesRegistered());
  for (int code : {0, 1, 4, 23, 24, -1, 1000}) {
    const auto errorEnum = static_cast<ErrorEnum>(code);
    EXPECT_FALSE(Valmera::Errors::isRegistered(errorEnum)) << "code " << code;
    const auto templ = Valmera::Errors::getTemplate(errorEnum);
    EXPECT_EQ(templ.getCode(), errorEnum) << "code " << code;
    EXPECT_TRUE(templ.getFormats().empty()) << "code " << code;
  }
  // Asking did not fill it.
  EXPECT_FALSE(Valmera::Errors::templatesRegistered());
}

}  // namespace
