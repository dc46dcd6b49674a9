// Tests of the message value: printing by kind and copying.

#include "vlValue.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using Valmera::Value;
using ValueType = Value::ValueType;

// Sends the value through its stream operator into a fresh stream, so each check sees only that
// value's text with default stream settings.
std::string printed(const Value& value) {
  std::ostringstream stream;
  stream << value;
  return stream.str();
}

// Starts from an Int of 42 and overwrites its kind tag with any integer, so the printer can be
// handed tags outside the constructors' kinds.
Value withTag(int tag) {
  Value value(42);
  value.type = static_cast<ValueType>(tag);
  return value;
}

TEST(ValuePrinter, EachKind) {
  const struct {
    const char* name;
    Value value;
    const char* text;
  } cases[] = {
      {"Int 42", Value(42), "42"},
      {"Int -7", Value(-7), "-7"},
      {"Bool true", Value(true), "1"},
      {"Bool false", Value(false), "0"},
      {"Float 1.5", Value(1.5f), "1.5"},
      {"Float 0.1", Value(0.1f), "0.1"},
      {"Char x", Value('x'), "x"},
      {"CString open", Value("open"), "'open'"},
      {"CString empty", Value(""), "''"},
      {"String x", Value(std::string("x")), "'x'"},
      {"String with quote", Value(std::string("it's")), "'it's'"},
      {"Double2 1.5 2", Value(1.5, 2.0), "[1.52]"},
      {"Double3 1 2 3", Value(1.0, 2.0, 3.0), "[123]"},
      {"Double4 0.25 1 2 3", Value(0.25, 1.0, 2.0, 3.0), "[0.25123]"},
      {"no argument", Value(), "unknown"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printed(c.value), c.text) << c.name;
  }
}

TEST(ValuePrinter, TagsThatNameNoKindPrintUnknown) {
  for (int tag : {0, 2, 5, 6, 10, 15, 19, -1, 1000}) {
    EXPECT_EQ(printed(withTag(tag)), "unknown") << "tag " << tag;
  }
}

// true and ff show that the flags set on the caller's stream reach the printed bool and int.
TEST(ValuePrinter, UsesTheStreamsOwnSettings) {
  std::ostringstream stream;
  stream << std::boolalpha << std::hex << Value(true) << ' ' << Value(255);
  EXPECT_EQ(stream.str(), "true ff");
}

// A null C string must neither crash nor leave the stream failed, which would swallow
// everything written after it.
TEST(ValuePrinter, NullCStringPrintsPlaceholderAndKeepsTheStreamGood) {
  std::ostringstream stream;
  stream << Value(static_cast<const char*>(nullptr)) << " then " << Value(1);
  EXPECT_TRUE(stream.good());
  EXPECT_EQ(stream.str(), "'(null)' then 1");
}

TEST(ValueCopy, CStringSharesTheTextAndStringOwnsIt) {
  const char* text = "open";
  const Value cString(text);
  const Value cStringCopy = cString;
  EXPECT_EQ(cStringCopy.getType(), ValueType::CString);
  // This compares pointers, not text, so the copy must hold the very same address as the original.
  EXPECT_EQ(cStringCopy.cStringValue, text);

  Value* original = new Value(std::string("survivor"));
  Value copy(*original);
  Value assigned;
  assigned = *original;
  // Deleting the original before printing shows that both the copy and the assigned value hold
  // their own text.
  delete original;
  EXPECT_EQ(printed(copy), "'survivor'");
  EXPECT_EQ(printed(assigned), "'survivor'");
}

}  // namespace
