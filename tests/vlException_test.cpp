// Tests of error strings (expansion, copying, values) and of the exception class tree.

#include "vlException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "vlDefaultTemplates.h"
#include "vlErrorValues.h"
#include "vlSiteCheck.h"

namespace {

using Valmera::Value;
using Valmera::Errors::ErrorEnum;
using Valmera::Errors::ErrorString;
using Valmera::Errors::Template;
namespace Exceptions = Valmera::Exceptions;

// Codes of our own, registered once next to the default templates.
constexpr auto kRegisteredCode = static_cast<ErrorEnum>(150);
// Never registered, to show what an exception gets for a code the registry lacks.
constexpr auto kUnregisteredCode = static_cast<ErrorEnum>(151);
constexpr const char* kRegisteredFormat = "custom @1";

// The static local runs its initializer once per process, even with concurrent first calls.
// Registering the defaults twice would throw DuplicateTemplate, so every test that needs templates
// calls this instead of registering directly.
void registerTemplatesOnce() {
  static const bool registered = [] {
    Valmera::Errors::registerDefaultTemplates();
    Template custom(kRegisteredCode);
    custom.addFormat(kRegisteredFormat);
    Valmera::Errors::registerTemplate(custom);
    return true;
  }();
  (void)registered;
}

// An error string whose template holds `format` (under its own count), carrying `values`.
ErrorString errorString(const char* format, const std::vector<Value>& values) {
  // The format lands under its own placeholder count, so with as many values as placeholders
  // getString finds it.
  Template templ(ErrorEnum::Failed);
  templ.addFormat(format);
  ErrorString error;
  error.setTemplate(templ);
  setVariablesFrom(error, values);
  return error;
}

// Integers expand bare, and strings (C strings and std::string alike) are wrapped in single
// quotes. An "@" not followed by a digit is dropped and the text after it kept ("@x" gives "x",
// "50@" gives "50"). In "@@1" only the second "@" starts the placeholder. A format that already
// quotes "@2" gives doubled quotes.
TEST(ErrorStringGetString, Expands) {
  const struct {
    const char* format;
    std::vector<Value> values;
    const char* message;
  } cases[] = {
      {"@1 failed", {Value(42)}, "42 failed"},
      {"Failed to @1 @2 - @3",
       {Value(3), Value("open"), Value(std::string("x"))},
       "Failed to 3 'open' - 'x'"},
      {"Failed", {}, "Failed"},
      {"", {}, ""},
      {"50@", {}, "50"},
      {"@x and @ b", {}, "x and  b"},
      {"@@1!", {Value(7)}, "7!"},
      {"@2 failed to allocated @1 bytes",
       {Value(64), Value("alloc")},
       "'alloc' failed to allocated 64 bytes"},
      {"[@1] '@2'", {Value(13), Value("denied")}, "[13] ''denied''"},
      // One pass: a value's own text is not expanded again.
      {"@1 @2", {Value(std::string("@2")), Value(5)}, "'@2' 5"},
  };
  // errorString supplies as many values as the format has placeholders, so every case hits its own
  // format.
  for (const auto& c : cases) {
    EXPECT_EQ(errorString(c.format, c.values).getString(), c.message) << '"' << c.format << '"';
  }
}

// Each format is found by its value count, but one placeholder has no value. "@0" has one
// placeholder and one value, yet numbering starts at 1. In "@1 @2 @4" three placeholders meet
// three values, but nothing answers "@4".
TEST(ErrorStringGetString, MissingValueThrowsAssertionFailed) {
  const struct {
    const char* format;
    std::vector<Value> values;
  } cases[] = {
      {"@0", {Value(1)}},
      {"@2", {Value(1)}},
      {"@9", {Value(1)}},
      {"@1 @2 @4", {Value(1), Value(2), Value(3)}},
  };
  for (const auto& c : cases) {
    const ErrorString error = errorString(c.format, c.values);
    try {
      const std::string message = error.getString();
      ADD_FAILURE() << '"' << c.format << "\" gave " << message;
    } catch (const Exceptions::AssertionFailed& e) {
      const ErrorString& thrown = e.getErrorString();
      // The thrown error is an assertion with the single C-string value "false", raised inside the
      // library.
      EXPECT_TRUE(hasSite(thrown, "unknown()", "Core/Exception/src/vlException", 402)) << c.format;
      EXPECT_EQ(thrown.getTemplate().getCode(), ErrorEnum::AssertionFailed) << c.format;
      ASSERT_EQ(thrown.getValues().size(), 1u) << c.format;
      EXPECT_STREQ(thrown.getValues().at(0).cStringValue, "false") << c.format;
    }
    // A failed expansion leaves the error string's values as they were.
    EXPECT_EQ(error.getValues().size(), c.values.size()) << c.format;
  }
}

// Without a format for its number of values the message falls back instead of reading a null
// format: the no-value format as it stands, else "Unregistered Error (<code>)".
TEST(ErrorStringGetString, WithoutAFormatForItsValueCountFallsBack) {
  // Two values but only a zero-count format: expansion falls back to that format's text
  // unexpanded.
  ErrorString withNoValueFormat = errorString("Failed", {});
  withNoValueFormat.setVariables(Value(1), Value(2));
  EXPECT_EQ(withNoValueFormat.getString(), "Failed");

  ErrorString withoutFormats;
  // The number in the fallback is the template's code as an integer, so it changes once the
  // template becomes Failed.
  EXPECT_EQ(withoutFormats.getString(), "Unregistered Error (1)");
  withoutFormats.setTemplate(Template(ErrorEnum::Failed));
  withoutFormats.setVariables(Value(1));
  EXPECT_EQ(withoutFormats.getString(), "Unregistered Error (4)");
}

// The code given to the constructor is kept only as the construction code. The template stays an
// empty UnknownError, and no site or names are set.
TEST(ErrorStringConstruction, TemplateCodeIsAlwaysUnknownError) {
  const ErrorString defaulted;
  const ErrorString failed(ErrorEnum::Failed);
  for (const ErrorString* error : {&defaulted, &failed}) {
    EXPECT_EQ(error->getTemplate().getCode(), ErrorEnum::UnknownError);
    EXPECT_TRUE(error->getTemplate().getFormats().empty());
    EXPECT_TRUE(error->getValues().empty());
    EXPECT_EQ(error->getFunction(), nullptr);
    EXPECT_EQ(error->getFile(), nullptr);
    EXPECT_EQ(error->getLine(), 0);
    EXPECT_EQ(error->getClassName(), nullptr);
    EXPECT_EQ(error->getGroupName(), nullptr);
  }
  EXPECT_EQ(defaulted.getConstructionCode(), ErrorEnum::UnknownError);
  EXPECT_EQ(failed.getConstructionCode(), ErrorEnum::Failed);
}

// Assigning through a reference to itself must not clear any field before copying it.
TEST(ErrorStringCopy, CopiesAndSelfAssignmentKeepEveryField) {
  ErrorString error =
      errorString("Failed to @1 @2 - @3", {Value(1), Value("b"), Value(std::string("c"))});
  error.setFunction("f()");
  error.setFile("file");
  error.setLine(12);
  error.setClassName("Class");
  error.setGroupName("Group");

  ErrorString& alias = error;
  error = alias;
  const ErrorString copy(error);
  for (const ErrorString* e : {static_cast<const ErrorString*>(&error), &copy}) {
    EXPECT_EQ(e->getString(), "Failed to 1 'b' - 'c'");
    EXPECT_TRUE(hasSite(*e, "f()", "file", 12));
    EXPECT_STREQ(e->getClassName(), "Class");
    EXPECT_STREQ(e->getGroupName(), "Group");
    EXPECT_EQ(e->getTemplate().getCode(), ErrorEnum::Failed);
  }
}

// A shorter setVariables overwrites values from the first key on and keeps the rest. Three values
// remain, so the three-placeholder format is still chosen: "three 9 2 3".
TEST(ErrorStringSetVariables, FewerValuesReplaceOnlyTheFirstKeys) {
  Template templ(ErrorEnum::Failed);
  templ.addFormat("one @1");
  templ.addFormat("three @1 @2 @3");
  ErrorString error;
  error.setTemplate(templ);
  error.setVariables(Value(1), Value(2), Value(3));
  error.setVariables(Value(9));
  EXPECT_EQ(error.getValues().size(), 3u);
  EXPECT_EQ(error.getString(), "three 9 2 3");
}

// variableAt returns a reference to the stored element itself (same address). A missing key,
// negative ones included, throws AssertionFailed instead of inserting.
TEST(VariableAt, ReturnsTheStoredValueOrThrows) {
  const std::map<int32_t, Value> values{{0, Value(1)}, {1, Value(2)}};
  EXPECT_EQ(&Valmera::Errors::variableAt(values, 1), &values.at(1));
  for (int32_t key : {-1, 2, 8}) {
    EXPECT_THROW(Valmera::Errors::variableAt(values, key), Exceptions::AssertionFailed)
        << "key " << key;
  }
}

// With the defaults registered, FileRead with no values expands to "Failed", and the assertion
// quotes its C-string value.
TEST(ExceptionConstruction, MessagesFromTheDefaultTemplates) {
  registerTemplatesOnce();
  const Exceptions::File::FileRead read("unknown()", "Core/File/src/vlFileTools", 162);
  EXPECT_EQ(read.getErrorString().getString(), "Failed");
  const Exceptions::AssertionFailed assertion("unknown()", "file", 1, Value("false"));
  EXPECT_EQ(assertion.getErrorString().getString(), "Assertion failed: 'false'");
}

// A test-only leaf that passes any code through, to reach codes no library class uses.
class AnyCode : public Exceptions::Exception {
 public:
  // Forwards any code to the Exception base. Its getErrorEnum answer is independent of the code
  // the template is built from.
  AnyCode(ErrorEnum code, Value value) : Exception("f()", "file", 1, code, value) {}
  ErrorEnum getErrorEnum() const override { return ErrorEnum::UnknownError; }
  // Returns a heap copy made by the copy constructor; the caller owns it.
  ExceptionI* clone() const override { return new AnyCode(*this); }
  const char* getClassName() const override { return "AnyCode"; }
  const char* getGroupName() const override { return "Exception"; }
};

// Construction looks up the code in the registry and copies the registered template. For an
// unregistered code it still builds, with a template of that code and no formats.
TEST(ExceptionConstruction, RegisteredAndUnregisteredCodes) {
  registerTemplatesOnce();
  const AnyCode registered(kRegisteredCode, Value(5));
  EXPECT_EQ(registered.getErrorString().getTemplate().getCode(), kRegisteredCode);
  EXPECT_EQ(registered.getErrorString().getTemplate().getFormatString(1), kRegisteredFormat);
  EXPECT_EQ(registered.getErrorString().getString(), "custom 5");

  const AnyCode unregistered(kUnregisteredCode, Value(5));
  EXPECT_EQ(unregistered.getErrorString().getTemplate().getCode(), kUnregisteredCode);
  EXPECT_TRUE(unregistered.getErrorString().getTemplate().getFormats().empty());
}

// The stored file points into the caller's string at its last backslash, or at its start when
// there is none. In "C:\\src\\Core\\vlFileTools.cpp" the last backslash is at index 11, so
// "\\vlFileTools.cpp" is kept.
TEST(ExceptionConstruction, FileIsStoredFromItsLastBackslash) {
  const struct {
    const char* path;
    size_t offset;
  } cases[] = {
      {"Core/File/src/vlFileTools", 0},
      {"C:\\src\\Core\\vlFileTools.cpp", 11},
      {"\\leading", 0},
      {"trailing\\", 8},
      {"", 0},
  };
  for (const auto& c : cases) {
    const Exceptions::File::FileWrite e("unknown()", c.path, 7);
    // Pointer comparison: the stored file must alias the caller's text, not copy it.
    EXPECT_EQ(e.getErrorString().getFile(), c.path + c.offset) << c.path;
  }
}

// The function pointer is kept as given. Class and group names stay unset until someone sets them,
// and the reference count starts at 1.
TEST(ExceptionConstruction, NewExceptionHasNoNamesAndCount1) {
  const char* function = "caller()";
  const Exceptions::File::FileOpen e(function, "file", 33, Value("open"), Value("x.txt"));
  const ErrorString& error = e.getErrorString();
  EXPECT_EQ(error.getFunction(), function);
  EXPECT_EQ(error.getLine(), 33);
  EXPECT_EQ(error.getClassName(), nullptr);
  EXPECT_EQ(error.getGroupName(), nullptr);
  EXPECT_EQ(error.getConstructionCode(), ErrorEnum::UnknownError);
  EXPECT_EQ(error.getValues().size(), 2u);
  EXPECT_EQ(e.getRefCount(), 1);
}

// `make` returns a new exception on the heap that the caller must delete.
struct LeafCase {
  const char* className;
  const char* groupName;
  ErrorEnum code;
  std::function<Exceptions::ExceptionI*()> make;
};

// FileOpen appears twice to cover its two- and three-value constructors. The lambdas capture by
// value because they outlive these locals.
std::vector<LeafCase> leafCases() {
  namespace File = Exceptions::File;
  namespace Ex = Exceptions::ExException;
  const char* fn = "unknown()";
  const char* file = "file";
  const Value v("v");
  return {
      {"FileOpen", "FileException", ErrorEnum::Failed,
       [=] { return new File::FileOpen(fn, file, 1, v, v); }},
      {"FileOpen", "FileException", ErrorEnum::Failed,
       [=] { return new File::FileOpen(fn, file, 1, v, v, v); }},
      {"FileRead", "FileException", ErrorEnum::Failed,
       [=] { return new File::FileRead(fn, file, 1); }},
      {"FileWrite", "FileException", ErrorEnum::Failed,
       [=] { return new File::FileWrite(fn, file, 1); }},
      {"DirectoryMake", "FileException", ErrorEnum::Failed,
       [=] { return new File::DirectoryMake(fn, file, 1, v, v, v); }},
      {"DuplicateTemplate", "ExException", ErrorEnum::Duplicate,
       [=] { return new Ex::DuplicateTemplate(fn, file, 1); }},
      {"TooManyTemplateVars", "ExException", ErrorEnum::TooManyItems,
       [=] { return new Ex::TooManyTemplateVars(fn, file, 1, v); }},
      {"DuplicateTemplateFormat", "ExException", ErrorEnum::Duplicate,
       [=] { return new Ex::DuplicateTemplateFormat(fn, file, 1); }},
      {"UnregisteredErrorEnum", "ExException", ErrorEnum::NotRegistered,
       [=] { return new Ex::UnregisteredErrorEnum(fn, file, 1, v); }},
      {"ErrorEnumNeedsDefault", "ExException", ErrorEnum::DefaultNeeded,
       [=] { return new Ex::ErrorEnumNeedsDefault(fn, file, 1, v); }},
      {"AssertionFailed", "Exception", ErrorEnum::AssertionFailed,
       [=] { return new Exceptions::AssertionFailed(fn, file, 1, v); }},
  };
}

// Checks the dynamic type against the named group's base class, with the Exception root for any
// other name.
bool inGroup(const Exceptions::ExceptionI& e, const std::string& group) {
  if (group == "FileException") return dynamic_cast<const Exceptions::File::FileException*>(&e);
  if (group == "ExException") return dynamic_cast<const Exceptions::ExException::ExException*>(&e);
  return dynamic_cast<const Exceptions::Exception*>(&e);
}

// Each leaf's getErrorEnum and the code of the template it built must both equal the class's code.
TEST(ExceptionClasses, CodesNamesAndGroups) {
  for (const auto& c : leafCases()) {
    const std::unique_ptr<Exceptions::ExceptionI> e(c.make());
    EXPECT_EQ(e->getErrorEnum(), c.code) << c.className;
    EXPECT_EQ(e->getErrorString().getTemplate().getCode(), c.code) << c.className;
    EXPECT_STREQ(e->getClassName(), c.className);
    EXPECT_STREQ(e->getGroupName(), c.groupName) << c.className;
    EXPECT_TRUE(inGroup(*e, c.groupName)) << c.className;
  }
}

// Names are set on the original first so that the clone can be checked to carry them.
TEST(ExceptionClasses, CloneCopiesEverythingAndIsIndependent) {
  for (const auto& c : leafCases()) {
    const std::unique_ptr<Exceptions::ExceptionI> e(c.make());
    e->getErrorString().setClassName(e->getClassName());
    e->getErrorString().setGroupName(e->getGroupName());
    std::unique_ptr<Exceptions::ExceptionI> clone(e->clone());
    ASSERT_NE(clone.get(), e.get()) << c.className;
    const Exceptions::ExceptionI& original = *e;
    const Exceptions::ExceptionI& copy = *clone;
    EXPECT_EQ(typeid(copy), typeid(original)) << c.className;
    // The clone copies the reference count rather than starting again at 1.
    EXPECT_EQ(clone->getRefCount(), e->getRefCount()) << c.className;
    EXPECT_EQ(clone->getErrorString().getClassName(), e->getClassName()) << c.className;
    EXPECT_EQ(clone->getErrorString().getGroupName(), e->getGroupName()) << c.className;
    EXPECT_EQ(clone->getErrorString().getValues().size(), e->getErrorString().getValues().size())
        << c.className;
    // Changing and then destroying the clone must leave the original's line and names intact.
    clone->getErrorString().setLine(99);
    clone.reset();
    EXPECT_EQ(e->getErrorString().getLine(), 1) << c.className;
    EXPECT_STREQ(e->getErrorString().getClassName(), c.className);
  }
}

// Thrown by value and caught by reference to the group base or the root interface; the virtual
// getClassName still names the leaf.
TEST(ExceptionClasses, ThrownByValueCaughtByGroupOrRoot) {
  try {
    throw Exceptions::File::FileRead("unknown()", "file", 3);
  } catch (const Exceptions::File::FileException& e) {
    EXPECT_STREQ(e.getClassName(), "FileRead");
  }
  try {
    throw Exceptions::ExException::DuplicateTemplate("unknown()", "file", 3);
  } catch (const Exceptions::ExceptionI& e) {
    EXPECT_STREQ(e.getClassName(), "DuplicateTemplate");
  }
}

// Errno gives no clone of its own; a leaf below it does.
class ErrnoLeaf : public Exceptions::Errno {
 public:
  // Errno takes its number from errno at construction, so callers set errno right before
  // constructing.
  ErrnoLeaf() : Errno("unknown()", "file", 5) {}
  ExceptionI* clone() const override { return new ErrnoLeaf(*this); }
};

// Threads build Errno exceptions at the same time, after the templates are registered, each for
// error numbers that no call has asked about before in this process, so that every text is added
// to the process-wide store while the other threads add theirs. The numbers are the system's own
// and, above them, unknown ones, each with a text of its own. The first Errno case, so that no
// case before it has asked for any of them.
TEST(Errno, TextsAskedForByManyThreadsAtOnce) {
  registerTemplatesOnce();
  // High enough to pass the system's error numbers and go on into unknown ones.
  constexpr int kThreads = 8;
  constexpr int kNumbers = 96000;
  std::vector<std::string> texts;
  // Expected texts are copied into std::string, since the text for an unknown number may sit in a
  // buffer a later strerror call reuses.
  for (int number = 1; number <= kNumbers; ++number) texts.push_back(std::strerror(number));
  std::vector<const char*> found(kNumbers, nullptr);

  // A countdown barrier: each thread decrements the count and spins until every thread has
  // arrived, so that they all start asking at once.
  std::atomic<int> waiting{kThreads};
  std::vector<std::thread> threads;
  for (int first = 0; first < kThreads; ++first) {
    threads.emplace_back([&, first] {
      --waiting;
      while (waiting > 0) std::this_thread::yield();
      // Thread `first` takes every eighth index from `first`, so each number is asked for by
      // exactly one thread.
      for (int index = first; index < kNumbers; index += kThreads) {
        // errno is per thread, so this value reaches only this thread's construction.
        errno = index + 1;
        const ErrnoLeaf e;
        // Only the pointer is kept. It is compared after the exception is gone, so the text must
        // outlive the exception.
        found[index] = e.getErrorString().getValues().at(1).cStringValue;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  int wrong = 0;
  for (int index = 0; index < kNumbers; ++index) {
    // Only the first mismatch is reported in full; the rest are only counted.
    if (found[index] != texts[index] && wrong++ == 0)
      ADD_FAILURE() << "errno " << index + 1 << " gave \"" << found[index] << "\", not \""
                    << texts[index] << '"';
  }
  EXPECT_EQ(wrong, 0) << "of " << kNumbers << " texts";
}

TEST(Errno, CarriesErrnoAndItsText) {
  registerTemplatesOnce();
  // errno is set after this line, right before construction, because the string building here may
  // itself change errno.
  const std::string text = std::strerror(EACCES);
  errno = EACCES;
  const ErrnoLeaf e;
  EXPECT_EQ(e.getErrorEnum(), ErrorEnum::RuntimeError);
  EXPECT_STREQ(e.getClassName(), "Errno");
  EXPECT_STREQ(e.getGroupName(), "Exception");
  const auto& values = e.getErrorString().getValues();
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values.at(0).getType(), Value::ValueType::Int);
  EXPECT_EQ(values.at(0).intValue, EACCES);
  EXPECT_EQ(values.at(1).getType(), Value::ValueType::CString);
  EXPECT_EQ(values.at(1).cStringValue, text);
  // Expansion quotes the text value, and the format's own quotes around it give "''".
  EXPECT_EQ(e.getErrorString().getString(), "[" + std::to_string(EACCES) + "] ''" + text + "''");
}

// The system writes an unknown errno's text into one per-thread buffer, which the next
// unknown errno overwrites; the exception must keep its own text.
TEST(Errno, UnknownErrnoTextSurvivesLaterCalls) {
  // Both numbers are used as unknown errnos.
  const int first = 123456;
  const int second = 654321;
  const std::string firstText = std::strerror(first);
  errno = first;
  const ErrnoLeaf early;
  errno = second;
  const ErrnoLeaf late;
  (void)std::strerror(second + 1);
  EXPECT_EQ(early.getErrorString().getValues().at(1).cStringValue, firstText);
  EXPECT_EQ(late.getErrorString().getValues().at(0).intValue, second);
}

}  // namespace
