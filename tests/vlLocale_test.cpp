// The library's own texts under an application's global locale: many applications set one at
// start-up so that their interface shows numbers the user's way, and every stream made afterwards
// takes it. Names, messages and the log must read the same whatever it is.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vlDefaultTemplates.h"
#include "vlEnumeratedSequence.h"
#include "vlErrorLog.h"
#include "vlException.h"
#include "vlExceptionStack.h"
#include "vlReportFile.h"
#include "vlTempFolder.h"
#include "vlToString.h"

namespace {

using Valmera::Value;
using Valmera::Errors::ErrorEnum;

// Digits grouped in threes with "." and a decimal comma, as German writes numbers; made here so
// that no installed locale is needed.
class GroupingPunctuation : public std::numpunct<char> {
 protected:
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// "/" as white space, so that a word read under it ends at the first folder separator.
class SlashIsBlank : public std::ctype<char> {
 public:
  SlashIsBlank() : std::ctype<char>(masks().data()) {}

 private:
  static const std::vector<mask>& masks() {
    static const std::vector<mask> table = [] {
      std::vector<mask> classic(classic_table(), classic_table() + table_size);
      classic['/'] |= space;
      return classic;
    }();
    return table;
  }
};

std::string firstWordOf(const std::string& text) {
  std::istringstream stream(text);
  std::string word;
  stream >> word;
  return word;
}

// The global locale for the life of the object, then the one before it.
class GlobalLocale {
 public:
  explicit GlobalLocale(const std::locale& locale) : saved(std::locale::global(locale)) {}
  ~GlobalLocale() { std::locale::global(saved); }
  GlobalLocale(const GlobalLocale&) = delete;
  GlobalLocale& operator=(const GlobalLocale&) = delete;

 private:
  std::locale saved;
};

std::string plainStreamText() {
  std::ostringstream stream;
  stream << std::fixed << std::setprecision(2) << 1234567.25f;
  return stream.str();
}

TEST(GlobalLocale, LibraryTextsReadAsUnderTheClassicLocale) {
  const TempFolder temp;
  setenv("VALMERA_ERROR_DIR", (temp.path() + "/log").c_str(), 1);
  Valmera::Errors::registerDefaultTemplates();
  Valmera::Exceptions::clearExceptionStack();
  try {
    throw Valmera::Exceptions::File::FileRead("loadShot", "App/src/shot", 1042);
  } catch (Valmera::Exceptions::ExceptionI& error) {
    Valmera::Exceptions::recordException(error, 0, "main", "App/src/main", 20480);
  }

  Valmera::Errors::ErrorString message;
  message.setTemplate(Valmera::Errors::getTemplate(ErrorEnum::Failed));
  message.setVariables(Value("open"), Value(123456), Value(2.5f));
  const Valmera::File::PaddedEnumeratedSpec frames("shots/shot.@@@@.exr", -1);
  const Valmera::File::PaddedEnumeratedSpec wide("shots/shot.@@@@.exr", 1234);
  const std::string log = temp.path() + "/log/A/B.log";

  const struct {
    const char* what;
    std::function<std::string()> text;
  } cases[] = {
      {"toString(2.5f, 3, false)", [] { return Valmera::String::toString(2.5f, 3, false); }},
      {"toString(1234567.25f, 2, false)",
       [] { return Valmera::String::toString(1234567.25f, 2, false); }},
      {"toString(1234567.25, 12)", [] { return Valmera::String::toString(1234567.25, 12); }},
      {"toString(0.5f, -1)", [] { return Valmera::String::toString(0.5f, -1); }},
      {"getString", [&] { return message.getString(); }},
      {"frameName(1234567)", [&] { return frames.frameName(1234567); }},
      {"scanFormat", [&] { return wide.scanFormat(); }},
      {"errorLogPath", [] { return Valmera::Exceptions::errorLogPath("A", "B"); }},
      {"report in the log",
       [&] {
         std::remove(log.c_str());
         if (Valmera::Exceptions::writeErrorReport("A", "B", "") != ErrorEnum::OK)
           return std::string("not written");
         return withoutDate(contentsOf(log));
       }},
  };

  std::map<std::string, std::string> classic;  // what => text
  for (const auto& c : cases) ASSERT_TRUE(classic.emplace(c.what, c.text()).second) << c.what;
  EXPECT_EQ(classic.at("getString"), "Failed to 'open' 123456 - 2.5");
  EXPECT_EQ(wide.scanFormat(), "shots/shot.%01234d.exr");
  const std::string& report = classic.at("report in the log");
  EXPECT_NE(report.find("loadShot() App/src/shot(1042)"), std::string::npos);
  EXPECT_NE(report.find("main() App/src/main(20480)"), std::string::npos);

  {
    const GlobalLocale grouping(std::locale(std::locale::classic(), new GroupingPunctuation));
    ASSERT_EQ(plainStreamText(), "1.234.567,25") << "the grouping locale is in effect";
    for (const auto& c : cases) EXPECT_EQ(c.text(), classic.at(c.what)) << c.what;
  }
  {
    const GlobalLocale slashIsBlank(std::locale(std::locale::classic(), new SlashIsBlank));
    ASSERT_EQ(firstWordOf("/tmp/x"), "tmp") << "the locale with \"/\" as a blank is in effect";
    for (const auto& c : cases) EXPECT_EQ(c.text(), classic.at(c.what)) << c.what;
  }

  Valmera::Exceptions::clearExceptionStack();
  unsetenv("VALMERA_ERROR_DIR");
}

}  // namespace
