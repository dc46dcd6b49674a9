// A user's program: registers the default templates, throws, records and writes the internal
// error report to a temporary folder, and finds a numbered file sequence on disk.
// Exits 0 when everything behaved as documented.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "vlCore.h"

// The standard that the program's own -std gives, when its build says: flags that came with the
// library must not have changed it.
#ifdef VALMERA_CONSUMER_CPLUSPLUS
static_assert(__cplusplus == VALMERA_CONSUMER_CPLUSPLUS, "the program's C++ standard is in force");
#endif

namespace {

int failures = 0;

void check(bool condition, const char* what) {
  if (condition) return;
  std::cerr << "FAILED: " << what << "\n";
  ++failures;
}

}  // namespace

int main() {
  const char* temporary = std::getenv("TMPDIR");
  std::string folderTemplate =
      std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
      "/valmera-consumer-XXXXXX";
  if (mkdtemp(folderTemplate.data()) == nullptr) {
    std::perror(folderTemplate.c_str());
    return EXIT_FAILURE;
  }
  const std::string folder = folderTemplate;
  setenv("VALMERA_ERROR_DIR", folder.c_str(), 1);

  Valmera::Errors::registerDefaultTemplates();

  // Reading from a stream opened for writing fails: the library throws FileRead.
  std::FILE* stream = std::fopen((folder + "/out.raw").c_str(), "w");
  try {
    char buffer[16];
    Valmera::File::readBytes(buffer, sizeof buffer, stream);
    check(false, "readBytes throws on a write-only stream");
  } catch (Valmera::Exceptions::ExceptionI& error) {
    check(error.getErrorString().getString() == "Failed", "message of a file exception");
    Valmera::Exceptions::recordException(error, 0, "main", "consumer", 40);
  }
  std::fclose(stream);

  check(Valmera::Exceptions::writeErrorReport("consumer", "report", "Consumer run") ==
            Valmera::Errors::ErrorEnum::OK,
        "report written");
  std::ifstream log(folder + "/consumer/report.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  check(text.find("Consumer run") != std::string::npos, "report header in the log");
  check(text.find("(FileRead)") != std::string::npos, "recorded class in the log");

  for (int frame = 1; frame <= 3; ++frame)
    std::ofstream(folder + "/shot." + Valmera::String::toString(frame, 4, '0') + ".tif");
  Valmera::File::EnumeratedSequence sequence(folder + "/shot.#.tif");
  check(sequence.first == 1 && sequence.last == 3 && sequence.padding == 4, "sequence scanned");
  check(sequence.allFramesExist(1, 3, 1), "every frame exists");

  std::cout << text;
  std::filesystem::remove_all(folder);
  std::cout << (failures == 0 ? "consumer: all checks passed\n" : "consumer: checks failed\n");
  return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
