// writeErrorReport whole, with every folder of a five-level log path there and with the last two
// missing, beside the two ways of walking the folders of that path alone, in one run: looking at
// each folder (one access check), and entering each one (chdir, from the working folder
// and back to it). The folders live under $TMPDIR (/tmp when unset) and are removed at the end.

#include "vlErrorLog.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "vlDefaultTemplates.h"
#include "vlExceptionStack.h"

namespace {

namespace fs = std::filesystem;

std::string root;  // made by main

// Five levels below the root: the log folder 1/2/3 and the first name 4/5.
constexpr const char* kFirst = "4/5";
std::string logFolder() {
  return root + "/1/2/3";
}
std::string logPath() {
  return logFolder() + "/" + kFirst + "/B.log";
}

// With state.range(0) set, the last two folders are removed after each report.
void BM_WriteErrorReport(benchmark::State& state) {
  const bool lastTwoMissing = state.range(0) != 0;
  Valmera::Errors::registerDefaultTemplates();
  Valmera::Exceptions::clearExceptionStack();
  setenv("VALMERA_ERROR_DIR", logFolder().c_str(), 1);
  fs::create_directories(logFolder() + "/" + kFirst);
  for (auto _ : state) {
    if (Valmera::Exceptions::writeErrorReport(kFirst, "B", "benchmark") !=
        Valmera::Errors::ErrorEnum::OK)
      state.SkipWithError("the report was not written");
    if (lastTwoMissing) {
      state.PauseTiming();
      fs::remove_all(logFolder() + "/4");
      state.ResumeTiming();
    }
  }
  fs::remove_all(logFolder() + "/4");
}
BENCHMARK(BM_WriteErrorReport)->ArgName("lastTwoMissing")->Arg(0)->Arg(1);

// Each folder of `path` looked at by its whole name and a closing "/": there, a folder, and
// searchable, in one access check.
bool lookAtEachFolder(const std::string& path) {
  for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    if (faccessat(AT_FDCWD, path.substr(0, at + 1).c_str(), X_OK, AT_EACCESS) != 0) return false;
  return true;
}

// Each folder of `path` entered by its name from the one before, after taking a descriptor of the
// working folder and proving that it leads back, and the working folder set back at the end.
bool enterEachFolder(const std::string& path) {
  std::free(getcwd(nullptr, 0));
  const int back = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (back < 0 || fchdir(back) != 0) return false;
  bool entered = true;
  std::size_t from = 0;
  for (std::size_t at = path.find('/', 1); entered && at != std::string::npos;
       at = path.find('/', at + 1)) {
    entered = chdir(path.substr(from, at - from).c_str()) == 0;
    from = at + 1;
  }
  entered = fchdir(back) == 0 && entered;
  close(back);
  return entered;
}

template <typename Walk>
void walk(benchmark::State& state, Walk walkFolders) {
  const std::string path = logPath();
  fs::create_directories(fs::path(path).parent_path());
  for (auto _ : state)
    if (!walkFolders(path)) state.SkipWithError("the walk failed");
}
BENCHMARK_CAPTURE(walk, lookAtEachFolder, lookAtEachFolder);
BENCHMARK_CAPTURE(walk, enterEachFolder, enterEachFolder);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const char* temp = std::getenv("TMPDIR");
  std::string pattern = std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp");
  pattern += "/vlErrorLog_bench.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  root = pattern;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(root);
  return 0;
}
