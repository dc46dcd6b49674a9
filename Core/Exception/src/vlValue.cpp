// vlValue.cpp - the message value and its printer.

#include "vlValue.h"

#include <ostream>

namespace Valmera {

namespace {

// A null C string must not put the stream into a failed state, which would drop everything
// written after it; it prints as a text of its own.
constexpr const char* kNullText = "(null)";

// N comes from the array's type, so double2, double3 and double4 each print all their elements,
// written back to back with no separator.
template <size_t N>
void writeNumbers(std::ostream& stream, const double (&numbers)[N]) {
  stream << '[';
  for (double number : numbers) stream << number;
  stream << ']';
}

}  // namespace

Value::Value() : type(static_cast<ValueType>(0)) {}
Value::Value(bool value) : type(ValueType::Bool), boolValue(value) {}
Value::Value(int value) : type(ValueType::Int), intValue(value) {}
Value::Value(float value) : type(ValueType::Float), floatValue(value) {}
Value::Value(char value) : type(ValueType::Char), charValue(value) {}
Value::Value(const char* value) : type(ValueType::CString), cStringValue(value) {}
Value::Value(const std::string& value) : type(ValueType::String), stringValue(value) {}
Value::Value(double first, double second) : type(ValueType::Double2), double2{first, second} {}
Value::Value(double first, double second, double third)
    : type(ValueType::Double3), double3{first, second, third} {}
Value::Value(double first, double second, double third, double fourth)
    : type(ValueType::Double4), double4{first, second, third, fourth} {}

std::ostream& operator<<(std::ostream& stream, const Value& value) {
  using ValueType = Value::ValueType;
  // No default case: a tag that names no enumerator, such as 0, 2 or 19, leaves the switch and
  // reaches the last return.
  switch (value.type) {
    case ValueType::Bool:
      // Printed with the stream's own flags: 1 or 0, or true and false on a stream with boolalpha
      // set.
      return stream << value.boolValue;
    case ValueType::Float:
      return stream << value.floatValue;
    case ValueType::Int:
      return stream << value.intValue;
    case ValueType::Char:
      return stream << value.charValue;
    case ValueType::CString:
      // Each text kind is wrapped in single quotes; a null pointer is swapped for kNullText before
      // it reaches the stream.
      return stream << '\'' << (value.cStringValue ? value.cStringValue : kNullText) << '\'';
    case ValueType::String:
      return stream << '\'' << value.stringValue << '\'';
    case ValueType::Double2:
      // writeNumbers returns nothing, so each array case returns the stream in a statement of its
      // own.
      writeNumbers(stream, value.double2);
      return stream;
    case ValueType::Double3:
      writeNumbers(stream, value.double3);
      return stream;
    case ValueType::Double4:
      writeNumbers(stream, value.double4);
      return stream;
  }
  return stream << "unknown";
}

}  // namespace Valmera
