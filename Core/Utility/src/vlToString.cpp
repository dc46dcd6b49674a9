// vlToString.cpp - numbers to text, stream format setters and the stream trace hook.

#include "vlToString.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "internal/vlDecimalText.h"
#include "internal/vlTextStream.h"

namespace Valmera::String {

namespace {

// Source text for results that fit the string's inline buffer (15 characters in libstdc++):
// copying it in is inlined, where the fill constructor is an out-of-line call. The result is
// made at its final length and written in place, as copying digits from a local buffer stalls
// the load on the bytes just stored.
constexpr char kInlineRoom[] = "               ";

// libstdc++ formats a floating-point field in stack buffers as long as its text, so a huge
// precision through a stream overflows the stack (on a small thread stack, a modest one does).
// Past these bounds the digits carry nothing new: a double's exact decimal expansion has at
// most 767 significant digits, a float's at most 149 fractional and 112 significant ones. So
// general notation (trailing zeros stripped, style fixed once the precision passes any
// exponent) reads the same at any precision above kGeneralBound, and a float's fixed or
// scientific text above kPointBound is the text at the bound with zeros added to the digits.
constexpr int kGeneralBound = 1100;
constexpr int kPointBound = 160;

// A float goes in as a float: the stream widens it itself, so extra digits show what it holds.
template <typename Number>
std::string generalText(Number value, int precision) {
  return detail::textOf([&](std::ostream& stream) {
    // std::min keeps negative precisions, which the stream reads as its default.
    if (precision != -1) stream.precision(std::min(precision, kGeneralBound));
    stream << value;
  });
}

std::string pointText(float value, int precision, bool scientific) {
  return detail::textOf([&](std::ostream& stream) {
    if (scientific)
      setScientific(stream);
    else
      setFixed(stream);
    setPrecision(stream, precision);
    stream << value;
  });
}

}  // namespace

void trace(std::ostringstream&) {}

std::ostream& setWidth(std::ostream& stream, int width, char fill) {
  if (width == -1) return stream;
  stream.fill(fill);
  stream.width(width);
  return stream;
}

std::ostream& setScientific(std::ostream& stream) {
  stream.setf(std::ios_base::scientific | std::ios_base::showpoint);
  return stream;
}

std::ostream& setFixed(std::ostream& stream) {
  stream.setf(std::ios_base::fixed | std::ios_base::showpoint);
  return stream;
}

std::ostream& setPrecision(std::ostream& stream, int precision) {
  stream.precision(precision);
  return stream;
}

// The int forms write the text a fresh stream would give, without the stream: a stream costs
// many times the conversion, and libstdc++ pads a field on the stack, so a huge width through
// a stream overflows the stack where this only allocates the result.
std::string toString(int value) {
  const std::size_t length = detail::decimalLength(value);
  std::string text(kInlineRoom, length);
  detail::writeDecimal(&text[0] + length, value);
  return text;
}

std::string toString(int value, int width, char fill) {
  // Widths up to the length, -1 and all negative ones included, pad nothing, as on a stream.
  const std::size_t size = detail::paddedLength(value, width);
  const bool fitsInline = size < sizeof kInlineRoom;
  std::string text = fitsInline ? std::string(kInlineRoom, size) : std::string(size, fill);
  detail::writePadded(&text[0], size, value, fill);
  return text;
}

std::string toString(float value, int precision) {
  return generalText(value, precision);
}

std::string toString(double value, int precision) {
  return generalText(value, precision);
}

std::string toString(float value, int precision, bool scientific) {
  std::string text = pointText(value, std::min(precision, kPointBound), scientific);
  // Infinity and NaN print without digits at any precision.
  if (precision > kPointBound && std::isfinite(value)) {
    // The exponent follows the digits, so its "e" is the last one in the text.
    const size_t digitsEnd = scientific ? text.rfind('e') : text.size();
    text.insert(digitsEnd, static_cast<size_t>(precision - kPointBound), '0');
  }
  return text;
}

}  // namespace Valmera::String
