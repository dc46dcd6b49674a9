// Cost of recording one caught exception, against a plain mutex-guarded push of the same copy.
#include <benchmark/benchmark.h>

#include <mutex>
#include <vector>

#include "vlDefaultTemplates.h"
#include "vlException.h"
#include "vlExceptionStack.h"

namespace {

using Valmera::Errors::ErrorString;
using Valmera::Exceptions::File::FileRead;

// The record only grows; both benchmarks empty their store this often, outside the timing.
constexpr int kClearEvery = 4096;

const FileRead& thrownError() {
  static const FileRead error("unknown()", "Core/File/src/vlFileTools", 162);
  return error;
}

void BM_RecordException(benchmark::State& state) {
  Valmera::Errors::registerDefaultTemplates();
  FileRead error = thrownError();
  Valmera::Exceptions::clearExceptionStack();
  int sinceClear = 0;
  for (auto _ : state) {
    Valmera::Exceptions::recordException(error, 0, "readFrame", "App/src/frameReader", 57);
    if (++sinceClear == kClearEvery) {
      state.PauseTiming();
      Valmera::Exceptions::clearExceptionStack();
      sinceClear = 0;
      state.ResumeTiming();
    }
  }
  Valmera::Exceptions::clearExceptionStack();
}
BENCHMARK(BM_RecordException);

// The peer: the same error-string copy and catch site, appended under a plain mutex.
void BM_MutexPushErrorString(benchmark::State& state) {
  Valmera::Errors::registerDefaultTemplates();
  FileRead error = thrownError();
  std::mutex mutex;
  std::vector<ErrorString> entries;
  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ErrorString entry(error.getErrorString());
      entry.setFunction("readFrame");
      entry.setFile("App/src/frameReader");
      entry.setLine(57);
      entries.push_back(entry);
    }
    if (entries.size() == kClearEvery) {
      state.PauseTiming();
      entries.clear();
      state.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(entries.data());
}
BENCHMARK(BM_MutexPushErrorString);

}  // namespace

BENCHMARK_MAIN();
