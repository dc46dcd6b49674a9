// toString's int forms beside the standard ways to write an int, in one run.

#include "vlToString.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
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
  overValues(state, [](int value) {
    std::ostringstream stream;
    stream << value;
    benchmark::DoNotOptimize(stream.str());
  });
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

}  // namespace

BENCHMARK_MAIN();
