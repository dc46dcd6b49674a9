// Folder scans and frame tests of numbered file sequences against the bare system loops they
// cannot beat: a scan against an opendir/readdir loop (and a readdir loop with sscanf per entry),
// allFramesExist against a stat loop over prebuilt names (and names built through a stream).
// The folder holds 100,000 frames and 10,000 other names; it is made under /tmp and removed.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "vlEnumeratedSequence.h"

namespace {

using Valmera::File::EnumeratedSequence;
using Valmera::File::PaddedEnumeratedSpec;

// Frames run from 1 to kFrames, and BM_SequenceHash expects the scan to find kFrames as the last
// one. Numbers above 9999 outgrow the four-digit padding and print in full, so the names run from
// shot.0001.tif to shot.100000.tif.
constexpr int kFrames = 100000;
// None of these names fits the frame pattern, so every scan has to read past them.
constexpr int kOthers = 10000;

std::string folder;                   // the benchmark folder
std::vector<std::string> frameNames;  // the full name of every frame, 1 to kFrames

// Must run before RunSpecifiedBenchmarks, because every benchmark reads `folder` and most read
// frameNames. Any failure aborts, so no benchmark runs on a half-made folder.
void makeFolder() {
  // mkdtemp rewrites the trailing X's in place, which is why the pattern is a writable array.
  char pattern[] = "/tmp/vlEnumeratedSequence_bench.XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  folder = pattern;
  const PaddedEnumeratedSpec spec(folder + "/shot.%04d.tif", -1);
  auto touch = [](const std::string& path) {
    // The files stay empty, since the benchmarks only need the names to exist.
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd < 0) std::abort();
    ::close(fd);
  };
  for (int frame = 1; frame <= kFrames; ++frame) {
    frameNames.push_back(spec.frameName(frame));
    touch(frameNames.back());
  }
  for (int other = 0; other < kOthers; ++other)
    touch(folder + "/other_" + std::to_string(other) + ".dat");
}

// The floor for any scan: every entry is read, including the other names and the dot entries.
// Reading d_name[0] keeps the loop from being optimized away.
void BM_ReaddirLoop(benchmark::State& state) {
  for (auto _ : state) {
    DIR* dir = ::opendir(folder.c_str());
    long entries = 0;
    while (const dirent* entry = ::readdir(dir)) {
      benchmark::DoNotOptimize(entry->d_name[0]);
      ++entries;
    }
    ::closedir(dir);
    benchmark::DoNotOptimize(entries);
  }
}
BENCHMARK(BM_ReaddirLoop)->Unit(benchmark::kMillisecond);

// The other names fail sscanf at their first character. Starting at INT_MAX and INT_MIN lets the
// first match set both bounds.
void BM_ReaddirSscanfLoop(benchmark::State& state) {
  for (auto _ : state) {
    DIR* dir = ::opendir(folder.c_str());
    int first = INT_MAX;
    int last = INT_MIN;
    while (const dirent* entry = ::readdir(dir)) {
      int frame;
      if (std::sscanf(entry->d_name, "shot.%04d.tif", &frame) == 1) {
        first = std::min(first, frame);
        last = std::max(last, frame);
      }
    }
    ::closedir(dir);
    benchmark::DoNotOptimize(first);
    benchmark::DoNotOptimize(last);
  }
}
BENCHMARK(BM_ReaddirSscanfLoop)->Unit(benchmark::kMillisecond);

// The same folder is scanned through the "#" form of the pattern, and a last frame other than
// kFrames marks the run as an error.
void BM_SequenceHash(benchmark::State& state) {
  for (auto _ : state) {
    const EnumeratedSequence sequence(folder + "/shot.#.tif");
    benchmark::DoNotOptimize(sequence.first);
    if (sequence.last != kFrames) state.SkipWithError("wrong last frame");
  }
}
BENCHMARK(BM_SequenceHash)->Unit(benchmark::kMillisecond);

void BM_SequencePrintf(benchmark::State& state) {
  for (auto _ : state) {
    const EnumeratedSequence sequence(folder + "/shot.%04d.tif");
    benchmark::DoNotOptimize(sequence.first);
    if (sequence.first != 1) state.SkipWithError("wrong first frame");
  }
}
BENCHMARK(BM_SequencePrintf)->Unit(benchmark::kMillisecond);

// The floor for allFramesExist: the names are already built, so only the stat calls are timed, and
// the loop stops at the first missing file.
void BM_StatLoop(benchmark::State& state) {
  for (auto _ : state) {
    bool all = true;
    struct stat status;
    for (const std::string& name : frameNames) {
      if (::stat(name.c_str(), &status) != 0) {
        all = false;
        break;
      }
    }
    benchmark::DoNotOptimize(all);
  }
}
BENCHMARK(BM_StatLoop)->Unit(benchmark::kMillisecond);

// The same test, but each name is built through a fresh stream, so the cost of formatting is timed
// as well.
void BM_StreamNameStatLoop(benchmark::State& state) {
  const std::string prefix = folder + "/shot.";
  for (auto _ : state) {
    bool all = true;
    struct stat status;
    for (int frame = 1; frame <= kFrames; ++frame) {
      std::ostringstream name;
      name << prefix << std::setfill('0') << std::setw(4) << frame << ".tif";
      if (::stat(name.str().c_str(), &status) != 0) {
        all = false;
        break;
      }
    }
    benchmark::DoNotOptimize(all);
  }
}
BENCHMARK(BM_StreamNameStatLoop)->Unit(benchmark::kMillisecond);

// The spec is built once, outside the timed loop, so only the test of frames 1 to kFrames is
// measured.
void BM_AllFramesExist(benchmark::State& state) {
  const PaddedEnumeratedSpec spec(folder + "/shot.%04d.tif", -1);
  for (auto _ : state) {
    const bool all = spec.allFramesExist(1, kFrames, 1);
    benchmark::DoNotOptimize(all);
    if (!all) state.SkipWithError("a frame is missing");
  }
}
BENCHMARK(BM_AllFramesExist)->Unit(benchmark::kMillisecond);

}  // namespace

// Unrecognized flags end the run before the folder is made, so there is nothing to remove. The
// folder is removed only after every benchmark has finished.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  makeFolder();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(folder);
  return 0;
}
