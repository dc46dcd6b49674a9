// A first look at the library: register message templates, throw and catch an error, record it
// and write the internal error report to a log file.

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "vlDefaultTemplates.h"
#include "vlErrorLog.h"
#include "vlErrorReport.h"
#include "vlException.h"
#include "vlExceptionStack.h"

namespace {

// A code of the application's own, above the library's 0 to 23.
constexpr auto kFrameMissing = static_cast<Valmera::Errors::ErrorEnum>(100);

// An exception class for that code. Its message comes from the template registered for it.
class FrameMissing : public Valmera::Exceptions::Exception {
 public:
  FrameMissing(const char* function, const char* file, int line, Valmera::Value frame)
      : Exception(function, file, line, kFrameMissing, frame) {}
  Valmera::Errors::ErrorEnum getErrorEnum() const override { return kFrameMissing; }
  ExceptionI* clone() const override { return new FrameMissing(*this); }
  const char* getClassName() const override { return "FrameMissing"; }
  const char* getGroupName() const override { return "Exception"; }
};

// Sites name their own function and file; __LINE__ keeps the line right as the code changes.
void loadFrame(int frame) {
  if (frame > 24)
    throw FrameMissing("loadFrame", "examples/example", __LINE__, Valmera::Value(frame));
}

}  // namespace

int main() {
  // Templates first: the library's own, then one for our code with a format for no value and
  // one for a single value ("@1" stands for the first value).
  Valmera::Errors::registerDefaultTemplates();
  Valmera::Errors::Template frameMissing(kFrameMissing);
  frameMissing.addFormat("Frame missing");
  frameMissing.addFormat("Frame @1 is missing");
  Valmera::Errors::registerTemplate(frameMissing);

  try {
    loadFrame(42);
  } catch (Valmera::Exceptions::ExceptionI& error) {
    std::cout << "Caught: " << error.getErrorString().getString() << "\n";
    // Note where it was caught, under a thread key of our choosing.
    Valmera::Exceptions::recordException(error, 0, "main", "examples/example", __LINE__);
  }

  // Keep the log somewhere visible unless the user chose a folder.
  setenv("VALMERA_ERROR_DIR", "./valmera-log", 0);
  const std::string log = Valmera::Exceptions::errorLogPath("example", "report");
  if (Valmera::Exceptions::writeErrorReport("example", "report", "Example run") !=
      Valmera::Errors::ErrorEnum::OK) {
    std::cerr << "Could not write " << log << "\n";
    return EXIT_FAILURE;
  }
  std::cout << "Report appended to " << log << ":\n\n";
  Valmera::Exceptions::writeErrorReportText(std::cout, false, "Example run");
  return EXIT_SUCCESS;
}
