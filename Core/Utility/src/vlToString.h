// vlToString.h - numbers to text, stream format setters and the stream trace hook.
//
// Stateless free functions: each toString works on its own text, the setters change only the
// stream they are given and return it so that calls chain. A toString whose text cannot be
// allocated throws std::bad_alloc; it never returns part of the text.

#pragma once

#include <ostream>
#include <sstream>
#include <string>

namespace Valmera::String {

// The hook that formatting code calls with a string stream right before it takes the stream's
// text. It does nothing and leaves the stream unchanged.
void trace(std::ostringstream& stream);

// Sets the fill character to `fill`, then the field width to `width`; a width of exactly -1
// leaves both alone. The fill goes left of the whole text, sign included, and a text longer
// than the width is not cut. Returns `stream`.
//   width 3, fill '0', then -5 => 0-5      width -1 => the earlier width and fill stay
std::ostream& setWidth(std::ostream& stream, int width, char fill);

// Adds the scientific and show-point flags (never clears fixed). Returns `stream`.
std::ostream& setScientific(std::ostream& stream);

// Adds the fixed and show-point flags (never clears scientific). Returns `stream`.
std::ostream& setFixed(std::ostream& stream);

// Sets the precision to `precision`, -1 included. Returns `stream`.
std::ostream& setPrecision(std::ostream& stream, int precision);

// The decimal text of `value`.
//   0 => 0     -42 => -42
std::string toString(int value);

// The decimal text of `value` padded on the left with `fill` to `width` characters, the same
// text that a stream gives after setWidth(stream, width, fill). Widths of 0 or below pad
// nothing. Throws std::bad_alloc when the padded text cannot be allocated.
//   5, 3, '0' => 005     -5, 3, '0' => 0-5     1234, 2, '0' => 1234     7, -1, '*' => 7
std::string toString(int value, int width, char fill);

// `value` in general notation with `precision` significant digits; -1 keeps the default (6).
//   2.5f, -1 => 2.5     2.0f, -1 => 2     0.1f, 10 => 0.1000000015
std::string toString(float value, int precision);

// The same for a double.
//   1.0 / 3, -1 => 0.333333     1234567.0, -1 => 1.23457e+06     1234.5678, 2 => 1.2e+03
std::string toString(double value, int precision);

// `value` with the decimal point always shown, in scientific notation when `scientific` is
// true and fixed notation otherwise, with `precision` digits after the point; a negative
// precision gives the stream's default of 6.
//   3.0f, 0, false => 3.     3.0f, -1, false => 3.000000     3.0f, 0, true => 3.e+00
std::string toString(float value, int precision, bool scientific);

}  // namespace Valmera::String
