// ErrorString::getString for a three-value message beside the same text built by hand with a
// string stream and with snprintf, in one run.

#include "vlException.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

// The three values fill @1, @2 and @3 in the order they are given to setVariables.
constexpr const char* kFormat = "Failed to @1 @2 - @3";
constexpr int kNumber = 3;
constexpr const char* kWord = "open";
const std::string kText = "x";

// The template and the values are set once, outside the timed loop, so each iteration times only
// getString.
void BM_ErrorStringGetString(benchmark::State& state) {
  Valmera::Errors::Template templ(Valmera::Errors::ErrorEnum::Failed);
  templ.addFormat(kFormat);
  Valmera::Errors::ErrorString error;
  error.setTemplate(templ);
  error.setVariables(Valmera::Value(kNumber), Valmera::Value(kWord), Valmera::Value(kText));
  for (auto _ : state) {
    std::string message = error.getString();
    benchmark::DoNotOptimize(message);
  }
}
BENCHMARK(BM_ErrorStringGetString);

void BM_OstringstreamByHand(benchmark::State& state) {
  for (auto _ : state) {
    std::ostringstream stream;
    stream << "Failed to " << kNumber << " '" << kWord << "' - '" << kText << "'";
    std::string message = stream.str();
    benchmark::DoNotOptimize(message);
  }
}
BENCHMARK(BM_OstringstreamByHand);

// The 64-byte buffer holds the whole message. snprintf returns the length of the text, which then
// sizes the string.
void BM_Snprintf(benchmark::State& state) {
  for (auto _ : state) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "Failed to %d '%s' - '%s'", kNumber,
                                     kWord, kText.c_str());
    std::string message(buffer, static_cast<size_t>(length));
    benchmark::DoNotOptimize(message);
  }
}
BENCHMARK(BM_Snprintf);

}  // namespace

BENCHMARK_MAIN();
