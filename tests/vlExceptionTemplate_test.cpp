// Tests of templates (placeholder counting, format lookup) and of the template registry.

#include "vlExceptionTemplate.h"

#include <gtest/gtest.h>

#include <cstring>

#include "vlException.h"
#include "vlSiteCheck.h"

namespace {

using Valmera::Errors::ErrorEnum;
using Valmera::Errors::Template;
namespace Ex = Valmera::Exceptions::ExException;

// Each case pairs a format with the placeholder count it must be stored under. Every "@" directly
// followed by a digit counts once, repeats included, so "@1 and @1 again" counts 2 and "@0" counts
// 1. "@x", "@ 1" and a trailing "@" count nothing.
TEST(TemplateAddFormat, StoresUnderItsPlaceholderCount) {
  const struct {
    const char* format;
    int count;
  } cases[] = {
      {"@1 == @2 not in range @3 to @4", 4},
      {"[@1] '@2'", 2},
      {"Failed", 0},
      {"", 0},
      {"@1 and @1 again", 2},
      {"@@1", 1},  // only the second "@" of the pair counts
      {"@0", 1},
      {"@x", 0},
      {"@ 1", 0},
      {"ends with @", 0},
      {"@9", 1},
      {"@1@2@3@4@5@6", 6},
  };
  // A fresh template per case, because two formats with the same count in one template would throw
  // DuplicateTemplateFormat.
  for (const auto& c : cases) {
    Template templ(ErrorEnum::Failed);
    templ.addFormat(c.format);
    // EXPECT_EQ on two C-string pointers compares addresses, so the template must hand back the
    // caller's own pointer rather than a copy of the text.
    EXPECT_EQ(templ.getFormatString(c.count), c.format) << '"' << c.format << '"';
    EXPECT_EQ(templ.getFormats().size(), 1u) << '"' << c.format << '"';
  }
}

// Seven placeholders are over the limit. The exception carries the count, 7, as its only value,
// and the template keeps no entry for the refused format.
TEST(TemplateAddFormat, SevenPlaceholdersThrowAndAreNotStored) {
  Template templ(ErrorEnum::Failed);
  try {
    templ.addFormat("@1@2@3@4@5@6@7");
    FAIL() << "no exception";
  } catch (const Ex::TooManyTemplateVars& e) {
    const auto& error = e.getErrorString();
    EXPECT_TRUE(hasSite(error, "unknown()", "Core/Exception/src/vlException", 39));
    EXPECT_EQ(error.getTemplate().getCode(), ErrorEnum::TooManyItems);
    ASSERT_EQ(error.getValues().size(), 1u);
    EXPECT_EQ(error.getValues().at(0).intValue, 7);
  }
  EXPECT_TRUE(templ.getFormats().empty());
}

// "Failed" and "Too big." both have zero placeholders, so the second collides with the first and
// the error carries no values. The first stays stored.
TEST(TemplateAddFormat, SecondFormatWithTheSameCountThrows) {
  Template templ(ErrorEnum::Failed);
  const char* failed = "Failed";
  templ.addFormat(failed);
  try {
    templ.addFormat("Too big.");
    FAIL() << "no exception";
  } catch (const Ex::DuplicateTemplateFormat& e) {
    const auto& error = e.getErrorString();
    EXPECT_TRUE(hasSite(error, "unknown()", "Core/Exception/src/vlException", 44));
    EXPECT_EQ(error.getTemplate().getCode(), ErrorEnum::Duplicate);
    EXPECT_TRUE(error.getValues().empty());
  }
  EXPECT_EQ(templ.getFormatString(0), failed);
}

// Asking for an absent count returns null and must not add an empty entry the way std::map's
// operator[] would, so the size stays 1.
TEST(TemplateGetFormatString, MissingCountGivesNullAndInsertsNothing) {
  Template templ(ErrorEnum::Failed);
  templ.addFormat("@1 failed");
  EXPECT_EQ(templ.getFormatString(5), nullptr);
  EXPECT_EQ(templ.getFormats().size(), 1u);
}

// The copy owns its own count-to-format map but points at the same texts. Adding count 0 to the
// copy leaves the original without it, and count 1 still gives the very pointer `text`.
TEST(TemplateCopy, CopiesAreIndependentMapsOverTheSameTexts) {
  Template templ(ErrorEnum::Failed);
  const char* text = "@1 failed";
  templ.addFormat(text);
  Template copy = templ;
  copy.addFormat("Failed");
  EXPECT_EQ(copy.getCode(), ErrorEnum::Failed);
  EXPECT_EQ(copy.getFormatString(1), text);
  EXPECT_EQ(templ.getFormatString(0), nullptr);
  // A default-constructed template carries UnknownError.
  EXPECT_EQ(Template().getCode(), ErrorEnum::UnknownError);
}

// Codes of our own, above the library's 23, so this suite never meets the default templates.
TEST(TemplateRegistry, RegistersACopyAndRefusesASecondForTheSameCode) {
  // The registry only ever grows within a process, so each test in this suite uses a code no other
  // test registers.
  const auto code = static_cast<ErrorEnum>(100);
  Template templ(code);
  const char* first = "first @1";
  templ.addFormat(first);
  Valmera::Errors::registerTemplate(templ);
  EXPECT_TRUE(Valmera::Errors::templatesRegistered());
  EXPECT_TRUE(Valmera::Errors::isRegistered(code));

  // Neither the caller's template nor a returned copy reaches the registry.
  templ.addFormat("changed");
  // getTemplate returns by value, so adding to the returned temporary leaves the registry
  // untouched.
  Valmera::Errors::getTemplate(code).addFormat("changed too @1 @2");

  Template second(code);
  second.addFormat("second @1");
  try {
    Valmera::Errors::registerTemplate(second);
    FAIL() << "no exception";
  } catch (const Ex::DuplicateTemplate& e) {
    const auto& error = e.getErrorString();
    EXPECT_TRUE(hasSite(error, "unknown()", "Core/Exception/src/vlExceptionTemplate", 34));
    EXPECT_EQ(error.getTemplate().getCode(), ErrorEnum::Duplicate);
  }
  // After the refused second registration the registry still holds only the first template's
  // single format, by the original pointer.
  const Template registered = Valmera::Errors::getTemplate(code);
  EXPECT_EQ(registered.getCode(), code);
  EXPECT_EQ(registered.getFormatString(1), first);
  EXPECT_EQ(registered.getFormats().size(), 1u);
}

// Registration does not require any format, and an empty template still blocks a second
// registration for its code.
TEST(TemplateRegistry, TemplateWithoutFormatsCanBeRegistered) {
  const auto code = static_cast<ErrorEnum>(101);
  EXPECT_FALSE(Valmera::Errors::isRegistered(code));
  Valmera::Errors::registerTemplate(Template(code));
  EXPECT_TRUE(Valmera::Errors::isRegistered(code));
  EXPECT_TRUE(Valmera::Errors::getTemplate(code).getFormats().empty());
  EXPECT_THROW(Valmera::Errors::registerTemplate(Template(code)), Ex::DuplicateTemplate);
}

}  // namespace
