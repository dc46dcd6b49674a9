/*
 * Checks the default error templates once they are registered: that each of codes 0 to 23 has
 * exactly its listed formats, that the rows go in in a fixed order with the line recorded for
 * each, that a second registration changes nothing, and that messages and later exceptions take
 * their text from these formats. The fixture registers the defaults and clears the exception stack
 * before every test and clears the stack again after it. The last test feeds registerTemplateRows
 * rows of its own to show how a failing row is recorded and rethrown while earlier rows stay
 * registered.
 */
#include "vlDefaultTemplates.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Exception/src/internal/vlDefaultTemplateRows.h"
#include "Exception/src/internal/vlExceptionState.h"
#include "vlErrorValues.h"
#include "vlException.h"
#include "vlExceptionStack.h"
#include "vlExceptionTemplate.h"
#include "vlSiteCheck.h"

namespace {

using Valmera::Value;
using Valmera::Errors::ErrorEnum;
using Valmera::Errors::ErrorString;
using Valmera::Errors::getTemplate;
using Valmera::Errors::isRegistered;
using Valmera::Errors::registerDefaultTemplates;
using Valmera::Errors::detail::defaultTemplateRows;
using Valmera::Errors::detail::recordEntries;
using Valmera::Errors::detail::registerTemplateRows;
using Valmera::Errors::detail::templateRegistry;
using Valmera::Errors::detail::TemplateRow;
using Valmera::Exceptions::clearExceptionStack;
using Valmera::Exceptions::ExceptionI;

// Every test registers the defaults first; once they are in, the call is a no-op.
class DefaultTemplates : public ::testing::Test {
 protected:
  // Each test calls this, but the registry is shared by the whole process, so only the first test
  // to run actually fills it.
  void SetUp() override {
    registerDefaultTemplates();
    // Starts each test with an empty exception stack, so nothing another test threw is seen here.
    clearExceptionStack();
  }
  void TearDown() override { clearExceptionStack(); }
};

TEST_F(DefaultTemplates, EveryCodeHasExactlyItsFormats) {
  // formats[n] is the format for n values; null where the code has none.
  const struct {
    int code;
    // Aggregate initialisation sets the unlisted entries to null, so a code with three formats has
    // null at indexes 3 and 4.
    const char* formats[5];
  } table[] = {
      {0, {"OK"}},
      {1, {"Unknown error"}},
      {2,
       {"Out of range", "@1 out of range", "Range is @1 to @2", "@1 not in range @2 to @3",
        "@1 == @2 not in range @3 to @4"}},
      {3,
       {"Wrong type supplied/requested", "@1 required", "@1 should be @2",
        "@1 should be @2 or @3"}},
      {4, {"Failed", "@1 failed", "Failed to @1 @2", "Failed to @1 @2 - @3"}},
      {5,
       {"Failed to allocated memory", "Failed to allocated @1 bytes",
        "@2 failed to allocated @1 bytes"}},
      {6, {"Arithmetic Overflow", "@1 overflowed.", "@1 overflowed with result @2."}},
      {7, {"Arithmetic Underflow", "@1 arithmetic Underflow"}},
      {8, {"Item was Undefined", "@1 is undefined", "@1 is undefined for @2"}},
      {9, {"Null pointer", "@1 is null"}},
      {10,
       {"Too many items", "@1 exceeds maximum allowable 'items'",
        "@1 exceeds maximum allowable '@2'"}},
      {11,
       {"Duplicate not allowed", "Duplicate @1 not allowed",
        "@1 is a duplicate @2 and is not allowed"}},
      {12, {"Not registered", "@1 is not registered", "@1 @2 is not registered"}},
      {13, {"A default is needed.", "@1 requires a default."}},
      {14, {"Not supported", "@1 are/is not supported", "@1 does/do not support @2"}},
      {15, {"Missing item.", "@1 is missing.", "@1 is missing @2"}},
      // Deliberate: the no-value text of UnknownItem repeats MissingItem's.
      {16, {"Missing item.", "@1 is an unknown.", "@1 is an unknown @2."}},
      {17, {"Bad value.", "@1 is a bad value.", "@1 has a bad value @2."}},
      {18, {"Too big.", "@1 is too big.", "@1 is greater than @2."}},
      {19, {"Too small.", "@1 is too small.", "@1 is less than @2."}},
      {20,
       {"Busy doing something else.", "@1 is busy doing something else.", "@1 is busy doing @2."}},
      {21, {"Locked object.", "@1 is locked.", "@1 is locked, cannot @2."}},
      {22, {"Assertion failed.", "Assertion failed: @1"}},
      {23, {"Unspecified runtime error", "Runtime error [@1]", "[@1] '@2'"}},
  };
  // Guards the table itself: if a row were dropped, the loop would quietly check fewer codes.
  ASSERT_EQ(std::size(table), 24u);
  for (const auto& row : table) {
    const auto code = static_cast<ErrorEnum>(row.code);
    ASSERT_TRUE(isRegistered(code)) << row.code;
    const auto registered = getTemplate(code);
    EXPECT_EQ(registered.getCode(), code);
    // Counts 5 and 6 lie past the table and must give null. For example, code 2 has formats for 0
    // to 4 values, and count 5 expects nullptr, which proves no code has a format for more than
    // four values.
    for (int count = 0; count <= 6; ++count) {
      EXPECT_STREQ(registered.getFormatString(count), count < 5 ? row.formats[count] : nullptr)
          << "code " << row.code << ", " << count << " values";
    }
  }
}

TEST_F(DefaultTemplates, RegistrationOrderAndRecordedLines) {
  // {code, line recorded when that row fails}, in the order the rows are registered.
  const int expected[][2] = {{10, 66},  {11, 79},  {13, 91},  {0, 108},  {2, 123},  {1, 134},
                             {3, 148},  {4, 162},  {5, 175},  {6, 188},  {7, 200},  {8, 213},
                             {9, 225},  {12, 238}, {14, 252}, {15, 265}, {16, 278}, {17, 291},
                             {18, 304}, {19, 317}, {20, 331}, {21, 344}, {22, 356}, {23, 369}};
  ASSERT_EQ(defaultTemplateRows.size(), std::size(expected));
  for (std::size_t step = 0; step < std::size(expected); ++step) {
    // The row number is printed counting from one.
    EXPECT_EQ(static_cast<int>(defaultTemplateRows[step].code), expected[step][0]) << step + 1;
    EXPECT_EQ(defaultTemplateRows[step].line, expected[step][1]) << step + 1;
  }
}

TEST_F(DefaultTemplates, SecondCallChangesNothing) {
  const auto registered = templateRegistry().size();
  // The pointer is kept rather than the text, so the comparison below shows the stored format was
  // not replaced, not merely that it reads the same.
  const char* failed = getTemplate(ErrorEnum::Failed).getFormatString(0);
  EXPECT_NO_THROW(registerDefaultTemplates());
  EXPECT_EQ(templateRegistry().size(), registered);
  // EXPECT_EQ on two const char* compares the addresses.
  EXPECT_EQ(getTemplate(ErrorEnum::Failed).getFormatString(0), failed);
  EXPECT_TRUE(recordEntries().empty());
}

TEST_F(DefaultTemplates, MessagesExpandFromTheDefaults) {
  // The path is a std::string value, so the expected message shows it in single quotes.
  const std::string path = "frame.0001.tif";
  const struct {
    ErrorEnum code;
    std::vector<Value> values;
    const char* message;
  } cases[] = {
      // The placeholders need not be in order: the second value prints first.
      {ErrorEnum::AllocationFailed, {64, path}, "'frame.0001.tif' failed to allocated 64 bytes"},
      // Formats that quote a text value show it in doubled quotes.
      {ErrorEnum::RuntimeError, {2, "No such file"}, "[2] ''No such file''"},
      {ErrorEnum::TooManyItems, {7}, "7 exceeds maximum allowable 'items'"},
      {ErrorEnum::OutOfRange, {5, 0, 3}, "5 not in range 0 to 3"},
      {ErrorEnum::Failed, {}, "Failed"},
  };
  for (const auto& c : cases) {
    ErrorString error;
    // The format is picked by the number of values: Failed with no values uses format 0, "Failed",
    // and OutOfRange with 5, 0, 3 uses the three-value format "@1 not in range @2 to @3".
    error.setTemplate(getTemplate(c.code));
    setVariablesFrom(error, c.values);
    EXPECT_EQ(error.getString(), c.message) << static_cast<int>(c.code);
  }
}

TEST_F(DefaultTemplates, ExceptionsMadeAfterwardsCarryTheFormats) {
  // Built after the defaults, so its Failed template carries four formats, and with no values it
  // reads format 0.
  const Valmera::Exceptions::File::FileRead error("unknown()", "Core/File/src/vlFileTools", 162);
  const auto carried = error.getErrorString().getTemplate();
  EXPECT_EQ(carried.getFormats().size(), 4u);
  EXPECT_EQ(error.getErrorString().getString(), "Failed");
}

// A row that fails is recorded under key 0 at its own line and the caught exception is rethrown;
// rows before it stay registered, it and later rows are not, and the check does not run.
TEST_F(DefaultTemplates, FailingRowIsRecordedAndRethrown) {
  const struct {
    TemplateRow rows[3];
    const char* className;
    const char* throwFile;
    // The file and line where the exception was first thrown, which is the first site recorded.
    int throwLine;
  } cases[] = {
      {{{ErrorEnum(100), 501, {"fine"}},
        {ErrorEnum(101), 502, {nullptr, nullptr, nullptr, nullptr, "@1@2@3@4@5@6@7"}},
        {ErrorEnum(102), 503, {"never"}}},
       "TooManyTemplateVars",
       "Core/Exception/src/vlException",
       39},
      // Both formats count no placeholder, so the second one clashes with the first.
      {{{ErrorEnum(110), 511, {"fine"}},
        {ErrorEnum(111), 512, {"Second", "First"}},
        {ErrorEnum(112), 513, {"never"}}},
       "DuplicateTemplateFormat",
       "Core/Exception/src/vlException",
       44},
      {{{ErrorEnum(120), 521, {"fine"}},
        {ErrorEnum::Failed, 522, {"Failed again"}},
        {ErrorEnum(122), 523, {"never"}}},
       "DuplicateTemplate",
       "Core/Exception/src/vlExceptionTemplate",
       34},
  };
  for (const auto& c : cases) {
    // Cleared per case, so the single record entry checked below belongs to this case alone.
    clearExceptionStack();
    bool thrown = false;
    try {
      // Only the middle row of each case fails.
      registerTemplateRows(c.rows, std::size(c.rows));
    } catch (ExceptionI& caught) {
      thrown = true;
      EXPECT_STREQ(caught.getClassName(), c.className);
      // The record filled in the names of the very object that reached us.
      EXPECT_STREQ(caught.getErrorString().getClassName(), c.className);
      EXPECT_STREQ(caught.getErrorString().getGroupName(), "ExException");
    }
    ASSERT_TRUE(thrown) << c.className;
    ASSERT_EQ(recordEntries().size(), 1u) << c.className;
    const auto& key0 = recordEntries().at(0);
    ASSERT_EQ(key0.size(), 2u) << c.className;
    EXPECT_TRUE(hasSite(key0.at(0), "unknown()", c.throwFile, c.throwLine)) << c.className;
    // The second site is the failing row's own line, here 502, 512 or 522.
    EXPECT_TRUE(hasSite(key0.at(1), "unknown()", "Core/Exception/src/vlException", c.rows[1].line))
        << c.className;
    EXPECT_TRUE(isRegistered(c.rows[0].code)) << c.className;
    // The row after the failure is never reached.
    EXPECT_FALSE(isRegistered(c.rows[2].code)) << c.className;
  }
  // The failing rows themselves stay unregistered.
  EXPECT_FALSE(isRegistered(ErrorEnum(101)));
  EXPECT_FALSE(isRegistered(ErrorEnum(111)));
  // The duplicate row for Failed did not replace the default template.
  EXPECT_STREQ(getTemplate(ErrorEnum::Failed).getFormatString(0), "Failed");
}

}  // namespace
