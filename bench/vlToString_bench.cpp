// toString's int and floating-point forms beside the standard ways to write a number, in one
// run.

#include "vlToString.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iomanip>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>

namespace {

// Frame numbers and a spread of signs and digit counts, cycled through so that no branch is
// predicted from one value.
constexpr int kValues[] = {0,      7,     42,         -5,     1001,      -98765,
                           123456, 99999, 2147483647, -31415, 100000000, 12};
constexpr size_t kValueCount = std::size(kValues);

// The padded forms pad to four digits with zeros, as frame numbers are.
constexpr int kWidth = 4;
constexpr char kFill = '0';

// The text a plain string stream gives, the peer of every toString.
template <typename Number>
std::string streamed(Number value) {
  std::ostringstream stream;
  stream << value;
  return stream.str();
}

template <typename Convert>
void overValues(benchmark::State& state, Convert convert) {
  size_t i = 0;
  for (auto _ : state) convert(kValues[i++ % kValueCount]);
}

void BM_ToChars(benchmark::State& state) {
  overValues(state, [](int value) {
    char buffer[16];
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value);
    benchmark::DoNotOptimize(buffer);
    benchmark::DoNotOptimize(result.ptr);
  });
}
BENCHMARK(BM_ToChars);

void BM_Snprintf(benchmark::State& state) {
  overValues(state, [](int value) {
    char buffer[16];
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%d", value));
    benchmark::DoNotOptimize(buffer);
  });
}
BENCHMARK(BM_Snprintf);

void BM_Ostringstream(benchmark::State& state) {
  overValues(state, [](int value) { benchmark::DoNotOptimize(streamed(value)); });
}
BENCHMARK(BM_Ostringstream);

void BM_ToString(benchmark::State& state) {
  overValues(state, [](int value) { benchmark::DoNotOptimize(Valmera::String::toString(value)); });
}
BENCHMARK(BM_ToString);

// The padded peers: the same conversion, padded on the left to kWidth.
void BM_ToCharsPadded(benchmark::State& state) {
  overValues(state, [](int value) {
    char digits[16];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    const auto length = result.ptr - digits;
    const auto padding = length < kWidth ? kWidth - length : 0;
    char buffer[32];
    std::fill_n(buffer, padding, kFill);
    std::copy(digits, result.ptr, buffer + padding);
    benchmark::DoNotOptimize(buffer);
  });
}
BENCHMARK(BM_ToCharsPadded);

// printf puts the zeros after the sign (-005 where toString gives 00-5); same work otherwise.
void BM_SnprintfPadded(benchmark::State& state) {
  overValues(state, [](int value) {
    char buffer[16];
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%0*d", kWidth, value));
    benchmark::DoNotOptimize(buffer);
  });
}
BENCHMARK(BM_SnprintfPadded);

void BM_OstringstreamPadded(benchmark::State& state) {
  overValues(state, [](int value) {
    std::ostringstream stream;
    Valmera::String::setWidth(stream, kWidth, kFill) << value;
    benchmark::DoNotOptimize(stream.str());
  });
}
BENCHMARK(BM_OstringstreamPadded);

void BM_ToStringPadded(benchmark::State& state) {
  overValues(state, [](int value) {
    benchmark::DoNotOptimize(Valmera::String::toString(value, kWidth, kFill));
  });
}
BENCHMARK(BM_ToStringPadded);

// The floating-point forms: general notation at the default precision for a double, and fixed
// notation with two decimals for a float, beside a plain string stream and snprintf.
constexpr double kDoubles[] = {0.0,    2.5,        1.0 / 3, 1234567.0, -0.125, 6.02e23,
                               1e-300, 3.14159265, -42.0,   100.0,     0.1,    65535.5};
constexpr size_t kDoubleCount = std::size(kDoubles);

template <typename Convert>
void overDoubles(benchmark::State& state, Convert convert) {
  size_t i = 0;
  for (auto _ : state) convert(kDoubles[i++ % kDoubleCount]);
}

void BM_OstringstreamDouble(benchmark::State& state) {
  overDoubles(state, [](double value) { benchmark::DoNotOptimize(streamed(value)); });
}
BENCHMARK(BM_OstringstreamDouble);

void BM_SnprintfDouble(benchmark::State& state) {
  overDoubles(state, [](double value) {
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "%g", value);
    benchmark::DoNotOptimize(std::string(buffer, static_cast<size_t>(length)));
  });
}
BENCHMARK(BM_SnprintfDouble);

void BM_ToStringDouble(benchmark::State& state) {
  overDoubles(state,
              [](double value) { benchmark::DoNotOptimize(Valmera::String::toString(value, -1)); });
}
BENCHMARK(BM_ToStringDouble);

// An application that sets a global locale (grouping digits in threes, as many do) makes every
// new stream take it; toString's stream then changes to the classic locale, the plain stream
// keeps the global one.
class GroupingPunctuation : public std::numpunct<char> {
 protected:
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

std::locale groupingLocale() {
  return std::locale(std::locale::classic(), new GroupingPunctuation);
}

// A named locale for one category and the classic one for the rest, as std::locale("") gives
// with only LC_NUMERIC set: its name is composite ("LC_CTYPE=C;LC_NUMERIC=C.UTF-8;...").
std::locale compositeLocale() {
  return std::locale(std::locale::classic(), "C.UTF-8", std::locale::numeric);
}

template <typename Convert>
void underGlobalLocale(benchmark::State& state, std::locale (*makeLocale)(), Convert convert) {
  const std::locale saved = std::locale::global(makeLocale());
  overDoubles(state, convert);
  std::locale::global(saved);
}

void BM_OstringstreamDoubleUnderLocale(benchmark::State& state, std::locale (*makeLocale)()) {
  underGlobalLocale(state, makeLocale,
                    [](double value) { benchmark::DoNotOptimize(streamed(value)); });
}
BENCHMARK_CAPTURE(BM_OstringstreamDoubleUnderLocale, grouping, groupingLocale);
BENCHMARK_CAPTURE(BM_OstringstreamDoubleUnderLocale, composite, compositeLocale);

void BM_ToStringDoubleUnderLocale(benchmark::State& state, std::locale (*makeLocale)()) {
  underGlobalLocale(state, makeLocale, [](double value) {
    benchmark::DoNotOptimize(Valmera::String::toString(value, -1));
  });
}
BENCHMARK_CAPTURE(BM_ToStringDoubleUnderLocale, grouping, groupingLocale);
BENCHMARK_CAPTURE(BM_ToStringDoubleUnderLocale, composite, compositeLocale);

void BM_OstringstreamFixedFloat(benchmark::State& state) {
  overDoubles(state, [](double value) {
    std::ostringstream stream;
    stream << std::fixed << std::showpoint << std::setprecision(2) << static_cast<float>(value);
    benchmark::DoNotOptimize(stream.str());
  });
}
BENCHMARK(BM_OstringstreamFixedFloat);

void BM_ToStringFixedFloat(benchmark::State& state) {
  overDoubles(state, [](double value) {
    benchmark::DoNotOptimize(Valmera::String::toString(static_cast<float>(value), 2, false));
  });
}
BENCHMARK(BM_ToStringFixedFloat);

}  // namespace

BENCHMARK_MAIN();
