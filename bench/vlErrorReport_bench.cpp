// The report text for records of 1,000 and 10,000 entries, against a plain loop that only
// expands each entry's message into a stream. The report must grow linearly with the record.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "Exception/src/internal/vlExceptionState.h"
#include "vlDefaultTemplates.h"
#include "vlErrorReport.h"
#include "vlException.h"
#include "vlExceptionStack.h"

namespace {

// Fills the record with `entries` entries under key 0, each with three message values.
void fillRecord(int64_t entries) {
  Valmera::Errors::registerDefaultTemplates();
  Valmera::Exceptions::clearExceptionStack();
  Valmera::Exceptions::File::FileOpen failure(
      "unknown()", "Core/File/src/vlFileTools", 162, Valmera::Value("open"),
      Valmera::Value(std::string("/tmp/frames/shot.0001.tif")), Valmera::Value("No such file"));
  // The first recording adds the throw site and the catch site, every later one the catch site.
  for (int64_t i = 1; i < entries; ++i)
    Valmera::Exceptions::recordException(failure, 0, "readFrame", "App/src/frameReader",
                                         static_cast<int>(i));
}

void reportText(benchmark::State& state) {
  fillRecord(state.range(0));
  for (auto _ : state) {
    std::ostringstream out;
    Valmera::Exceptions::writeErrorReportText(out, false, "benchmark");
    benchmark::DoNotOptimize(out.str());
  }
  state.SetComplexityN(state.range(0));
  Valmera::Exceptions::clearExceptionStack();
}
BENCHMARK(reportText)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// Peer: the same entries' messages, newest first, with nothing else around them.
void messagesOnly(benchmark::State& state) {
  fillRecord(state.range(0));
  const Valmera::Errors::detail::EntryList& entries =
      Valmera::Errors::detail::recordEntries().at(0);
  for (auto _ : state) {
    std::ostringstream out;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
      out << entry->first << ". " << entry->second.getString() << '\n';
    benchmark::DoNotOptimize(out.str());
  }
  state.SetComplexityN(state.range(0));
  Valmera::Exceptions::clearExceptionStack();
}
BENCHMARK(messagesOnly)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
