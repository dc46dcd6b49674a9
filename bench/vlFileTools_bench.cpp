// listFiles (all names, and by extension) beside a bare readdir loop and
// std::filesystem::directory_iterator over a folder of 100,000 plain files, and makeDirectory
// beside std::filesystem::create_directories, in one run.
// The folders live under /tmp and are removed at the end.

#include "vlFileTools.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFileCount = 100000;

std::string root;  // made by main

std::string listFolder() {
  return root + "/list";
}

void makeListFolder() {
  fs::create_directory(listFolder());
  for (int i = 0; i < kFileCount; ++i) {
    const std::string path = listFolder() + "/frame." + std::to_string(i) + ".tif";
    close(open(path.c_str(), O_CREAT | O_WRONLY, 0644));
  }
}

// Lists the folder into a fresh vector in each iteration.
template <typename List>
void listing(benchmark::State& state, List list) {
  const std::string folder = listFolder();
  for (auto _ : state) {
    std::vector<std::string> names;
    list(folder, names);
    benchmark::DoNotOptimize(names.data());
  }
}

void BM_ListFiles(benchmark::State& state) {
  listing(state, [](const std::string& folder, std::vector<std::string>& names) {
    benchmark::DoNotOptimize(Valmera::File::listFiles(folder, names, ""));
  });
}
BENCHMARK(BM_ListFiles)->Unit(benchmark::kMillisecond);

// Every name has the extension asked for, so each one is tested and kept.
void BM_ListFilesByExtension(benchmark::State& state) {
  listing(state, [](const std::string& folder, std::vector<std::string>& names) {
    benchmark::DoNotOptimize(Valmera::File::listFiles(folder, names, ".tif"));
  });
}
BENCHMARK(BM_ListFilesByExtension)->Unit(benchmark::kMillisecond);

// The same job with nothing around the system calls: the floor for listFiles.
void BM_ReaddirLoop(benchmark::State& state) {
  listing(state, [](const std::string& folder, std::vector<std::string>& names) {
    DIR* dir = opendir(folder.c_str());
    while (const dirent* entry = readdir(dir))
      if (entry->d_type != DT_DIR) names.emplace_back(entry->d_name);
    closedir(dir);
  });
}
BENCHMARK(BM_ReaddirLoop)->Unit(benchmark::kMillisecond);

void BM_DirectoryIterator(benchmark::State& state) {
  listing(state, [](const std::string& folder, std::vector<std::string>& names) {
    for (const auto& entry : fs::directory_iterator(folder))
      if (!entry.is_directory()) names.push_back(entry.path().filename().string());
  });
}
BENCHMARK(BM_DirectoryIterator)->Unit(benchmark::kMillisecond);

using Make = bool (*)(const std::string&);

bool makeDirectory(const std::string& path) {
  return Valmera::File::makeDirectory(path);
}
bool createDirectories(const std::string& path) {
  return fs::create_directories(path);
}

// Three folders below an existing one, made anew in each iteration.
void makeNew(benchmark::State& state, Make make) {
  const std::string top = root + "/made";
  const std::string path = top + "/x/y/z";
  for (auto _ : state) {
    benchmark::DoNotOptimize(make(path));
    state.PauseTiming();
    for (const std::string& folder : {path, top + "/x/y", top + "/x"}) rmdir(folder.c_str());
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(makeNew, makeDirectory, makeDirectory);
BENCHMARK_CAPTURE(makeNew, create_directories, createDirectories);

void makeExisting(benchmark::State& state, Make make) {
  const std::string path = root + "/existing/x/y/z";
  fs::create_directories(path);
  for (auto _ : state) benchmark::DoNotOptimize(make(path));
}
BENCHMARK_CAPTURE(makeExisting, makeDirectory, makeDirectory);
BENCHMARK_CAPTURE(makeExisting, create_directories, createDirectories);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  char pattern[] = "/tmp/vlFileTools_bench.XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  root = pattern;
  makeListFolder();
  fs::create_directory(root + "/made");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(root);
  return 0;
}
