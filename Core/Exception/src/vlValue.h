// vlValue.h - the tagged value that an error carries for one placeholder of its message.
//
// A Value holds one bool, int, float, char, C string, string or group of 2, 3 or 4 doubles,
// and prints itself by its kind tag; text kinds print between single quotes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace Valmera {

// A plain value type: a kind tag and one payload field per kind, all present in every Value.
// Only the payload of the tagged kind is meaningful; the others are zero. A CString payload
// is not owned: the text must outlive the Value and every copy of it.
class Value {
 public:
  // The kind tag. Any other tag (a Value made without an argument has 0) names no kind.
  enum class ValueType : int32_t {
    Bool = 1,
    Float = 3,
    Int = 4,
    Char = 7,
    CString = 8,
    String = 9,
    Double2 = 16,
    Double3 = 17,
    Double4 = 18,
  };

  // Tag 0, which prints "unknown".
  Value();
  Value(bool value);
  Value(int value);
  Value(float value);
  Value(char value);
  // Keeps the pointer; the text is not copied.
  Value(const char* value);
  // Keeps a copy of the text.
  Value(const std::string& value);
  Value(double first, double second);
  Value(double first, double second, double third);
  Value(double first, double second, double third, double fourth);

  ValueType getType() const { return type; }

  // The fields in layout order. Public, as in any plain record; `type` may hold a tag that
  // names no kind, which prints "unknown".
  ValueType type;
  float floatValue = 0.0f;
  double doubleValue = 0.0;  // no kind sets or prints it; copied with the Value
  int32_t intValue = 0;
  bool boolValue = false;
  const char* cStringValue = nullptr;
  char charValue = '\0';
  double double2[2] = {};
  double double3[3] = {};
  double double4[4] = {};
  std::string stringValue;
};

// Writes `value` by its kind, with the stream's own number settings:
//   Int 42 => 42      Bool true => 1      CString open => 'open'      String x => 'x'
//   Double2 (1.5, 2) => [1.52]      Double3 (1, 2, 3) => [123]      tag 0, 2 or 19 => unknown
// A CString whose pointer is null prints '(null)'. Returns `stream`.
std::ostream& operator<<(std::ostream& stream, const Value& value);

}  // namespace Valmera
